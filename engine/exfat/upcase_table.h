// The exFAT up-case table: the upper-case form of each UTF-16 code unit, by which names compare and
// name hashes are made. On disk it may be compressed: 0xFFFF followed by a count stands for that many
// code units that map to themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exfat/upcase_entry_layout.h"
#include "fsengine/le_reader.h"

namespace fse {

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
