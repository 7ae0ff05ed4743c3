/*
 * Derives a FAT volume's geometry from its BIOS parameter block, and offers a looser check for
 * sectors that only look like one. ParseFatBootSector fills in what it can read and returns early,
 * with fatType still dfst_UNKNOWN, when the numbers cannot describe a volume. The FAT type follows
 * from the cluster count alone, while fat32Layout follows from the 16-bit FAT size being zero.
 */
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
  g.bytesPerSector = ReadLEOr<std::uint16_t>(boot, 0x0B);
  g.sectorsPerCluster = ReadLEOr<std::uint8_t>(boot, 0x0D);
  g.reservedSectors = ReadLEOr<std::uint16_t>(boot, 0x0E);
  g.numberOfFats = ReadLEOr<std::uint8_t>(boot, 0x10);
  g.rootDirEntryCount = ReadLEOr<std::uint16_t>(boot, 0x11);
  const auto total32 = ReadLEOr<std::uint32_t>(boot, 0x20);
  // The 32-bit total wins; the 16-bit one is read only when the 32-bit total is zero.
  const std::uint32_t sectorCount = total32 != 0 ? total32 : ReadLEOr<std::uint16_t>(boot, 0x13);
  g.sectorCount = sectorCount;
  const auto fat16Size = ReadLEOr<std::uint16_t>(boot, 0x16);
  g.fat32Layout = fat16Size == 0;
  g.sectorsOfFat = g.fat32Layout ? ReadLEOr<std::uint32_t>(boot, 0x24) : fat16Size;
  g.bytesPerCluster = g.sectorsPerCluster * g.bytesPerSector;

  // Without these the geometry below would divide by zero: it is no FAT volume.
  if (g.bytesPerSector == 0 || g.sectorsPerCluster == 0) return g;

  // Each root entry takes 32 bytes, rounded up to whole sectors: 512 entries in 512-byte sectors
  // take 32 sectors.
  g.rootDirSectorCount = (g.rootDirEntryCount * 32 + g.bytesPerSector - 1) / g.bytesPerSector;
  const std::uint64_t fatArea = static_cast<std::uint64_t>(g.numberOfFats) * g.sectorsOfFat;
  const std::uint64_t firstData = g.reservedSectors + fatArea + static_cast<std::uint64_t>(g.rootDirSectorCount);
  // A first data sector past 32 bits cannot be a sector number, so the geometry stays unknown.
  if (firstData > 0xFFFFFFFFULL) return g;
  const auto firstDataSector = static_cast<std::uint32_t>(firstData);
  g.firstDataSector = firstDataSector;
  g.clusterCount = sectorCount > firstDataSector ? (sectorCount - firstDataSector) / g.sectorsPerCluster : 0;

  // Example: 32 reserved sectors, two FATs of 1000 sectors and no fixed root put the data at
  // sector 2032. Then 1,000,000 sectors in clusters of 8 give 124746 clusters, which is FAT32.
  if (g.clusterCount < 4085) {
    g.fatType = dfst_FAT12;
  } else if (g.clusterCount < 65525) {
    g.fatType = dfst_FAT16;
  } else {
    g.fatType = dfst_FAT32;
  }
  if (g.fat32Layout) {
    g.rootDirStartCluster = ReadLEOr<std::uint32_t>(boot, 0x2C);
    const std::uint64_t start =
        static_cast<std::uint64_t>(g.rootDirStartCluster >= 2 ? g.rootDirStartCluster - 2 : 0) * g.sectorsPerCluster +
        firstDataSector;
    g.rootDirStartSector = std::min<std::uint64_t>(start, 0xFFFFFFFFULL);
  } else {
    g.rootDirStartSector = static_cast<std::uint32_t>(g.reservedSectors + fatArea);
  }
  if (g.numberOfFats == 0 || g.sectorsOfFat == 0 || g.clusterCount == 0) g.fatType = dfst_UNKNOWN;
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
