#include "ntfs/lznt1.h"

#include <algorithm>
#include <cstring>

namespace fse {
namespace {

constexpr std::size_t kChunkBytes = 4096;
// Each chunk starts with a 16-bit header: its stored size less one, and whether it is compressed.
constexpr std::size_t kChunkHeaderSize = 2;
constexpr std::uint16_t kChunkSizeMask = 0x0FFF;
constexpr std::uint16_t kChunkCompressed = 0x8000;
constexpr std::size_t kTokenSize = 2;  // a back-reference: offset and length in 16 bits

// Bits of a back-reference token that give the length: fewer as the output of the chunk grows, so that
// the offset can reach back to its start.
unsigned LengthBits(std::size_t produced) {
  unsigned bits = 12;
  for (std::size_t p = produced - 1; p >= 0x10; p >>= 1) --bits;
  return bits;
}

// One compressed chunk's tokens into out (at most kChunkBytes); returns the bytes produced.
std::size_t DecompressChunk(ByteSpan data, std::span<std::uint8_t> out, bool& damaged) {
  std::size_t in = 0;
  std::size_t produced = 0;
  while (in < data.size() && produced < out.size()) {
    const std::uint8_t flags = data[in++];
    for (int bit = 0; bit < 8 && in < data.size() && produced < out.size(); ++bit) {
      if ((flags & (1u << bit)) == 0) {
        out[produced++] = data[in++];
        continue;
      }
      const auto token = ReadLE<std::uint16_t>(data, in);
      if (!token || produced == 0) {
        damaged = true;
        return produced;
      }
      in += kTokenSize;
      const unsigned lengthBits = LengthBits(produced);
      const std::size_t back = (*token >> lengthBits) + 1;
      const std::size_t length = (*token & ((1u << lengthBits) - 1)) + 3;
      if (back > produced) {
        damaged = true;
        return produced;
      }
      // Byte by byte: a reference may overlap the bytes it produces.
      for (std::size_t i = 0; i < length && produced < out.size(); ++i, ++produced) {
        out[produced] = out[produced - back];
      }
    }
  }
  return produced;
}

}  // namespace

std::size_t Lznt1Decompress(ByteSpan in, std::span<std::uint8_t> out, bool& damaged) {
  damaged = false;
  std::size_t pos = 0;
  std::size_t produced = 0;
  while (produced < out.size()) {
    const auto header = ReadLE<std::uint16_t>(in, pos);
    if (!header || *header == 0) break;
    const std::size_t size = (*header & kChunkSizeMask) + 1;
    const auto data = SubSpan(in, pos + kChunkHeaderSize, size);
    if (!data) {
      damaged = true;
      break;
    }
    const auto room = out.subspan(produced, std::min(kChunkBytes, out.size() - produced));
    std::size_t got = 0;
    if ((*header & kChunkCompressed) != 0) {
      got = DecompressChunk(*data, room, damaged);
    } else {
      got = std::min(room.size(), data->size());
      std::memcpy(room.data(), data->data(), got);
    }
    if (damaged) {
      produced += got;
      break;
    }
    pos += kChunkHeaderSize + size;
    // A chunk that produced less than a whole chunk ends the unit's data unless more chunks follow, in
    // which case its missing bytes are zeros. The unit's bytes may end without a closing zero header.
    const bool moreChunks = ReadLE<std::uint16_t>(in, pos).value_or(0) != 0;
    produced += got < room.size() && moreChunks ? room.size() : got;
    if (got < room.size()) std::fill(room.begin() + static_cast<std::ptrdiff_t>(got), room.end(), 0);
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(produced), out.end(), 0);
  return produced;
}

}  // namespace fse
