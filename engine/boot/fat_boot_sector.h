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
  std::uint32_t BytesPerSector = 0;
  std::uint32_t SectorsPerCluster = 0;
  std::uint32_t BytesPerCluster = 0;  // 32 bits: 128 sectors of 512 bytes are 65536 bytes
  std::uint32_t ReservedSectors = 0;
  std::uint32_t NumberofFats = 0;
  std::uint32_t SectorsofFAT = 0;
  std::uint32_t RootDirEntryCount = 0;
  std::uint32_t RootDirStartCluster = 0;
  std::int64_t SectorCount = 0;
  std::int64_t RootDirStartSector = 0;
  std::int64_t RootDirSectorCount = 0;
  std::int64_t FirstdataSector = 0;
  std::int64_t ClusterCount = 0;
  TDriveFSType FatType = dfst_UNKNOWN;
  bool Fat32Layout = false;  // no 16-bit FAT size: 32-bit FAT entries, the root is a cluster chain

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

// Geometry of a FAT boot sector, FatType by the cluster count. A sector that cannot describe a FAT
// volume (0 bytes per sector or sectors per cluster, no FAT, areas that overlap or exceed the volume)
// gives type dfst_UNKNOWN.
[[nodiscard]] FatGeometry ParseFatBootSector(ByteSpan bootSector);

// Whether a boot sector no probe named looks like FAT: a jump, whole powers of two for the sector and
// cluster sizes, reserved sectors and one to four FATs.
[[nodiscard]] bool LooksLikeFatBootSector(ByteSpan bootSector);

}  // namespace fse
