#include "boot/fat_boot_sector.h"

#include <algorithm>

namespace fse {
namespace {

bool PowerOfTwo(std::uint32_t v) {
  return v != 0 && (v & (v - 1)) == 0;
}

}  // namespace

FatGeometry ParseFatBootSector(ByteSpan boot) {
  FatGeometry g;
  if (boot.size() < 512) return g;
  g.BytesPerSector = ReadLEOr<std::uint16_t>(boot, 0x0B);
  g.SectorsPerCluster = ReadLEOr<std::uint8_t>(boot, 0x0D);
  g.ReservedSectors = ReadLEOr<std::uint16_t>(boot, 0x0E);
  g.NumberofFats = ReadLEOr<std::uint8_t>(boot, 0x10);
  g.RootDirEntryCount = ReadLEOr<std::uint16_t>(boot, 0x11);
  const auto total32 = ReadLEOr<std::uint32_t>(boot, 0x20);
  const std::uint32_t sectorCount = total32 != 0 ? total32 : ReadLEOr<std::uint16_t>(boot, 0x13);
  g.SectorCount = sectorCount;
  const auto fat16Size = ReadLEOr<std::uint16_t>(boot, 0x16);
  g.Fat32Layout = fat16Size == 0;
  g.SectorsofFAT = g.Fat32Layout ? ReadLEOr<std::uint32_t>(boot, 0x24) : fat16Size;
  g.BytesPerCluster = g.SectorsPerCluster * g.BytesPerSector;

  // Without these the geometry below would divide by zero: it is no FAT volume.
  if (g.BytesPerSector == 0 || g.SectorsPerCluster == 0) return g;

  g.RootDirSectorCount = (g.RootDirEntryCount * 32 + g.BytesPerSector - 1) / g.BytesPerSector;
  const std::uint64_t fatArea = static_cast<std::uint64_t>(g.NumberofFats) * g.SectorsofFAT;
  const std::uint64_t firstData = g.ReservedSectors + fatArea + static_cast<std::uint64_t>(g.RootDirSectorCount);
  if (firstData > 0xFFFFFFFFULL) return g;
  const auto firstDataSector = static_cast<std::uint32_t>(firstData);
  g.FirstdataSector = firstDataSector;
  g.ClusterCount = sectorCount > firstDataSector ? (sectorCount - firstDataSector) / g.SectorsPerCluster : 0;

  if (g.ClusterCount < 4085) {
    g.FatType = dfst_FAT12;
  } else if (g.ClusterCount < 65525) {
    g.FatType = dfst_FAT16;
  } else {
    g.FatType = dfst_FAT32;
  }
  if (g.Fat32Layout) {
    g.RootDirStartCluster = ReadLEOr<std::uint32_t>(boot, 0x2C);
    const std::uint64_t start =
        static_cast<std::uint64_t>(g.RootDirStartCluster >= 2 ? g.RootDirStartCluster - 2 : 0) * g.SectorsPerCluster +
        firstDataSector;
    g.RootDirStartSector = std::min<std::uint64_t>(start, 0xFFFFFFFFULL);
  } else {
    g.RootDirStartSector = static_cast<std::uint32_t>(g.ReservedSectors + fatArea);
  }
  if (g.NumberofFats == 0 || g.SectorsofFAT == 0 || g.ClusterCount == 0) g.FatType = dfst_UNKNOWN;
  return g;
}

bool LooksLikeFatBootSector(ByteSpan boot) {
  if (boot.size() < 512) return false;
  const bool jump = boot[0] == 0xEB || boot[0] == 0xE9;
  const auto bytesPerSector = ReadLEOr<std::uint16_t>(boot, 0x0B);
  const auto sectorsPerCluster = ReadLEOr<std::uint8_t>(boot, 0x0D);
  const auto fats = ReadLEOr<std::uint8_t>(boot, 0x10);
  return jump && bytesPerSector >= 512 && bytesPerSector <= 4096 && PowerOfTwo(bytesPerSector) &&
         PowerOfTwo(sectorsPerCluster) && ReadLEOr<std::uint16_t>(boot, 0x0E) != 0 && fats != 0 && fats <= 4;
}

}  // namespace fse
