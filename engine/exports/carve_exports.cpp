// The carving functions of the library: a carve is a volume of its own in the volume table, whose worker
// thread fills it while the caller goes on.
#include <algorithm>
#include <cctype>

#include "carve/carve_volume.h"
#include "exports/reader_factory.h"
#include "exports/volume_table.h"
#include "fsengine/fsengine_api.h"
#include "fsengine/wide_string.h"
#include "platform/drive_table.h"

namespace {

// Splits a semicolon-separated list into lower-cased extensions, dropping one leading dot and any
// empty items; for example, ".JPG;;png" gives "jpg" and "png". Lower-casing works byte by byte on
// UTF-8, so only ASCII letters change.
std::vector<std::string> Extensions(const char16* list) {
  std::vector<std::string> extensions;
  if (list == nullptr) return extensions;
  std::string text = fse::ToUtf8(list);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  std::size_t start = 0;
  // Using <= lets the item after the last semicolon be read: find returns npos, which is clamped
  // to the size, and then start passes the size and ends the loop.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    std::string extension = text.substr(start, end - start);
    if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
    if (!extension.empty()) extensions.push_back(extension);
    start = end + 1;
  }
  return extensions;
}

// The free clusters of the drive's file system, read by its own reader.
std::optional<std::vector<fse::ByteRange>> FreeSpaceOf(char16_t drive, int& code) {
  auto reader = fse::CreateVolumeReader(drive, code);
  if (reader == nullptr) return std::nullopt;
  // Opened without extended scan or undelete support, since only the free ranges are needed. A
  // corrupt-sector result still goes on to the ranges and is reported as no error.
  code = reader->OpenVolume(drive, false, false);
  if (code != fse::kErrorNone && code != fse::kErrorSectorCorrupt) return std::nullopt;
  code = fse::kErrorNone;
  return reader->FreeByteRanges();
}

fse::CarveVolume* CarveOf(const std::shared_ptr<fse::OpenedVolume>& opened) {
  // Null both for an unknown handle and for a volume that is not a carve.
  return opened == nullptr ? nullptr : dynamic_cast<fse::CarveVolume*>(opened->reader.get());
}

}  // namespace

FSE_EXPORT int32_t FSE_CALL StartCarve(uint32_t drive, const _CarveOptions* options, TOnProgressCallback callback,
                                       void* userData, VolumeID* volume) {
  // The handle is zeroed first, so every failure below leaves 0 in it.
  if (volume == nullptr) return fse::kErrorInvalidHandle;
  *volume = 0;
  try {
    const char16_t letter = fse::NormalizeDriveLetter(static_cast<char16_t>(drive & 0xFFFF));
    if (letter == 0 || !fse::DriveTable::Instance().Find(letter)) return fse::kErrorOpenVolume;
    fse::CarveSettings settings;
    if (options != nullptr) {
      settings.whole = (options->flags & FSE_CARVE_WHOLE) != 0;
      settings.keepUnvalidated = (options->flags & FSE_CARVE_KEEP_UNVALIDATED) != 0;
      // A negative minimum size counts as 0.
      settings.minSize = std::max<int64_t>(options->minSize, 0);
      settings.extensions = Extensions(options->extensions);
    }
    auto opened = std::make_unique<fse::OpenedVolume>();
    auto carve = std::make_unique<fse::CarveVolume>();
    // The folders field is read only when the caller's structure is large enough to hold it.
    if (options != nullptr && options->cbSize >= sizeof(_CarveOptions) && options->folders != nullptr) {
      if (auto folders = fse::CarveFolders::Parse(options->folders)) carve->SetFolders(std::move(*folders));
    }
    // The carve is handed a way to get the drive's free space and fills in the failure code
    // itself.
    const int code = carve->Start(
        letter, std::move(settings), [letter](int& failure) { return FreeSpaceOf(letter, failure); }, callback,
        userData);
    if (code != fse::kErrorNone) return code;
    // The carve enters the volume table only after it started; when Start fails, it is destroyed
    // on return.
    opened->reader = std::move(carve);
    *volume = fse::VolumeTable::Instance().Add(std::move(opened));
    return fse::kErrorNone;
  } catch (...) {
    return fse::kErrorInternal;
  }
}

FSE_EXPORT int32_t FSE_CALL WaitCarve(VolumeID volume, uint32_t timeoutMs) {
  try {
    fse::CarveVolume* carve = CarveOf(fse::VolumeTable::Instance().Find(volume));
    return carve == nullptr ? fse::kErrorInvalidHandle : carve->Wait(timeoutMs);
  } catch (...) {
    return fse::kErrorInternal;
  }
}

FSE_EXPORT void FSE_CALL StopCarve(VolumeID volume) {
  try {
    if (fse::CarveVolume* carve = CarveOf(fse::VolumeTable::Instance().Find(volume))) carve->Stop();
  } catch (...) {
    return;
  }
}
