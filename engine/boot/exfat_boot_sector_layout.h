// The exFAT boot sector: the volume's geometry (offsets from the sector's start, little-endian).
#pragma once

#include <cstddef>

namespace fse::exfat_boot {
inline constexpr std::size_t kJumpBoot = 0;                  // 3: jump instruction
inline constexpr std::size_t kFileSystemName = 3;            // 8: "EXFAT   "
inline constexpr std::size_t kMustBeZero = 11;               // 53: zero where a FAT BPB would stand
inline constexpr std::size_t kPartitionOffset = 64;          // 8: sectors from the disk's start (informative)
inline constexpr std::size_t kVolumeLength = 72;             // 8: sectors of the volume
inline constexpr std::size_t kFatOffset = 80;                // 4: first sector of the first FAT
inline constexpr std::size_t kFatLength = 84;                // 4: sectors of each FAT
inline constexpr std::size_t kClusterHeapOffset = 88;        // 4: sector of cluster 2
inline constexpr std::size_t kClusterCount = 92;             // 4: clusters in the heap
inline constexpr std::size_t kFirstClusterOfRoot = 96;       // 4: first cluster of the root directory
inline constexpr std::size_t kVolumeSerialNumber = 100;      // 4: serial number
inline constexpr std::size_t kFileSystemRevision = 104;      // 2: minor, major
inline constexpr std::size_t kVolumeFlags = 106;             // 2: active FAT, dirty, media failure (not checksummed)
inline constexpr std::size_t kBytesPerSectorShift = 108;     // 1: log2 of the sector size, 9-12
inline constexpr std::size_t kSectorsPerClusterShift = 109;  // 1: log2 of sectors per cluster, up to 25 - the above
inline constexpr std::size_t kNumberOfFats = 110;            // 1: 1, or 2 with TexFAT
inline constexpr std::size_t kDriveSelect = 111;             // 1: INT 13h drive number
inline constexpr std::size_t kPercentInUse = 112;            // 1: share of clusters in use (not checksummed)
inline constexpr std::size_t kBootSignature = 510;           // 2: 0xAA55
inline constexpr std::size_t kMinimumSize = 512;             // the boot sector's fields end here
inline constexpr std::size_t kRegionSectors = 12;            // sectors of one boot region
inline constexpr std::size_t kChecksumSector = 11;           // the region's checksum sector
inline constexpr std::size_t kBackupRegionSector = 12;       // first sector of the backup region
inline constexpr std::size_t kFileSystemNameSize = 8;        // bytes of the file-system name
}  // namespace fse::exfat_boot
