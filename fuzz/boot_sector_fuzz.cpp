// libFuzzer target: one boot sector through the NTFS and the FAT geometry parsers, as the drive
// information reads it, and through the tests that tell a boot sector's copy from a stray sector; every
// figure they accept must describe a volume that can be addressed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "boot/boot_sector_backup.h"
#include "boot/fat_boot_sector.h"
#include "boot/ntfs_boot_sector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fse::ByteSpan sector(data, size);
  fse::NTFS_VOLUME_DATA_BUFFER ntfs;
  if (fse::ParseNtfsBootSector(sector, ntfs)) {
    if (ntfs.BytesPerCluster == 0 || ntfs.BytesPerFileRecordSegment == 0 || ntfs.TotalClusters <= 0) std::abort();
    static_cast<void>(ntfs.TotalClusters * ntfs.BytesPerCluster);  // UBSan: must not overflow
    if (!fse::IsNtfsBackupBootSector(sector, ntfs.NumberSectors * ntfs.BytesPerSector)) std::abort();
  }
  const auto fat = fse::ParseFatBootSector(sector);
  static_cast<void>(fat);
  const fse::BootKind kind = fse::UsableBootSectorKind(sector);
  if (kind == fse::BootKind::Fat && fat.fatType == fse::dfst_UNKNOWN) std::abort();
  for (const std::int64_t copy : fse::FatBackupBootSectors(sector)) {
    if (copy <= 0 || copy >= 0xFFFF) std::abort();
    static_cast<void>(fse::IsFatBackupBootSector(sector, copy));
  }
  return 0;
}
