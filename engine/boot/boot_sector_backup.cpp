/*
 * Classifies a sector as a usable NTFS, exFAT or FAT boot sector, and recognises FAT32 and NTFS
 * boot-sector copies, using the boot-header parsers.
 */
#include "boot/boot_sector_backup.h"

#include <string>

#include "boot/exfat_boot_region.h"
#include "boot/fat_boot_sector.h"
#include "boot/fat_boot_sector_layout.h"
#include "boot/ntfs_boot_sector.h"

namespace fse {

BootKind UsableBootSectorKind(ByteSpan sector) {
  NTFS_VOLUME_DATA_BUFFER ntfs;
  if (ParseNtfsBootSector(sector, ntfs)) return BootKind::Ntfs;
  std::string why;
  if (ParseExfatBootSector(sector, why)) return BootKind::Exfat;
  // FAT is tried last, and only when the sector carries no NTFS or exFAT name. Those sectors share
  // the jump and parameter offsets, so a damaged one could otherwise pass as FAT.
  if (!HasNtfsSignature(sector) && !HasExfatSignature(sector) && LooksLikeFatBootSector(sector) &&
      ParseFatBootSector(sector).fatType != dfst_UNKNOWN) {
    return BootKind::Fat;
  }
  return BootKind::None;
}

std::vector<std::int64_t> FatBackupBootSectors(ByteSpan damaged) {
  const auto named = ReadLEOr<std::uint16_t>(damaged, fat32_boot_sector_layout::kBackupBootSector);
  const std::int64_t usual = fat32_boot_sector_layout::kUsualBackupSector;
  // 0 and 0xFFFF say that there is no copy; a zeroed sector says nothing at all.
  if (named == 0 || named == 0xFFFF || named == usual) return {usual};
  return {named, usual};
}

bool IsFatBackupBootSector(ByteSpan sector, std::int64_t sectorNumber) {
  if (UsableBootSectorKind(sector) != BootKind::Fat) return false;
  const FatGeometry g = ParseFatBootSector(sector);
  return g.fat32Layout && sectorNumber < g.reservedSectors &&
         ReadLEOr<std::uint16_t>(sector, fat32_boot_sector_layout::kBackupBootSector) == sectorNumber;
}

bool IsNtfsBackupBootSector(ByteSpan sector, std::int64_t byteOffset) {
  NTFS_VOLUME_DATA_BUFFER data;
  // Example: 1,000,000 sectors of 512 bytes put the copy at byte 512,000,000.
  return ParseNtfsBootSector(sector, data) && data.NumberSectors * data.BytesPerSector == byteOffset;
}

}  // namespace fse
