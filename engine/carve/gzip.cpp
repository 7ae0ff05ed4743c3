// GZIP: members inflated to their end, each with its CRC-32 and size trailer checked; members that
// follow one another form one file.
#include <zlib.h>
#include <vector>

#include "carve/validators.h"

namespace fse {
namespace {

// The length of one valid member at position, 0 when it is none.
std::int64_t MemberLength(CarveSource& source, std::int64_t position, std::int64_t limit) {
  if (!source.Matches(position, "\x1F\x8B\x08")) return 0;
  const auto flags = source.Byte(position + 3);
  if (!flags || (*flags & 0xE0) != 0) return 0;
  std::int64_t at = position + 10;
  if ((*flags & 0x04) != 0) at += 2 + static_cast<std::int64_t>(source.Le(at, 2).value_or(0));
  for (const int bit : {0x08, 0x10}) {
    if ((*flags & bit) == 0) continue;
    const std::int64_t zero = source.Find(at, std::min(limit, at + 4096), std::string_view("\0", 1));
    if (zero < 0) return 0;
    at = zero + 1;
  }
  if ((*flags & 0x02) != 0) at += 2;
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return 0;
  std::vector<std::uint8_t> in(1 << 16);
  std::vector<std::uint8_t> out(1 << 16);
  uLong crc = crc32(0L, nullptr, 0);
  int result = Z_OK;
  std::int64_t read = at;
  while (result == Z_OK && read < limit) {
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(in.size()), limit - read));
    if (!source.Get(read, std::span(in.data(), count))) break;
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(count);
    while (stream.avail_in > 0 && result == Z_OK) {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      result = inflate(&stream, Z_NO_FLUSH);
      crc = crc32(crc, out.data(), static_cast<uInt>(out.size() - stream.avail_out));
    }
    read += static_cast<std::int64_t>(count - stream.avail_in);
  }
  const uLong total = stream.total_out;
  inflateEnd(&stream);
  if (result != Z_STREAM_END) return 0;
  const auto storedCrc = source.Le(read, 4);
  const auto storedSize = source.Le(read + 4, 4);
  if (!storedCrc || !storedSize || *storedCrc != crc || *storedSize != (total & 0xFFFFFFFFu)) return 0;
  return read + 8 - position;
}

}  // namespace

std::optional<CarveHit> ValidateGzip(CarveSource& source, std::int64_t start, std::int64_t limit) {
  std::int64_t position = start;
  while (const std::int64_t length = MemberLength(source, position, limit)) position += length;
  if (position == start) return std::nullopt;
  CarveHit hit{position - start};
  if (source.Byte(start + 3).value_or(0) & 0x08) {
    // The original name: "name.tar.gz" is the usual name for it.
    hit.extension = "gz";
  }
  return hit;
}

}  // namespace fse
