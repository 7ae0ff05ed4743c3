// The geometry of an open FAT volume and its cluster arithmetic. Sector numbers are absolute (sector 0
// is the boot sector); the first data cluster is cluster 2.
#pragma once

#include <cstdint>

#include "drive/DriveInfos.h"

namespace fse {

struct TFatGeometry {
  std::uint32_t BytesPerSector = 0;
  std::uint32_t SectorsPerCluster = 0;
  std::uint32_t BytesPerCluster = 0;
  std::uint32_t ReservedSectors = 0;
  std::uint32_t SectorsofFAT = 0;
  std::int64_t SectorCount = 0;
  std::int64_t RootDirStartSector = 0;
  std::int64_t RootDirSectorCount = 0;
  std::int64_t FirstdataSector = 0;
  std::int64_t ClusterCount = 0;
  TDriveFSType FatType = dfst_UNKNOWN;

  [[nodiscard]] std::int64_t ClusterToSector(std::int64_t cluster) const {
    return (cluster - 2) * SectorsPerCluster + FirstdataSector;
  }
  // Truncates toward zero, as the walks expect for sectors in front of the data area.
  [[nodiscard]] std::int64_t SectorToCluster(std::int64_t sector) const {
    return (sector - FirstdataSector) / SectorsPerCluster + 2;
  }
  // Data clusters are 2 .. ClusterCount + 1; 0 and 1 are the FAT's own reserved entries.
  [[nodiscard]] std::int64_t ClusterEnd() const { return ClusterCount + 2; }
  [[nodiscard]] bool IsValidCluster(std::int64_t cluster) const {
    return cluster >= 2 && cluster < ClusterEnd() && cluster < 0x0FFFFFF0;
  }
  [[nodiscard]] std::uint64_t DataAreaBytes() const {
    return static_cast<std::uint64_t>(ClusterCount) * BytesPerCluster;
  }
  [[nodiscard]] bool FixedRoot() const { return FatType == dfst_FAT12 || FatType == dfst_FAT16; }
};

// The geometry of a FAT drive, or nothing usable (FatType dfst_UNKNOWN) for any other. A volume laid out
// as FAT32 (no 16-bit FAT size, a root cluster) is read as FAT32 even when it has few clusters: its FAT
// holds 32-bit values and its root is a cluster chain.
[[nodiscard]] TFatGeometry GeometryOf(const TFATInfos& infos, TDriveFSType driveType);

}  // namespace fse
