// FAT geometry from the boot sector (BIOS parameter block).
#pragma once

#include <cstdint>

#include "fsengine/le_reader.h"

namespace fse {

// File-system types as drives report them.
enum TDriveFSType : std::uint8_t {
  dfst_UNKNOWN = 0,
  dfst_UnknownFAT = 1,
  dfst_FAT12 = 2,
  dfst_FAT16 = 3,
  dfst_FAT32 = 4,
  dfst_NTFS = 5,
  dfst_exFAT = 6
};

// The geometry of a FAT volume and its cluster arithmetic: what the drive information shows and what the
// FAT reader works with. Sector numbers are absolute (sector 0 is the boot sector); the first data
// cluster is cluster 2.
struct FatGeometry {
  std::uint32_t bytesPerSector = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t bytesPerCluster = 0;  // 32 bits: 128 sectors of 512 bytes are 65536 bytes
  std::uint32_t reservedSectors = 0;
  std::uint32_t numberOfFats = 0;
  std::uint32_t sectorsOfFat = 0;
  std::uint32_t rootDirEntryCount = 0;
  std::uint32_t rootDirStartCluster = 0;
  std::int64_t sectorCount = 0;
  std::int64_t rootDirStartSector = 0;
  std::int64_t rootDirSectorCount = 0;
  std::int64_t firstDataSector = 0;
  std::int64_t clusterCount = 0;
  TDriveFSType fatType = dfst_UNKNOWN;
  bool fat32Layout = false;  // no 16-bit FAT size: 32-bit FAT entries, the root is a cluster chain

  [[nodiscard]] std::int64_t ClusterToSector(std::int64_t cluster) const {
    return (cluster - 2) * sectorsPerCluster + firstDataSector;
  }
  // Truncates toward zero, as the walks expect for sectors in front of the data area.
  [[nodiscard]] std::int64_t SectorToCluster(std::int64_t sector) const {
    return (sector - firstDataSector) / sectorsPerCluster + 2;
  }
  // Data clusters are 2 .. clusterCount + 1; 0 and 1 are the FAT's own reserved entries.
  [[nodiscard]] std::int64_t ClusterEnd() const { return clusterCount + 2; }
  [[nodiscard]] bool IsValidCluster(std::int64_t cluster) const {
    return cluster >= 2 && cluster < ClusterEnd() && cluster < 0x0FFFFFF0;
  }
  [[nodiscard]] std::uint64_t DataAreaBytes() const {
    return static_cast<std::uint64_t>(clusterCount) * bytesPerCluster;
  }
  [[nodiscard]] bool FixedRoot() const { return fatType == dfst_FAT12 || fatType == dfst_FAT16; }
};

// Geometry of a FAT boot sector, fatType by the cluster count. A sector that cannot describe a FAT
// volume (0 bytes per sector or sectors per cluster, no FAT, areas that overlap or exceed the volume)
// gives type dfst_UNKNOWN.
[[nodiscard]] FatGeometry ParseFatBootSector(ByteSpan bootSector);

// Whether a boot sector no probe named looks like FAT: a jump, whole powers of two for the sector and
// cluster sizes, reserved sectors and one to four FATs.
[[nodiscard]] bool LooksLikeFatBootSector(ByteSpan bootSector);

}  // namespace fse
