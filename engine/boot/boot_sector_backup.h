// The copies volumes keep of their boot sector: FAT32 in a reserved sector (the boot sector names it,
// usually 6), NTFS in the sector behind the volume's last one, exFAT in a whole backup boot region
// (sectors 12-23). What tells a usable boot sector from a damaged one, and a copy from a stray sector.
#pragma once

#include <cstdint>
#include <vector>

#include "fsengine/le_reader.h"

namespace fse {

enum class BootKind : std::uint8_t { None, Fat, Ntfs, Exfat };

// The file system whose reader can take the sector as the volume's boot sector (a geometry it
// accepts); None when it fails the checks of all of them.
[[nodiscard]] BootKind UsableBootSectorKind(ByteSpan sector);

// The sectors where a FAT32 volume whose boot sector is damaged may keep its copy, to try in turn: the
// one the damaged sector still names when it names one, then the usual one.
[[nodiscard]] std::vector<std::int64_t> FatBackupBootSectors(ByteSpan damaged);

// Whether a sector is a FAT32 boot sector's copy: a usable FAT32 geometry that names itself the copy.
[[nodiscard]] bool IsFatBackupBootSector(ByteSpan sector, std::int64_t sectorNumber);

// Whether a sector read at byteOffset of a volume is its NTFS backup boot sector: a usable NTFS geometry
// whose sector count ends the volume right in front of it.
[[nodiscard]] bool IsNtfsBackupBootSector(ByteSpan sector, std::int64_t byteOffset);

}  // namespace fse
