// GZIP: members inflated to their end, each with its CRC-32 and size trailer checked; members that
// follow one another form one file.
#include <cstdint>

#include "carve/deflate.h"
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
  const auto stream = InflateStream(source, at, limit, UINT64_MAX);
  if (!stream) return 0;
  const std::int64_t read = at + stream->packed;
  const auto storedCrc = source.Le(read, 4);
  const auto storedSize = source.Le(read + 4, 4);
  if (!storedCrc || !storedSize || *storedCrc != stream->crc || *storedSize != (stream->size & 0xFFFFFFFFu)) return 0;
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
