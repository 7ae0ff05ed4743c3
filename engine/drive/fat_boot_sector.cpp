/*
 * Turns the BIOS parameter block of a FAT boot sector into a FatGeometry: raw fields first, then
 * the derived areas, cluster count and FAT type. Each early return leaves the fields not yet set
 * at their zero defaults, so fatType stays dfst_UNKNOWN.
 */
#include "drive/fat_boot_sector.h"

namespace fse {

FatGeometry ParseFatBootSector(ByteSpan boot) {
  FatGeometry g;
  // A span shorter than one sector leaves every field zero and the type unknown.
  if (boot.size() < 512) return g;
  g.bytesPerSector = ReadLEOr<std::uint16_t>(boot, 0x0B);
  g.sectorsPerCluster = ReadLEOr<std::uint8_t>(boot, 0x0D);
  g.reservedSectors = ReadLEOr<std::uint16_t>(boot, 0x0E);
  g.numberOfFats = ReadLEOr<std::uint8_t>(boot, 0x10);
  g.rootDirEntryCount = ReadLEOr<std::uint16_t>(boot, 0x11);
  const auto total32 = ReadLEOr<std::uint32_t>(boot, 0x20);
  // The 32-bit total wins when it is set; small volumes keep it zero and use the 16-bit count at
  // 0x13.
  g.sectorCount = total32 != 0 ? total32 : ReadLEOr<std::uint16_t>(boot, 0x13);
  const auto fat16Size = ReadLEOr<std::uint16_t>(boot, 0x16);
  // A zero 16-bit FAT size marks the FAT32 layout, whose FAT size is then the 32-bit field at
  // 0x24.
  g.fat32Layout = fat16Size == 0;
  g.sectorsOfFat = g.fat32Layout ? ReadLEOr<std::uint32_t>(boot, 0x24) : fat16Size;
  g.bytesPerCluster = static_cast<std::uint32_t>(g.sectorsPerCluster) * g.bytesPerSector;

  // Without these the geometry below would divide by zero: it is no FAT volume.
  if (g.bytesPerSector == 0 || g.sectorsPerCluster == 0) return g;

  // Root entries are 32 bytes each, rounded up to whole sectors: 512 entries in 512-byte sectors
  // give 32 sectors, and a FAT32 layout with 0 entries gives 0.
  g.rootDirSectorCount =
      (static_cast<std::uint32_t>(g.rootDirEntryCount) * 32 + g.bytesPerSector - 1) / g.bytesPerSector;
  const std::uint64_t fatArea = static_cast<std::uint64_t>(g.numberOfFats) * g.sectorsOfFat;
  const std::uint64_t firstData = g.reservedSectors + fatArea + g.rootDirSectorCount;
  // A first data sector beyond 32 bits cannot be stored, so the type stays unknown.
  if (firstData > 0xFFFFFFFFULL) return g;
  g.firstDataSector = static_cast<std::uint32_t>(firstData);
  // Clusters start at the first data sector; a volume that ends before it has none.
  g.clusterCount = g.sectorCount > g.firstDataSector ? (g.sectorCount - g.firstDataSector) / g.sectorsPerCluster : 0;

  // The type follows the cluster count alone, not the layout: 4084 clusters is FAT12, 4085 is
  // FAT16 and 65525 is FAT32.
  if (g.clusterCount < 4085) {
    g.fatType = dfst_FAT12;
  } else if (g.clusterCount < 65525) {
    g.fatType = dfst_FAT16;
  } else {
    g.fatType = dfst_FAT32;
  }
  if (g.fat32Layout) {
    g.rootDirStartCluster = ReadLEOr<std::uint32_t>(boot, 0x2C);
    // Cluster 2 is the first data cluster. With 8 sectors per cluster, root cluster 5 starts 24
    // sectors past the first data sector; the sum is capped to 32 bits.
    const std::uint64_t start =
        static_cast<std::uint64_t>(g.rootDirStartCluster >= 2 ? g.rootDirStartCluster - 2 : 0) * g.sectorsPerCluster +
        g.firstDataSector;
    g.rootDirStartSector = static_cast<std::uint32_t>(std::min<std::uint64_t>(start, 0xFFFFFFFFULL));
  } else {
    // Without the FAT32 layout the root directory follows the FATs directly.
    g.rootDirStartSector = static_cast<std::uint32_t>(g.reservedSectors + fatArea);
  }
  if (g.numberOfFats == 0 || g.sectorsOfFat == 0 || g.clusterCount == 0) g.fatType = dfst_UNKNOWN;
  return g;
}

}  // namespace fse
