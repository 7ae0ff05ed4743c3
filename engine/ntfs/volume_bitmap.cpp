/*
 * Reads a volume's cluster bitmap through a raw handle: boot sector, then MFT layout, then the
 * bitmap.
 */
#include "ntfs/mft_reader.h"
#include "ntfs/volume_data.h"

namespace fse {

int GetVolumeBitmap(RawVolumeHandle handle, std::vector<std::uint8_t>& bitmap) {
  bitmap.clear();
  // A zero handle is rejected like the invalid one.
  if (handle == kInvalidVolumeHandle || handle == 0) return kErrorBitmapNoHandle;
  NTFS_VOLUME_DATA_BUFFER data;
  std::vector<std::uint8_t> sector;
  // Boot-sector and layout failures both give the same failed code.
  if (!ReadBootSector(handle, sector) || !ParseNtfsBootSector(sector, data)) return kErrorBitmapFailed;
  MftLayout layout;
  if (layout.Load(handle, data) != kErrorNone) return kErrorBitmapFailed;
  return ReadVolumeBitmap(handle, data, layout, bitmap);
}

}  // namespace fse
