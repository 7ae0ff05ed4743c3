/*
 * Looks for a usable copy of a volume's boot sector when its first sector fails the checks and
 * holds no partition table. FindBackupBootSector wraps the source in a VolumeWindow bounded to the
 * volume. It then tries FAT copies at the sectors the damaged sector names, then the exFAT backup
 * region, and last an NTFS copy near the volume's end, returning the first that checks. FAT and
 * exFAT are tried at sector sizes 512, 1024, 2048 and 4096, because where a copy lies depends on
 * the sector size.
 */
#include "platform/backup_boot_sector.h"

#include <algorithm>
#include <array>
#include <vector>

#include "boot/exfat_boot_region.h"
#include "boot/exfat_boot_sector_layout.h"
#include "boot/fat_boot_sector.h"
#include "boot/ntfs_boot_sector_layout.h"
#include "source/partition_table_layout.h"

namespace fse {
namespace {

constexpr std::int64_t kSector = 512;
constexpr std::uint32_t kMaxSectorBytes = 4096;
// An NTFS volume ends where its window ends, or a little in front of it when the partition was made
// larger than the volume; further back no copy is looked for.
constexpr std::int64_t kNtfsTailSearchBytes = 8 << 20;
// Size of each read in the NTFS tail search, so 8 MiB of tail takes at most eight reads.
constexpr std::int64_t kReadBytes = 1 << 20;

// Reads of the volume's window: nothing past its end, zeros where the source has nothing.
class VolumeWindow {
 public:
  VolumeWindow(ImageSource& source, std::int64_t offset, std::int64_t length)
      : source_(source),
        offset_(offset),
        length_(length > 0 ? length : std::max<std::int64_t>(0, source.MediaSize() - offset)) {}
  [[nodiscard]] std::int64_t Length() const { return length_; }
  bool Read(std::int64_t at, std::span<std::uint8_t> out) {
    // A read that begins before 0 or runs past the window fails instead of being cut short.
    if (at < 0 || at + std::ssize(out) > length_) return false;
    std::vector<SourceDamage> damage;
    // Damage reports are dropped here; only a read of the full length counts.
    return source_.Read(offset_ + at, out, damage) == out.size();
  }

 private:
  ImageSource& source_;
  std::int64_t offset_;
  std::int64_t length_;
};

std::optional<BackupBootSector> FatCopy(VolumeWindow& volume, ByteSpan damaged) {
  std::array<std::uint8_t, kSector> sector{};
  for (const std::int64_t number : FatBackupBootSectors(damaged)) {
    // The sector number is fixed but its byte offset is not: sector 6 is byte 3072 at 512-byte
    // sectors and byte 24576 at 4096. Each size is tried, and one is kept only when the copy's own
    // bytes-per-sector agrees with it.
    for (std::uint32_t bytes = kSector; bytes <= kMaxSectorBytes; bytes *= 2) {
      const std::int64_t at = number * bytes;
      if (volume.Read(at, sector) && IsFatBackupBootSector(sector, number) &&
          ParseFatBootSector(sector).bytesPerSector == bytes) {
        return BackupBootSector{BootKind::Fat, at, bytes};
      }
    }
  }
  return std::nullopt;
}

std::optional<BackupBootSector> ExfatCopy(VolumeWindow& volume) {
  for (std::uint32_t bytes = kSector; bytes <= kMaxSectorBytes; bytes *= 2) {
    // The region's start and length are both counts of sectors of the size being tried.
    std::vector<std::uint8_t> region(exfat_boot::kRegionSectors * bytes);
    const std::int64_t at = static_cast<std::int64_t>(exfat_boot::kBackupRegionSector) * bytes;
    if (volume.Read(at, region) && BootRegionChecks(region, bytes)) return BackupBootSector{BootKind::Exfat, at, bytes};
  }
  return std::nullopt;
}

std::optional<BackupBootSector> NtfsCopy(VolumeWindow& volume) {
  // The search never goes below the volume's first sector, nor further back than
  // kNtfsTailSearchBytes from the end.
  const std::int64_t stop = std::max<std::int64_t>(kSector, volume.Length() - kNtfsTailSearchBytes);
  std::vector<std::uint8_t> piece;
  // Walks back in chunks of kReadBytes from the last 512-byte boundary; a chunk that fails to read
  // is skipped rather than ending the search.
  for (std::int64_t end = volume.Length() / kSector * kSector; end > stop; end -= kReadBytes) {
    const std::int64_t start = std::max(stop, end - kReadBytes);
    piece.resize(static_cast<std::size_t>(end - start));
    if (!volume.Read(start, piece)) continue;
    // Sectors are tested from the chunk's end backwards, so the candidate nearest the volume's end
    // wins; each test is given the candidate's position in the volume.
    for (std::int64_t at = end - kSector; at >= start; at -= kSector) {
      const ByteSpan sector = ByteSpan(piece).subspan(static_cast<std::size_t>(at - start), kSector);
      if (IsNtfsBackupBootSector(sector, at)) {
        // The reported size comes from the copy's own field, not from the 512-byte step used to
        // search.
        const auto bytes = ReadLEOr<std::uint16_t>(sector, ntfs_boot_sector_layout::kBytesPerSector);
        return BackupBootSector{BootKind::Ntfs, at, bytes};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

// A sector counts as a table only if it has the boot signature, every entry's status is 0 or the
// active flag, and at least one entry has a nonzero type and sector count; an all-empty table
// gives false.
bool HoldsPartitionTable(ByteSpan sector) {
  if (ReadLEOr<std::uint16_t>(sector, mbr_layout::kSignature) != mbr_layout::kBootSignature) return false;
  bool any = false;
  for (std::size_t entry = 0; entry < mbr_layout::kEntryCount; ++entry) {
    const std::size_t at = mbr_layout::kPartitionTable + entry * mbr_layout::kEntrySize;
    const auto status = ReadLEOr<std::uint8_t>(sector, at + mbr_entry_layout::kStatus);
    if (status != 0 && status != mbr_entry_layout::kActive) return false;
    any = any || (ReadLEOr<std::uint8_t>(sector, at + mbr_entry_layout::kType) != 0 &&
                  ReadLEOr<std::uint32_t>(sector, at + mbr_entry_layout::kSectorCount) != 0);
  }
  return any;
}

std::optional<BackupBootSector> FindBackupBootSector(ImageSource& source, std::int64_t offset, std::int64_t length,
                                                     ByteSpan first) {
  // A short first sector, one usable as it is, or a partition table gets no search, so the source
  // is read only for sectors that fail.
  if (first.size() < kSector || UsableBootSectorKind(first) != BootKind::None || HoldsPartitionTable(first))
    return std::nullopt;
  VolumeWindow volume(source, offset, length);
  // The order is fixed: FAT, whose copy location comes from the damaged sector, then exFAT, then
  // NTFS.
  if (auto fat = FatCopy(volume, first)) return fat;
  if (auto exfat = ExfatCopy(volume)) return exfat;
  return NtfsCopy(volume);
}

}  // namespace fse
