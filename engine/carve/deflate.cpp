#include "carve/deflate.h"

#define ZLIB_CONST
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace fse {
namespace {

// The largest stream inflated in one call, packed and inflated; larger ones go piece by piece.
constexpr std::int64_t kWholeIn = 8 << 20;
constexpr std::uint64_t kWholeOut = 32 << 20;
constexpr std::size_t kPiece = 1 << 16;

struct DecompressorFree {
  void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// Kept per thread from one stream to the next: a carve inflates tens of thousands of small streams.
// The buffers are allocated untouched, so memory grows only as far as the largest stream inflated.
struct Scratch {
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor{libdeflate_alloc_decompressor()};
  std::unique_ptr<std::uint8_t[]> in;
  std::unique_ptr<std::uint8_t[]> out;
};

Scratch& ThreadScratch() {
  thread_local Scratch scratch;
  return scratch;
}

libdeflate_result InflateWhole(Scratch& scratch, std::span<const std::uint8_t> in, std::uint64_t maxSize,
                               InflatedStream& stream) {
  if (!scratch.out) scratch.out = std::make_unique_for_overwrite<std::uint8_t[]>(kWholeOut);
  std::size_t packed = 0;
  std::size_t size = 0;
  const libdeflate_result result =
      libdeflate_deflate_decompress_ex(scratch.decompressor.get(), in.data(), in.size(), scratch.out.get(),
                                       std::min(maxSize, kWholeOut), &packed, &size);
  if (result == LIBDEFLATE_SUCCESS) {
    stream = {static_cast<std::int64_t>(packed), size, Crc32(0, std::span(scratch.out.get(), size))};
  }
  return result;
}

// zlib over the window's pieces, for streams larger than one call takes.
std::optional<InflatedStream> InflatePieces(CarveSource& source, std::int64_t offset, std::int64_t available,
                                            std::uint64_t maxSize) {
  z_stream zlib{};
  if (inflateInit2(&zlib, -MAX_WBITS) != Z_OK) return std::nullopt;
  std::vector<std::uint8_t> out(kPiece);
  InflatedStream stream;
  int result = Z_OK;
  while (result == Z_OK && stream.packed < available) {
    const auto in = source.View(offset + stream.packed, available - stream.packed, 1);
    if (in.empty()) break;
    zlib.next_in = in.data();
    zlib.avail_in = static_cast<uInt>(in.size());
    while (zlib.avail_in > 0 && result == Z_OK) {
      zlib.next_out = out.data();
      zlib.avail_out = static_cast<uInt>(out.size());
      result = inflate(&zlib, Z_NO_FLUSH);
      const std::size_t produced = out.size() - zlib.avail_out;
      stream.crc = Crc32(stream.crc, std::span(out.data(), produced));
      stream.size += produced;
      if (stream.size > maxSize) result = Z_DATA_ERROR;
    }
    stream.packed += static_cast<std::int64_t>(in.size() - zlib.avail_in);
  }
  inflateEnd(&zlib);
  if (result != Z_STREAM_END) return std::nullopt;
  return stream;
}

// The stream's bytes for one call to find its end in, more of them at each stage: what the source holds
// already, a window placed at the stream, a copy of up to kWholeIn; empty past the last stage.
std::span<const std::uint8_t> StageInput(CarveSource& source, Scratch& scratch, std::int64_t offset,
                                         std::int64_t available, int stage) {
  if (stage == 0) return source.View(offset, available, 1);
  if (stage == 1) return source.View(offset, available, available);
  if (!scratch.in) scratch.in = std::make_unique_for_overwrite<std::uint8_t[]>(kWholeIn);
  const std::span<std::uint8_t> bytes(scratch.in.get(), static_cast<std::size_t>(std::min(available, kWholeIn)));
  if (!source.Get(offset, bytes)) return {};
  return bytes;
}

}  // namespace

std::optional<InflatedStream> InflateStream(CarveSource& source, std::int64_t offset, std::int64_t limit,
                                            std::uint64_t maxSize) {
  const std::int64_t available = std::min(limit, source.Size()) - offset;
  if (offset < 0 || available <= 0) return std::nullopt;
  Scratch& scratch = ThreadScratch();
  if (!scratch.decompressor) return InflatePieces(source, offset, available, maxSize);
  std::int64_t tried = 0;
  for (int stage = 0; stage <= 2; ++stage) {
    const auto in = StageInput(source, scratch, offset, available, stage);
    if (std::ssize(in) <= tried) continue;
    InflatedStream stream;
    const libdeflate_result result = InflateWhole(scratch, in, maxSize, stream);
    if (result == LIBDEFLATE_SUCCESS) return stream;
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
      if (maxSize <= kWholeOut) return std::nullopt;
      break;
    }
    // Anything else over all the bytes the stream may take: damaged (else perhaps cut short).
    if (std::ssize(in) == available) return std::nullopt;
    tried = std::ssize(in);
  }
  return InflatePieces(source, offset, available, maxSize);
}

std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  return libdeflate_crc32(crc, bytes.data(), bytes.size());
}

std::optional<std::uint32_t> Crc32Of(CarveSource& source, std::int64_t offset, std::int64_t length, std::uint32_t crc) {
  for (std::int64_t done = 0; done < length;) {
    const auto bytes = source.View(offset + done, length - done, 1);
    if (bytes.empty()) return std::nullopt;
    crc = Crc32(crc, bytes);
    done += std::ssize(bytes);
  }
  return crc;
}

}  // namespace fse
