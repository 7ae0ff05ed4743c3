/*
 * Checks the drive against the drive table, then tries the NTFS, FAT and exFAT tests in that order
 * and returns the first matching reader. When none matches, it opens the raw volume once, only to
 * tell an unreadable drive from an unsupported file system.
 */
#include "exports/reader_factory.h"

#include "exfat/exfat_volume.h"
#include "fat/fat_volume.h"
#include "ntfs/ntfs_volume.h"
#include "platform/drive_table.h"

namespace fse {

std::unique_ptr<TCommonVolume> CreateVolumeReader(char16_t drive, int& code) {
  code = kErrorNone;
  if (!DriveTable::Instance().Find(drive)) {
    code = kErrorOpenVolume;
    return nullptr;
  }
  if (IsNTFSVolume(drive)) return std::make_unique<TNTFSVolume>();
  if (IsFATVolume(drive)) return std::make_unique<TFATVolume>();
  if (IsExfatVolume(drive)) return std::make_unique<ExfatVolume>();
  RawVolumeHandle probe = kInvalidVolumeHandle;
  code = OpenVolumeHandle(probe, drive) == kErrorNone ? kErrorUnsupportedFileSystem : kErrorOpenVolume;
  CloseVolumeHandle(probe);
  return nullptr;
}

}  // namespace fse
