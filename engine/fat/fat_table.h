// The first copy of the file allocation table, held in memory, with cluster values normalised so that
// the three FAT widths look alike to the reader.
#pragma once

#include <cstdint>
#include <vector>

#include "boot/fat_boot_sector.h"

namespace fse {

inline constexpr std::uint32_t kFatReservedValue = 0x0FFFFFF0;
inline constexpr std::uint32_t kFatBadCluster = 0x0FFFFFF7;
inline constexpr std::uint32_t kFatEndOfChain = 0x0FFFFFF8;
// Every end-of-chain mark of every width: a chain that reaches one ends properly.
[[nodiscard]] constexpr bool IsEndOfChain(std::uint32_t value) {
  return value >= kFatEndOfChain && value <= 0x0FFFFFFF;
}
// What a cluster beyond the table that was read has: no entry (never a cluster number, never "free").
inline constexpr std::uint32_t kFatNoEntry = 0xFFFFFFFF;

class FatTable {
 public:
  FatTable() = default;
  FatTable(TDriveFSType type, std::vector<std::uint8_t> bytes) : type_(type), bytes_(std::move(bytes)) {}

  // The value of the cluster: FAT12/16 end-of-chain marks become 0x0FFFFFF8, bad-cluster marks
  // 0x0FFFFFF7 (FAT12) or 0x0FFFFFF0 (FAT16), other reserved values 0x0FFFFFF0; FAT32 values are only
  // masked to 28 bits (their end marks stay 0x0FFFFFF8 to 0x0FFFFFFF). A cluster beyond the table has
  // kFatNoEntry.
  [[nodiscard]] std::uint32_t GetFatEntry(std::int64_t cluster) const;
  // Free for sure: the table says so.
  [[nodiscard]] bool IsFree(std::int64_t cluster) const { return GetFatEntry(cluster) == 0; }
  // Free, or beyond the table so that nobody knows: searches for lost data look there too.
  [[nodiscard]] bool MayBeFree(std::int64_t cluster) const {
    const std::uint32_t value = GetFatEntry(cluster);
    return value == 0 || value == kFatNoEntry;
  }
  [[nodiscard]] std::size_t SizeBytes() const { return bytes_.size(); }
  // How many clusters the table holds values for (the table may be shorter than the geometry claims).
  [[nodiscard]] std::int64_t EntryCount() const;

 private:
  TDriveFSType type_ = dfst_UNKNOWN;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace fse
