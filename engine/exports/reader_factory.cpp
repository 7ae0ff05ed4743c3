#include "exports/reader_factory.h"

#if __has_include("fat/fat_volume.h")
#include "fat/fat_volume.h"
#define FSE_HAVE_FAT_READER 1
#endif
#if __has_include("ntfs/ntfs_volume.h")
#include "ntfs/ntfs_volume.h"
#define FSE_HAVE_NTFS_READER 1
#endif
#include "platform/drive_table.h"

namespace fse {

std::unique_ptr<TCommonVolume> CreateVolumeReader(char16_t drive, int& code) {
  code = kErrorNone;
  if (!DriveTable::Instance().Find(drive)) {
    code = kErrorOpenVolume;
    return nullptr;
  }
#ifdef FSE_HAVE_NTFS_READER
  if (IsNTFSVolume(drive)) return std::make_unique<TNTFSVolume>();
#endif
#ifdef FSE_HAVE_FAT_READER
  if (IsFATVolume(drive)) return std::make_unique<TFATVolume>();
#endif
  TVolumeHandle probe = kInvalidVolumeHandle;
  code = OpenVolumeHandle(probe, drive) == kErrorNone ? kErrorUnsupportedFileSystem : kErrorOpenVolume;
  CloseVolumeHandle(probe);
  return nullptr;
}

}  // namespace fse
