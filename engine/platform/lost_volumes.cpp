/*
 * Finds volumes on a disk by scanning every sector for the 0xAA55 signature and asking
 * VolumeCandidatesOf what volumes each such sector describes. Each candidate must lie inside the
 * disk and then pass HoldsTogether, which reads the structure its boot sector points at.
 * SearchLostVolumes then removes duplicates, keeping the result read from a boot sector over the
 * one read from its copy.
 */
#include "platform/lost_volumes.h"

#include <algorithm>
#include <array>
#include <set>
#include <tuple>

#include "boot/exfat_boot_region.h"
#include "boot/exfat_boot_sector_layout.h"

namespace fse {
namespace {

constexpr std::int64_t kSector = 512;
// 8 MiB per read; the sector loop below walks each piece in 512-byte steps.
constexpr std::int64_t kReadBytes = 8 << 20;
constexpr std::size_t kSignature = 510;  // every boot sector the readers take ends with 0x55 0xAA
constexpr std::uint16_t kBootSignature = 0xAA55;

// Fails on a negative offset or any short read; the damage list is discarded, so only the byte
// count decides.
bool ReadWhole(ImageSource& disk, std::int64_t at, std::span<std::uint8_t> out) {
  std::vector<SourceDamage> damage;
  return at >= 0 && disk.Read(at, out, damage) == out.size();
}

// Whether the volume's own structures are where the sector says they are.
bool HoldsTogether(ImageSource& disk, const VolumeCandidate& candidate) {
  std::array<std::uint8_t, kSector> found{};
  if (!ReadWhole(disk, candidate.start + candidate.checkOffset, found) ||
      !CandidateStructureMatches(candidate, found)) {
    return false;
  }
  if (candidate.kind != BootKind::Exfat) return true;
  // For exFAT, the whole boot region (kRegionSectors sectors of the volume's own sector size) must
  // also pass its checks, read from where the candidate took its boot sector.
  std::vector<std::uint8_t> region(exfat_boot::kRegionSectors * candidate.bytesPerSector);
  return ReadWhole(disk, candidate.start + candidate.bootOffset, region) &&
         BootRegionChecks(region, candidate.bytesPerSector);
}

std::vector<VolumeCandidate> SectorCandidates(ImageSource& disk, std::int64_t from, std::int64_t to) {
  std::vector<VolumeCandidate> found;
  const std::int64_t diskBytes = disk.MediaSize();
  std::vector<std::uint8_t> piece;
  // The start rounds down to a sector: from = 1000 begins at 512.
  for (std::int64_t at = from / kSector * kSector; at + kSector <= to; at += kReadBytes) {
    // Pieces are whole sectors ending at or before `to`: with to - at = 3000, the piece is 2560
    // bytes, so a trailing partial sector is never read.
    piece.resize(static_cast<std::size_t>(std::min(kReadBytes, (to - at) / kSector * kSector)));
    std::vector<SourceDamage> damage;
    const std::size_t got = disk.Read(at, piece, damage);
    // Only the bytes returned are scanned, but the loop still advances a full piece, so the rest
    // of a short read is skipped.
    for (std::size_t offset = 0; offset + kSector <= got; offset += kSector) {
      const ByteSpan sector = ByteSpan(piece).subspan(offset, kSector);
      if (ReadLEOr<std::uint16_t>(sector, kSignature) != kBootSignature) continue;
      for (const VolumeCandidate& candidate : VolumeCandidatesOf(sector, at + static_cast<std::int64_t>(offset))) {
        // Zero-length candidates and those reaching past the media's end are dropped before any
        // further reads.
        if (candidate.length > 0 && candidate.End() <= diskBytes) found.push_back(candidate);
      }
    }
  }
  return found;
}

}  // namespace

std::vector<VolumeCandidate> SearchLostVolumes(ImageSource& disk, std::int64_t from, std::int64_t to) {
  to = std::min(to, disk.MediaSize());
  std::vector<VolumeCandidate> real;
  for (const VolumeCandidate& candidate : SectorCandidates(disk, from, to)) {
    if (HoldsTogether(disk, candidate)) real.push_back(candidate);
  }
  std::set<std::int64_t> copies;
  for (const VolumeCandidate& volume : real) {
    // The byte positions of boot-sector copies that produced a volume.
    if (volume.bootOffset > 0) copies.insert(volume.start + volume.bootOffset);
  }
  // One volume per place and kind, read from its boot sector when that is there, else from the copy.
  std::erase_if(real, [&copies](const VolumeCandidate& v) { return v.bootOffset == 0 && copies.contains(v.start); });
  // bootOffset sorts last so that, among candidates with equal start, kind and length, the one
  // read from the boot sector itself (0) comes first; std::unique keeps that first one.
  std::sort(real.begin(), real.end(), [](const VolumeCandidate& a, const VolumeCandidate& b) {
    return std::tie(a.start, a.kind, a.length, a.bootOffset) < std::tie(b.start, b.kind, b.length, b.bootOffset);
  });
  real.erase(std::unique(real.begin(), real.end(),
                         [](const VolumeCandidate& a, const VolumeCandidate& b) {
                           return a.start == b.start && a.kind == b.kind && a.length == b.length;
                         }),
             real.end());
  return real;
}

}  // namespace fse
