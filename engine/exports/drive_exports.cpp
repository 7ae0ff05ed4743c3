// Error texts and the drive table, as the programs see them through the library.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

#include "common/common_volume.h"
#include "drive/DriveInfos.h"
#include "exports/text_buffer.h"
#include "fsengine/fsengine_api.h"
#include "fsengine/wide_string.h"
#include "platform/drive_table.h"
#include "platform/path_on_drive.h"

namespace {

using fse::CopyText;

// The description's text fields sit at odd offsets of the packed record: only written byte-wise.
#define COPY_DESCRIPTION_TEXT(utf8, description, field)                                                      \
  CopyText(fse::ToUtf16(utf8), reinterpret_cast<char*>(&(description)) + offsetof(_DriveDescription, field), \
           sizeof(_DriveDescription::field) / sizeof(char16))

std::uint8_t IconKindOf(fse::DriveIconKind kind) {
  return static_cast<std::uint8_t>(kind);
}

// A file's size in bytes, 0 when it cannot be told.
std::int64_t FileBytes(const std::string& path) {
  // A path that stat cannot read gives 0.
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

// The number in a sysfs attribute file, -1 when there is none.
std::int64_t SysfsNumber(const std::string& path) {
  std::ifstream in(path);
  std::int64_t value = -1;
  // A missing file or one that holds no number gives -1.
  return in >> value ? value : -1;
}

// Where the volume lies on its disk: a partition of a disk image by the partition table, a partition
// device by the kernel's record of it (in 512-byte units whatever the sector size), else all of it.
void PlaceOnDisk(const fse::DriveSource& source, _DriveDescription& description) {
  // For an image, an unknown length becomes the rest of the image file after the offset, and never
  // less than 0.
  if (source.isImage) {
    description.partitionOffset = source.offset;
    description.partitionLength =
        source.length > 0 ? source.length : std::max<std::int64_t>(0, FileBytes(source.path) - source.offset);
    return;
  }
  struct stat info {};
  // A path that is not a block device leaves both partition fields at the zeros Describe set.
  if (stat(source.path.c_str(), &info) != 0 || !S_ISBLK(info.st_mode)) return;
  const std::string sysfs =
      "/sys/dev/block/" + std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev)) + "/";
  const std::int64_t start = SysfsNumber(sysfs + "start");
  const std::int64_t sectors = SysfsNumber(sysfs + "size");
  // Sysfs counts in 512-byte units; for example, start 2048 gives offset 1048576. Without a start
  // file (-1) the offset is 0, and without a size the source's byte size is used.
  description.partitionOffset = start > 0 ? start * 512 : 0;
  description.partitionLength = sectors > 0 ? sectors * 512 : source.sizeBytes;
}

void Describe(const fse::DriveSource& source, _DriveDescription& description) {
  const fse::TDriveInfo info(source.letter);
  // The reset comes first, so fields that are not set, and the unused ends of the text fields,
  // read as zeros.
  description = {};
  description.letter = source.letter;
  description.driveType = info.DriveType();
  description.iconKind = IconKindOf(info.DriveIcon());
  description.fileSystem = info.DriveFileSystem();
  COPY_DESCRIPTION_TEXT(info.DriveFileSystemString(), description, fileSystemName);
  COPY_DESCRIPTION_TEXT(info.DriveLabel(), description, displayName);
  COPY_DESCRIPTION_TEXT(source.path, description, sourcePath);
  COPY_DESCRIPTION_TEXT(source.mountPoint, description, mountPoint);
  description.totalBytes = info.TotalSizeBytes();
  description.freeBytes = info.TotalFreeBytes();
  description.bytesPerCluster = info.BytesPerCluster();
  description.sectorsPerCluster = info.SectorsPerCluster();
  description.deviceType = info.DeviceType();
  description.deviceNumber = info.DeviceNumber();
  description.partitionNumber = info.PartitionNumber();
  description.isImage = source.isImage;
  // Placement runs last because it decides the partition fields alone.
  PlaceOnDisk(source, description);
}

}  // namespace

FSE_EXPORT void FSE_CALL GetErrorText(int32_t code, char16* text, uint32_t capacity) {
  try {
    // On an exception the caller still gets an empty string.
    CopyText(fse::TCommonVolume::ErrorToString(code), text, capacity);
  } catch (...) {
    CopyText(u"", text, capacity);
  }
}

FSE_EXPORT int32_t FSE_CALL AddImageDrive(const char* path, char16 letter, char16* assigned, char16* errorText,
                                          uint32_t capacity) {
  // The error text is cleared up front, so a success leaves it empty.
  CopyText(u"", errorText, capacity);
  try {
    if (path == nullptr || path[0] == 0) {
      CopyText(u"no image path was given", errorText, capacity);
      return fse::kErrorOpenVolume;
    }
    std::string error;
    const auto added = fse::DriveTable::Instance().AddImage(path, letter, error);
    if (!added) {
      CopyText(fse::ToUtf16(error), errorText, capacity);
      return fse::kErrorOpenVolume;
    }
    // The letter the drive table really gave is returned, and only when the caller passed
    // somewhere to put it.
    if (assigned != nullptr) *assigned = *added;
    return fse::kErrorNone;
  } catch (...) {
    CopyText(u"internal error of the file-system library", errorText, capacity);
    // Any exception is reported as an open failure with a fixed text.
    return fse::kErrorOpenVolume;
  }
}

FSE_EXPORT int32_t FSE_CALL SearchLostVolumes(char16 letter) {
  try {
    // An empty result from the drive table and an exception both give -1.
    return fse::DriveTable::Instance().AddLostVolumes(letter).value_or(-1);
  } catch (...) {
    return -1;
  }
}

FSE_EXPORT uint32_t FSE_CALL GetDriveLetters(char16* letters, uint32_t capacity) {
  try {
    const auto drives = fse::DriveTable::Instance().List();
    // Copies at most capacity letters but returns the full count, so a caller can tell that its
    // buffer was short.
    for (std::size_t i = 0; letters != nullptr && i < drives.size() && i < capacity; ++i) letters[i] = drives[i].letter;
    return static_cast<uint32_t>(drives.size());
  } catch (...) {
    return 0;
  }
}

FSE_EXPORT FseBool FSE_CALL DescribeDrive(char16 letter, _DriveDescription* description) {
  try {
    const auto source = fse::DriveTable::Instance().Find(letter);
    // An unknown letter or a null description gives 0 and writes nothing.
    if (!source || description == nullptr) return 0;
    Describe(*source, *description);
    return 1;
  } catch (...) {
    return 0;
  }
}

FSE_EXPORT FseBool FSE_CALL IsPathOnDrive(const char* path, char16 letter) {
  try {
    const auto source = fse::DriveTable::Instance().Find(letter);
    // A null path is not on any drive.
    return path != nullptr && source && fse::IsPathOnDriveSource(path, *source);
  } catch (...) {
    return 0;
  }
}
