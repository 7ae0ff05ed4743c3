// RAR 4 and 5: headers walked (with their CRCs) to the end-of-archive header.
#include <zlib.h>
#include <vector>

#include "carve/validators.h"

namespace fse {
namespace {

// Reads a base-128 number: each byte gives 7 bits, lowest first, and a set top bit means another
// byte follows. For example, 0x85 0x01 gives 5 + 1×128 = 133. position moves past every byte read,
// and nothing comes back when a byte is unreadable or ten bytes all keep the top bit set.
std::optional<std::uint64_t> Vint(CarveSource& source, std::int64_t& position) {
  std::uint64_t value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    const auto b = source.Byte(position++);
    if (!b) return std::nullopt;
    value |= static_cast<std::uint64_t>(*b & 0x7F) << shift;
    if ((*b & 0x80) == 0) return value;
  }
  return std::nullopt;
}

// Computes the standard CRC-32 (zlib seeded with 0) of length bytes at from. RAR 4 headers store
// only its low 16 bits, hence low16. Lengths below 1 or above 1 MiB fail.
bool CrcMatches(CarveSource& source, std::int64_t from, std::int64_t length, std::uint32_t expected, bool low16) {
  if (length <= 0 || length > (1 << 20)) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  if (!source.Get(from, bytes)) return false;
  const auto crc = static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
  return low16 ? (crc & 0xFFFF) == expected : crc == expected;
}

std::optional<CarveHit> Rar5(CarveSource& source, std::int64_t start, std::int64_t limit) {
  // Headers begin after the 8-byte signature.
  std::int64_t position = start + 8;
  while (position < limit) {
    const auto crc = source.Le(position, 4);
    std::int64_t at = position + 4;
    const auto size = Vint(source, at);
    if (!crc || !size || *size > (1 << 20)) return std::nullopt;
    const std::int64_t body = at;
    // The CRC covers the size number itself and the size bytes after it, so a one-byte size of 10
    // gives 11 bytes.
    if (!CrcMatches(source, position + 4, body - position - 4 + static_cast<std::int64_t>(*size),
                    static_cast<std::uint32_t>(*crc), false))
      return std::nullopt;
    const auto type = Vint(source, at);
    const auto flags = Vint(source, at);
    if (!type || !flags) return std::nullopt;
    std::uint64_t dataSize = 0;
    // The extra area's size is read only to step past it, because the header size already includes
    // that area.
    if ((*flags & 0x01) != 0) Vint(source, at);
    if ((*flags & 0x02) != 0) dataSize = Vint(source, at).value_or(0);
    // The next header follows this header's body and any data area it declares.
    position = body + static_cast<std::int64_t>(*size) + static_cast<std::int64_t>(dataSize);
    // Type 5 is the end-of-archive header; its end is the archive's length.
    if (*type == 5) return position <= limit ? std::optional(CarveHit{position - start}) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<CarveHit> Rar4(CarveSource& source, std::int64_t start, std::int64_t limit) {
  // Blocks begin after the 7-byte marker, and each has a 7-byte fixed part: CRC, type, flags and
  // size.
  std::int64_t position = start + 7;
  while (position + 7 <= limit) {
    const auto crc = source.Le(position, 2);
    const auto type = source.Byte(position + 2);
    const auto flags = source.Le(position + 3, 2);
    const auto size = source.Le(position + 5, 2);
    if (!crc || !type || !flags || !size || *size < 7) return std::nullopt;
    if (*type < 0x72 || *type > 0x7B) return std::nullopt;
    // The stored 16-bit CRC covers the block header from the type byte on, which is size − 2
    // bytes.
    if (!CrcMatches(source, position + 2, static_cast<std::int64_t>(*size) - 2, static_cast<std::uint32_t>(*crc), true))
      return std::nullopt;
    std::int64_t added = 0;
    // With flag 0x8000, a 4-byte added size right after the fixed part tells how much data follows
    // the header.
    if ((*flags & 0x8000) != 0) added = static_cast<std::int64_t>(source.Le(position + 7, 4).value_or(0));
    position += static_cast<std::int64_t>(*size) + added;
    // 0x7B is the end-of-archive block.
    if (*type == 0x7B) return position <= limit ? std::optional(CarveHit{position - start}) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<CarveHit> ValidateRar(CarveSource& source, std::int64_t start, std::int64_t limit) {
  // Lengths are passed explicitly because the signatures contain NUL bytes. The two signatures
  // differ at byte 6, so the order of the checks does not matter.
  if (source.Matches(start, std::string_view("Rar!\x1A\x07\x01\x00", 8))) return Rar5(source, start, limit);
  if (source.Matches(start, std::string_view("Rar!\x1A\x07\x00", 7))) return Rar4(source, start, limit);
  return std::nullopt;
}

}  // namespace fse
