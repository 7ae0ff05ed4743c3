// Ogg: pages (header, segment table, body) walked while each page's CRC matches; every logical stream
// that began in the file must end in it (end-of-stream flag) for the end to count as validated.
#include <array>
#include <set>
#include <vector>

#include "carve/validators.h"

namespace fse {
namespace {

std::uint32_t OggCrc(std::span<const std::uint8_t> bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  for (const std::uint8_t b : bytes) crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
  return crc;
}

// The length of a valid page at position, 0 when there is none.
std::int64_t PageLength(CarveSource& source, std::int64_t position, std::int64_t limit,
                        std::vector<std::uint8_t>& page) {
  if (!source.Matches(position, std::string_view("OggS\0", 5))) return 0;
  const auto segments = source.Byte(position + 26);
  if (!segments) return 0;
  std::vector<std::uint8_t> table(*segments);
  if (!source.Get(position + 27, table)) return 0;
  std::int64_t body = 0;
  for (const std::uint8_t lace : table) body += lace;
  const std::int64_t length = 27 + *segments + body;
  if (position + length > limit) return 0;
  page.resize(static_cast<std::size_t>(length));
  if (!source.Get(position, page)) return 0;
  const std::uint32_t stored = page[22] | page[23] << 8 | page[24] << 16 | static_cast<std::uint32_t>(page[25]) << 24;
  page[22] = page[23] = page[24] = page[25] = 0;
  return OggCrc(page) == stored ? length : 0;
}

}  // namespace

std::optional<CarveHit> ValidateOgg(CarveSource& source, std::int64_t start, std::int64_t limit) {
  std::vector<std::uint8_t> page;
  std::set<std::uint32_t> open;
  bool sawEnd = false;
  std::int64_t position = start;
  while (true) {
    const auto flags = source.Byte(position + 5);
    const auto serial = source.Le(position + 14, 4);
    const std::int64_t length = PageLength(source, position, limit, page);
    if (length == 0 || !flags || !serial) break;
    const auto stream = static_cast<std::uint32_t>(*serial);
    if ((*flags & 0x02) != 0) {
      // A new chain after every stream ended is the next file.
      if (sawEnd && open.empty()) break;
      open.insert(stream);
    } else if (!open.contains(stream)) {
      if (position == start) return std::nullopt;
      break;
    }
    if ((*flags & 0x04) != 0) {
      open.erase(stream);
      sawEnd = true;
    }
    position += length;
  }
  if (position == start) return std::nullopt;
  if (position - start < 4096 && !sawEnd) return std::nullopt;
  CarveHit hit{position - start};
  if (!sawEnd || !open.empty()) hit.quality = kQualityGuessedEnd;
  if (source.Matches(start + 28, "\x80theora")) hit.extension = "ogv";
  return hit;
}

}  // namespace fse
