/*
 * Expands the stored up-case table into one entry per code unit, then serves up-casing, name
 * comparison and name hashing from that map. Two names are equal when they have the same length
 * and every pair of units up-cases alike. The name hash and the table checksum use the same step:
 * rotate the running value right by one bit, then add a byte.
 */
#include "exfat/upcase_table.h"

namespace fse {
namespace {

constexpr std::size_t kCodeUnits = 0x10000;

}  // namespace

UpcaseTable::UpcaseTable(ByteSpan stored) {
  map_.reserve(kCodeUnits);
  // Stops after 0x10000 units or at the end of the stored bytes; a lone trailing byte is ignored.
  for (std::size_t at = 0; at + 2 <= stored.size() && map_.size() < kCodeUnits; at += 2) {
    const auto unit = ReadLEOr<std::uint16_t>(stored, at);
    // A 0xFFFF with a count after it fills identity mappings from the current size. For example,
    // at size 0x61 with count 3, units 0x61 to 0x63 map to themselves. A 0xFFFF in the last two
    // bytes is kept as a plain mapping.
    if (unit == 0xFFFF && at + 4 <= stored.size()) {
      at += 2;
      const std::size_t count = ReadLEOr<std::uint16_t>(stored, at);
      for (std::size_t i = 0; i < count && map_.size() < kCodeUnits; ++i) {
        map_.push_back(static_cast<char16_t>(map_.size()));
      }
    } else {
      map_.push_back(static_cast<char16_t>(unit));
    }
  }
}

char16_t UpcaseTable::Upcase(char16_t c) const {
  // Units past what the table expanded fall back to ASCII up-casing, so the default empty table
  // only changes a to z.
  if (c < map_.size()) return map_[c];
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool UpcaseTable::EqualNames(std::u16string_view a, std::u16string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upcase(a[i]) != Upcase(b[i])) return false;
  }
  return true;
}

std::uint16_t UpcaseTable::NameHash(std::u16string_view name) const {
  std::uint16_t hash = 0;
  for (const char16_t c : name) {
    const char16_t up = Upcase(c);
    for (const auto byte : {static_cast<std::uint8_t>(up & 0xFF), static_cast<std::uint8_t>(up >> 8)}) {
      // Low byte first, then high byte; for example, hash 3 becomes 0x8000 + 1 + byte.
      hash = static_cast<std::uint16_t>(((hash & 1) != 0 ? 0x8000 : 0) + (hash >> 1) + byte);
    }
  }
  return hash;
}

std::uint32_t UpcaseTableChecksum(ByteSpan stored) {
  std::uint32_t sum = 0;
  for (const std::uint8_t byte : stored) sum = ((sum & 1) != 0 ? 0x80000000u : 0u) + (sum >> 1) + byte;
  return sum;
}

}  // namespace fse
