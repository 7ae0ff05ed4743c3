#include "platform/commonfs_funcs.h"

namespace fse {

// Interim until the NTFS reader reads $Bitmap through its data runs.
int GetVolumeBitmap(TVolumeHandle handle, std::vector<std::uint8_t>& bitmap) {
  bitmap.clear();
  if (handle == kInvalidVolumeHandle) return kErrorBitmapNoHandle;
  return kErrorBitmapFailed;
}

}  // namespace fse
