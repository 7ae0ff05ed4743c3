// The stand-ins for the system's NTFS volume queries. They live with the NTFS reader: past the boot
// sector they need the MFT.
#pragma once

#include <cstdint>
#include <vector>

#include "boot/ntfs_boot_sector.h"
#include "platform/commonfs_funcs.h"

namespace fse {

// The volume-data query: the boot sector, then the MFT's valid data length and the free clusters from
// the volume itself. 0 on success, else an engine error code.
int QueryNtfsVolumeData(RawVolumeHandle handle, NTFS_VOLUME_DATA_BUFFER& data);

// The volume's cluster bitmap (bit n of byte n/8 = cluster n in use), read from the volume's own
// allocation file in chunks of at most 4096 bytes appended in order. 0, 6 (no handle) or 7 (failed).
int GetVolumeBitmap(RawVolumeHandle handle, std::vector<std::uint8_t>& bitmap);

}  // namespace fse
