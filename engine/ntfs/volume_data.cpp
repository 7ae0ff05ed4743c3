/*
 * Fills the volume data from the raw volume: the boot sector's geometry, the MFT's valid length,
 * and free clusters counted from the bitmap.
 */
#include "ntfs/volume_data.h"

#include <algorithm>
#include <bit>

#include "ntfs/mft_reader.h"

namespace fse {

int QueryNtfsVolumeData(RawVolumeHandle handle, NTFS_VOLUME_DATA_BUFFER& data) {
  data = {};
  if (handle == kInvalidVolumeHandle || handle == 0) return kErrorOpenVolume;
  std::vector<std::uint8_t> sector;
  // A boot-sector failure reports as an MFT open error; layout errors pass through as they are.
  if (!ReadBootSector(handle, sector) || !ParseNtfsBootSector(sector, data)) return kErrorOpenMft;
  MftLayout layout;
  if (const int code = layout.Load(handle, data); code != kErrorNone) return code;
  data.MftValidDataLength = layout.ValidDataLength();
  std::vector<std::uint8_t> bitmap;
  // If the bitmap cannot be read, FreeClusters keeps what the boot-sector parse left, and the call
  // still succeeds.
  if (ReadVolumeBitmap(handle, data, layout, bitmap) == kErrorNone) {
    std::int64_t used = 0;
    for (const std::uint8_t byte : bitmap) used += std::popcount(byte);
    // Bits past the last cluster are set on disk; they belong to no cluster.
    const std::int64_t padding = static_cast<std::int64_t>(bitmap.size()) * 8 - data.TotalClusters;
    for (std::int64_t bit = data.TotalClusters; bit < data.TotalClusters + padding; ++bit) {
      used -= (bitmap[static_cast<std::size_t>(bit / 8)] >> (bit % 8)) & 1;
    }
    // Clamped at zero.
    data.FreeClusters = std::max<std::int64_t>(0, data.TotalClusters - used);
  }
  return kErrorNone;
}

}  // namespace fse
