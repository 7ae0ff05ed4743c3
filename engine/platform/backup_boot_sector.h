// Finding the copy of a damaged boot sector on a volume: where each file system keeps it, read from the
// source the volume lies in.
#pragma once

#include <cstdint>
#include <optional>

#include "boot/boot_sector_backup.h"
#include "source/image_source.h"

namespace fse {

struct BackupBootSector {
  BootKind kind = BootKind::None;
  std::int64_t offset = 0;  // byte in the volume
  std::uint32_t bytesPerSector = 512;
};

// Whether the first sector of a disk holds a partition table (MBR or a GPT's protective MBR) rather than
// a damaged boot sector.
[[nodiscard]] bool HoldsPartitionTable(ByteSpan sector);

// The copy of the boot sector of the volume at offset with length (0: to the end of the source), for a
// volume whose first sector (first, as the caller read it) fails the checks: the FAT32 copy the damaged
// sector names or sector 6, the exFAT backup region that checks, or an NTFS backup sector at the volume's
// end (searched backwards from the end when the volume's window is longer than the volume). Nothing when
// none is there.
[[nodiscard]] std::optional<BackupBootSector> FindBackupBootSector(ImageSource& source, std::int64_t offset,
                                                                   std::int64_t length, ByteSpan first);

}  // namespace fse
