// Error texts and the drive table, as the programs see them through the library.
#include <algorithm>
#include <string>
#include <string_view>

#include "common/common_volume.h"
#include "drive/DriveInfos.h"
#include "fsengine/fsengine_api.h"
#include "fsengine/wide_string.h"
#include "platform/drive_table.h"
#include "platform/path_on_drive.h"

namespace {

// Copies text into a fixed buffer of capacity characters, cut when longer, always terminated.
void CopyText(std::u16string_view text, char16* out, std::size_t capacity) {
  if (out == nullptr || capacity == 0) return;
  const std::size_t count = std::min(text.size(), capacity - 1);
  std::copy_n(text.data(), count, out);
  out[count] = 0;
}

template <std::size_t N>
void CopyText(std::string_view utf8, char16 (&out)[N]) {
  CopyText(fse::ToUtf16(utf8), out, N);
}

std::uint8_t IconKindOf(fse::DriveIconKind kind) {
  return static_cast<std::uint8_t>(kind);
}

void Describe(const fse::DriveSource& source, _DriveDescription& description) {
  const fse::TDriveInfo info(source.letter);
  description = {};
  description.letter = source.letter;
  description.driveType = info.DriveType();
  description.iconKind = IconKindOf(info.DriveIcon());
  description.fileSystem = info.DriveFileSystem();
  CopyText(info.DriveFileSystemString(), description.fileSystemName);
  CopyText(info.DriveLabel(), description.displayName);
  CopyText(source.path, description.sourcePath);
  CopyText(source.mountPoint, description.mountPoint);
  description.totalBytes = info.TotalSizeBytes();
  description.freeBytes = info.TotalFreeBytes();
  description.bytesPerCluster = info.BytesPerCluster();
  description.sectorsPerCluster = info.SectorsPerCluster();
  description.deviceType = info.DeviceType();
  description.deviceNumber = info.DeviceNumber();
  description.partitionNumber = info.PartitionNumber();
  description.isImage = source.isImage;
}

}  // namespace

FSE_EXPORT void FSE_CALL GetErrorText(int32_t code, char16* text, uint32_t capacity) {
  try {
    CopyText(fse::TCommonVolume::ErrorToString(code), text, capacity);
  } catch (...) {
    CopyText(u"", text, capacity);
  }
}

FSE_EXPORT int32_t FSE_CALL AddImageDrive(const char* path, char16 letter, char16* assigned, char16* errorText,
                                          uint32_t capacity) {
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
    if (assigned != nullptr) *assigned = *added;
    return fse::kErrorNone;
  } catch (...) {
    CopyText(u"internal error of the file-system library", errorText, capacity);
    return fse::kErrorOpenVolume;
  }
}

FSE_EXPORT uint32_t FSE_CALL GetDriveLetters(char16* letters, uint32_t capacity) {
  try {
    const auto drives = fse::DriveTable::Instance().List();
    for (std::size_t i = 0; letters != nullptr && i < drives.size() && i < capacity; ++i) letters[i] = drives[i].letter;
    return static_cast<uint32_t>(drives.size());
  } catch (...) {
    return 0;
  }
}

FSE_EXPORT FseBool FSE_CALL DescribeDrive(char16 letter, _DriveDescription* description) {
  try {
    const auto source = fse::DriveTable::Instance().Find(letter);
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
    return path != nullptr && source && fse::IsPathOnDriveSource(path, *source);
  } catch (...) {
    return 0;
  }
}
