// Every carving validator on the input as a file starting at offset 0 (the first byte picks nothing:
// each validator sees every input), then the whole scan over it: no read outside the input, no hang,
// and a hit (each piece of a joined one) never reaches past the input.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "carve/carver.h"
#include "carve/jpeg_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  auto source = fse::CarveSource::OverBytes(bytes);
  for (const fse::CarveType& type : fse::CarveTypes()) {
    const auto hit = type.validate(source, 0, static_cast<std::int64_t>(size));
    if (hit && (hit->length <= 0 || hit->length > static_cast<std::int64_t>(size))) std::abort();
  }
  const auto decoded = fse::DecodeJpegScans(source, 0, static_cast<std::int64_t>(size));
  if (decoded.end > static_cast<std::int64_t>(size)) std::abort();
  fse::CarveSettings settings;
  settings.keepUnvalidated = true;
  fse::Carver carver(source, settings);
  carver.Run(
      {{0, static_cast<std::int64_t>(size)}},
      [size](const fse::CarvedItem& item) {
        if (item.offset + item.length > static_cast<std::int64_t>(size)) std::abort();
        std::int64_t length = 0;
        for (const fse::ByteRange& piece : item.pieces) {
          if (piece.offset < 0 || piece.length <= 0 || piece.offset + piece.length > static_cast<std::int64_t>(size))
            std::abort();
          length += piece.length;
        }
        if (!item.pieces.empty() && length != item.length) std::abort();
      },
      nullptr);
  return 0;
}
