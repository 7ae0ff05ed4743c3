// A volume that a boot sector met on a disk would make: a boot sector starts one where it lies, a copy
// of one (FAT32 sector 6, the exFAT backup region, the NTFS sector behind the volume) one in front of
// it. What the sector alone tells; the disk search checks each against the volume's other structures.
#pragma once

#include <cstdint>
#include <vector>

#include "boot/boot_sector_backup.h"

namespace fse {

struct VolumeCandidate {
  BootKind kind = BootKind::None;
  std::int64_t start = 0;       // byte of the disk where the volume starts
  std::int64_t length = 0;      // its bytes, an NTFS volume's copy sector included
  std::int64_t bootOffset = 0;  // where in the volume the sector lies: 0 for the boot sector itself
  std::uint32_t bytesPerSector = 0;
  // Where, from the volume's start, a structure lies that the boot sector's figures put there and that
  // tells a real volume from a stray sector: the first FAT, the MFT's first record, the exFAT FAT.
  std::int64_t checkOffset = 0;
  std::uint8_t media = 0;  // a FAT volume's media byte, which its FAT repeats

  [[nodiscard]] std::int64_t End() const { return start + length; }
};

// The volumes the sector at byte `at` of a disk may belong to: as a boot sector, and as a copy where
// its file system keeps one. Empty when no reader takes the sector.
[[nodiscard]] std::vector<VolumeCandidate> VolumeCandidatesOf(ByteSpan sector, std::int64_t at);

// Whether the bytes at a candidate's checkOffset are what its boot sector's figures say lies there: the
// FAT's first entry repeating the media byte, an MFT record, the exFAT FAT's media entry.
[[nodiscard]] bool CandidateStructureMatches(const VolumeCandidate& candidate, ByteSpan found);

}  // namespace fse
