// Every carving validator on the input as a file starting at offset 0 (the first byte picks nothing:
// each validator sees every input), then the whole scan over it: no read outside the input, no hang,
// and a hit never reaches past the input.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "carve/carver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  auto source = fse::CarveSource::OverBytes(bytes);
  for (const fse::CarveType& type : fse::CarveTypes()) {
    const auto hit = type.validate(source, 0, static_cast<std::int64_t>(size));
    if (hit && (hit->length <= 0 || hit->length > static_cast<std::int64_t>(size))) std::abort();
  }
  fse::CarveSettings settings;
  settings.keepUnvalidated = true;
  fse::Carver carver(source, settings);
  carver.Run(
      {{0, static_cast<std::int64_t>(size)}},
      [size](const fse::CarvedItem& item) {
        if (item.offset + item.length > static_cast<std::int64_t>(size)) std::abort();
      },
      nullptr);
  return 0;
}
