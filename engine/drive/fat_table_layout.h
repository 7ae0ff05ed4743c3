// The file allocation table: one value per cluster, the next cluster of a chain, at a width that the FAT
// type sets (little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::fat_table_layout {
// FAT12: the value of cluster n lies in the 16 bits at n + n / 2, the high 12 of them when n is odd.
[[nodiscard]] constexpr std::size_t Fat12Offset(std::uint64_t cluster) {
  return static_cast<std::size_t>(cluster + cluster / 2);
}
inline constexpr unsigned kFat12OddShift = 4;            // an odd cluster's value starts at bit 4
inline constexpr std::uint32_t kFat12Mask = 0x0FFF;      // an even cluster's value is the low 12 bits
inline constexpr std::size_t kFat16EntrySize = 2;        // bytes of one FAT16 value
inline constexpr std::size_t kFat32EntrySize = 4;        // bytes of one FAT32 value
inline constexpr std::uint32_t kFat32Mask = 0x0FFFFFFF;  // the top four bits of a FAT32 value are reserved
}  // namespace fse::fat_table_layout
