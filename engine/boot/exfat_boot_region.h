// The exFAT boot region: the boot sector, eight extended boot sectors, the OEM parameters, a reserved
// sector and the checksum sector (sectors 0-11), kept twice (the backup in sectors 12-23). The boot
// sector names the volume's geometry; the checksum sector repeats a checksum over the other eleven.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fsengine/le_reader.h"

namespace fse {

// Field offsets and sizes of the boot sector.
namespace exfat_boot {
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
}  // namespace exfat_boot

// The geometry of an exFAT volume. Byte offsets are from the volume's start; cluster 2 is the heap's first.
struct ExfatGeometry {
  std::uint32_t bytesPerSector = 0;
  std::uint32_t bytesPerCluster = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::int64_t volumeSectors = 0;
  std::int64_t fatOffsetSector = 0;
  std::int64_t fatSectors = 0;
  std::int64_t heapOffsetSector = 0;
  std::int64_t clusterCount = 0;
  std::uint32_t rootCluster = 0;
  std::uint32_t serialNumber = 0;
  std::uint8_t numberOfFats = 0;

  [[nodiscard]] std::int64_t ClusterEnd() const { return clusterCount + 2; }
  [[nodiscard]] bool IsValidCluster(std::int64_t cluster) const { return cluster >= 2 && cluster < ClusterEnd(); }
  [[nodiscard]] std::int64_t ClusterOffset(std::int64_t cluster) const {
    return (heapOffsetSector + (cluster - 2) * static_cast<std::int64_t>(sectorsPerCluster)) * bytesPerSector;
  }
  [[nodiscard]] std::int64_t ClustersFor(std::int64_t bytes) const {
    return bytes <= 0 ? 0 : (bytes - 1) / bytesPerCluster + 1;
  }
  // The cluster that holds a byte offset of the volume; below 2 in front of the heap.
  [[nodiscard]] std::int64_t ClusterOfOffset(std::int64_t offset) const {
    const std::int64_t heap = heapOffsetSector * bytesPerSector;
    return offset < heap ? 0 : (offset - heap) / bytesPerCluster + 2;
  }
  [[nodiscard]] std::uint64_t HeapBytes() const { return static_cast<std::uint64_t>(clusterCount) * bytesPerCluster; }
};

// Whether the sector names itself exFAT (its file-system name); the probes of the drive table ask this.
[[nodiscard]] bool HasExfatSignature(ByteSpan bootSector);

// The geometry of a boot sector, or nothing with the reason when it cannot describe an exFAT volume
// (sizes out of range, areas that overlap or lie outside the volume).
[[nodiscard]] std::optional<ExfatGeometry> ParseExfatBootSector(ByteSpan bootSector, std::string& why);

// The checksum of a boot region's first eleven sectors; the volume flags and the share in use are
// left out, as they change without the checksum being written again.
[[nodiscard]] std::uint32_t BootRegionChecksum(ByteSpan elevenSectors);

// Whether a whole boot region (twelve sectors of bytesPerSector) checks: signature, parsable geometry,
// and a checksum sector that repeats the checksum throughout.
[[nodiscard]] bool BootRegionChecks(ByteSpan region, std::uint32_t bytesPerSector);

}  // namespace fse
