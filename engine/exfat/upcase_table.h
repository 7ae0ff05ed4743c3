// The exFAT up-case table: the upper-case form of each UTF-16 code unit, by which names compare and
// name hashes are made. On disk it may be compressed: 0xFFFF followed by a count stands for that many
// code units that map to themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fsengine/le_reader.h"

namespace fse {

// Field offsets and sizes of the up-case table's directory entry (type 0x82).
namespace exfat_upcase_entry {
inline constexpr std::uint8_t kType = 0x82;       // entry type, in use
inline constexpr std::size_t kTableChecksum = 4;  // 4: checksum of the table's bytes
inline constexpr std::size_t kFirstCluster = 20;  // 4: the table's first cluster
inline constexpr std::size_t kDataLength = 24;    // 8: the table's size in bytes
}  // namespace exfat_upcase_entry

class UpcaseTable {
 public:
  // Without a table from the volume, ASCII letters map to upper case (what every table does).
  UpcaseTable() = default;
  // Expands a table as stored; a table that is damaged maps what it holds and leaves the rest alone.
  explicit UpcaseTable(ByteSpan stored);

  [[nodiscard]] char16_t Upcase(char16_t c) const;
  [[nodiscard]] bool EqualNames(std::u16string_view a, std::u16string_view b) const;
  // The name hash a Stream Extension entry stores: over the up-cased name, low byte first.
  [[nodiscard]] std::uint16_t NameHash(std::u16string_view name) const;

 private:
  std::vector<char16_t> map_;
};

// The checksum the up-case entry stores for the table's bytes.
[[nodiscard]] std::uint32_t UpcaseTableChecksum(ByteSpan stored);

}  // namespace fse
