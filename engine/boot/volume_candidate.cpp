/*
 * Turns one sector, read at byte `at` of a disk, into the volumes it could belong to. The NTFS,
 * exFAT and FAT readers are tried in that order, and the first one that takes the sector decides
 * its kind. That reader yields a candidate with the sector as boot sector and, through AddPair, a
 * second one with the sector as its file system's copy. CandidateStructureMatches then judges the
 * bytes a search reads at a candidate's checkOffset.
 */
#include "boot/volume_candidate.h"

#include <cstring>
#include <string>

#include "boot/exfat_boot_region.h"
#include "boot/exfat_boot_sector_layout.h"
#include "boot/fat_boot_sector.h"
#include "boot/fat_boot_sector_layout.h"
#include "boot/ntfs_boot_sector.h"

namespace fse {
namespace {

// The first FAT entry of an exFAT volume: the media type 0xF8 and ones.
constexpr std::uint32_t kExfatMediaEntry = 0xFFFFFFF8;

void AddPair(std::vector<VolumeCandidate>& out, VolumeCandidate asBoot, std::int64_t copyOffset) {
  out.push_back(asBoot);
  // There is no copy candidate when the offset is 0 or the volume would begin before disk byte 0.
  // Example: FAT32 with 512-byte sectors and a copy in sector 6 gives an offset of 3,072. A sector
  // found at byte 1,051,648 then also yields a volume starting at 1,048,576 with bootOffset 3,072.
  if (copyOffset <= 0 || asBoot.start < copyOffset) return;
  VolumeCandidate asCopy = asBoot;
  asCopy.start -= copyOffset;
  asCopy.bootOffset = copyOffset;
  out.push_back(asCopy);
}

}  // namespace

std::vector<VolumeCandidate> VolumeCandidatesOf(ByteSpan sector, std::int64_t at) {
  std::vector<VolumeCandidate> out;
  NTFS_VOLUME_DATA_BUFFER ntfs;
  std::string why;
  if (ParseNtfsBootSector(sector, ntfs)) {
    // The copy sector lies just past the counted sectors, so it is met `volume` bytes after the
    // start, and the length takes one sector more.
    const std::int64_t volume = ntfs.NumberSectors * ntfs.BytesPerSector;
    AddPair(out,
            {BootKind::Ntfs, at, volume + ntfs.BytesPerSector, 0, ntfs.BytesPerSector,
             ntfs.MftStartLcn * ntfs.BytesPerCluster},
            volume);
  } else if (const auto exfat = ParseExfatBootSector(sector, why)) {
    AddPair(out,
            {BootKind::Exfat, at, exfat->volumeSectors * exfat->bytesPerSector, 0, exfat->bytesPerSector,
             exfat->fatOffsetSector * exfat->bytesPerSector},
            static_cast<std::int64_t>(exfat_boot::kBackupRegionSector) * exfat->bytesPerSector);
  } else if (UsableBootSectorKind(sector) == BootKind::Fat) {
    const FatGeometry g = ParseFatBootSector(sector);
    const auto copy = ReadLEOr<std::uint16_t>(sector, fat32_boot_sector_layout::kBackupBootSector);
    // The backup field counts only for the FAT32 layout and only when it is nonzero and inside the
    // reserved sectors. Otherwise the offset is 0 and AddPair adds just the boot candidate.
    const bool keepsCopy = g.fat32Layout && copy > 0 && copy < g.reservedSectors;
    AddPair(out,
            {BootKind::Fat, at, g.sectorCount * g.bytesPerSector, 0, g.bytesPerSector,
             static_cast<std::int64_t>(g.reservedSectors) * g.bytesPerSector,
             ReadLEOr<std::uint8_t>(sector, fat_boot_sector_layout::kMedia)},
            keepsCopy ? static_cast<std::int64_t>(copy) * g.bytesPerSector : 0);
  }
  return out;
}

bool CandidateStructureMatches(const VolumeCandidate& candidate, ByteSpan found) {
  switch (candidate.kind) {
    // An MFT record begins with "FILE". A FAT's first entry begins with the media byte followed by
    // 0xFF. An exFAT FAT begins with kExfatMediaEntry.
    case BootKind::Ntfs: return found.size() >= 4 && std::memcmp(found.data(), "FILE", 4) == 0;
    case BootKind::Fat: return found.size() >= 2 && found[0] == candidate.media && found[1] == 0xFF;
    case BootKind::Exfat: return ReadLEOr<std::uint32_t>(found, 0) == kExfatMediaEntry;
    case BootKind::None: break;
  }
  return false;
}

}  // namespace fse
