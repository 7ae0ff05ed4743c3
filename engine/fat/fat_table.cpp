/*
 * Reads one cluster's value from the in-memory bytes of the FAT for the table's width and maps
 * FAT12 and FAT16 marks onto the FAT32 range, so callers test a single set of constants.
 * EntryCount bounds every lookup, so a short table never reads past its bytes.
 */
#include "fat/fat_table.h"

#include "drive/fat_table_layout.h"
#include "fsengine/le_reader.h"

namespace fse {
namespace {

namespace layout = fat_table_layout;

// FAT12: 0xFF8 to 0xFFF end a chain, 0xFF7 is bad, 0xFF0 to 0xFF6 are reserved, and lower values
// pass through unchanged.
std::uint32_t NormaliseFat12(std::uint32_t value) {
  if (value >= 0xFF8) return kFatEndOfChain;
  if (value == 0xFF7) return kFatBadCluster;
  if (value >= 0xFF0) return kFatReservedValue;
  return value;
}

// FAT16 has no separate bad-cluster case: 0xFFF7 falls into the reserved range and becomes
// kFatReservedValue.
std::uint32_t NormaliseFat16(std::uint32_t value) {
  if (value >= 0xFFF8) return kFatEndOfChain;
  if (value >= 0xFFF0) return kFatReservedValue;
  return value;
}

}  // namespace

std::uint32_t FatTable::GetFatEntry(std::int64_t cluster) const {
  if (cluster < 0 || cluster >= EntryCount()) return kFatNoEntry;
  const ByteSpan bytes(bytes_);
  const auto n = static_cast<std::uint64_t>(cluster);
  switch (type_) {
    case dfst_FAT12: {
      // Two 12-bit entries share three bytes: an odd cluster takes the upper bits of its
      // little-endian word, an even one the lower.
      const std::uint32_t word = ReadLEOr<std::uint16_t>(bytes, layout::Fat12Offset(n));
      return NormaliseFat12((n & 1) != 0 ? word >> layout::kFat12OddShift : word & layout::kFat12Mask);
    }
    case dfst_FAT16: return NormaliseFat16(ReadLEOr<std::uint16_t>(bytes, n * layout::kFat16EntrySize));
    // FAT32 values only lose their top four bits; they already lie in the range the constants use.
    case dfst_FAT32: return ReadLEOr<std::uint32_t>(bytes, n * layout::kFat32EntrySize) & layout::kFat32Mask;
    default: return 0;
  }
}

std::int64_t FatTable::EntryCount() const {
  const auto bytes = static_cast<std::int64_t>(bytes_.size());
  switch (type_) {
    // Three bytes hold two entries and a trailing partial entry is dropped: 10 bytes give 20/3 = 6
    // entries.
    case dfst_FAT12: return bytes * 2 / 3;
    case dfst_FAT16: return bytes / static_cast<std::int64_t>(layout::kFat16EntrySize);
    case dfst_FAT32: return bytes / static_cast<std::int64_t>(layout::kFat32EntrySize);
    default: return 0;
  }
}

}  // namespace fse
