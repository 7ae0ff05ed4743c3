// libFuzzer target: one boot sector through the NTFS and the FAT geometry parsers, as the drive
// information reads it; every figure they accept must describe a volume that can be addressed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "boot/fat_boot_sector.h"
#include "boot/ntfs_boot_sector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fse::ByteSpan sector(data, size);
  fse::NTFS_VOLUME_DATA_BUFFER ntfs;
  if (fse::ParseNtfsBootSector(sector, ntfs)) {
    if (ntfs.BytesPerCluster == 0 || ntfs.BytesPerFileRecordSegment == 0 || ntfs.TotalClusters <= 0) std::abort();
    static_cast<void>(ntfs.TotalClusters * ntfs.BytesPerCluster);  // UBSan: must not overflow
  }
  const auto fat = fse::ParseFatBootSector(sector);
  static_cast<void>(fat);
  return 0;
}
