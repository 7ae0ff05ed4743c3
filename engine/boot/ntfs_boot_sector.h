// NTFS volume figures: what the boot sector gives, completed from the MFT by the NTFS reader.
#pragma once

#include <cstdint>

#include "fsengine/le_reader.h"

namespace fse {

// The volume data the NTFS reader works with, in the order of the system's volume-data record.
struct NTFS_VOLUME_DATA_BUFFER {
  std::int64_t VolumeSerialNumber = 0;
  std::int64_t NumberSectors = 0;
  std::int64_t TotalClusters = 0;
  std::int64_t FreeClusters = 0;
  std::int64_t TotalReserved = 0;
  std::uint32_t BytesPerSector = 0;
  std::uint32_t BytesPerCluster = 0;
  std::uint32_t BytesPerFileRecordSegment = 0;
  std::uint32_t ClustersPerFileRecordSegment = 0;
  std::int64_t MftValidDataLength = 0;
  std::int64_t MftStartLcn = 0;
  std::int64_t Mft2StartLcn = 0;
  std::int64_t MftZoneStart = 0;
  std::int64_t MftZoneEnd = 0;
};

// The OEM name "NTFS    " at offset 3: what names a volume NTFS before its figures are checked.
[[nodiscard]] bool HasNtfsSignature(ByteSpan bootSector);

// Fills the boot-sector figures; false when the sector is no plausible NTFS boot sector.
[[nodiscard]] bool ParseNtfsBootSector(ByteSpan bootSector, NTFS_VOLUME_DATA_BUFFER& data);

}  // namespace fse
