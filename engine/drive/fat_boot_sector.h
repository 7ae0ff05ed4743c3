// FAT geometry from the boot sector (BIOS parameter block).
#pragma once

#include <cstdint>

#include "platform/le_reader.h"

namespace fse {

// File-system types as drives report them.
enum TDriveFSType : std::uint8_t {
  dfst_UNKNOWN = 0,
  dfst_UnknownFAT = 1,
  dfst_FAT12 = 2,
  dfst_FAT16 = 3,
  dfst_FAT32 = 4,
  dfst_NTFS = 5
};

struct FatGeometry {
  std::uint8_t sectorsPerCluster = 0;
  std::uint8_t numberOfFats = 0;
  std::uint32_t sectorCount = 0;
  std::uint32_t sectorsOfFat = 0;
  std::uint32_t rootDirStartSector = 0;
  std::uint16_t reservedSectors = 0;
  std::uint16_t bytesPerSector = 0;
  std::uint16_t rootDirEntryCount = 0;
  std::uint32_t rootDirSectorCount = 0;
  std::uint32_t firstDataSector = 0;
  std::uint32_t bytesPerCluster = 0;  // 32 bits: 128 sectors of 512 bytes are 65536 bytes
  std::uint32_t rootDirStartCluster = 0;
  std::uint32_t clusterCount = 0;
  TDriveFSType fatType = dfst_UNKNOWN;
  bool fat32Layout = false;
};

// Geometry of a FAT boot sector. A sector that cannot describe a FAT volume (0 bytes per sector or
// sectors per cluster, no FAT, areas that overlap or exceed the volume) gives type dfst_UNKNOWN.
[[nodiscard]] FatGeometry ParseFatBootSector(ByteSpan bootSector);

}  // namespace fse
