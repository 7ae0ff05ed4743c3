// The exFAT boot region: the boot sector, eight extended boot sectors, the OEM parameters, a reserved
// sector and the checksum sector (sectors 0-11), kept twice (the backup in sectors 12-23). The boot
// sector names the volume's geometry; the checksum sector repeats a checksum over the other eleven.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "boot/exfat_boot_sector_layout.h"
#include "fsengine/le_reader.h"

namespace fse {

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
