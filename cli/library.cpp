#include "library.h"

#include "arguments.h"
#include "fsengine/error_codes.h"
#include "text.h"

namespace cli {

const fse::FileSystemLibrary& Library() {
  std::string error;
  const fse::FileSystemLibrary* library = fse::LoadFileSystemLibrary(error);
  if (library == nullptr) throw SourceError(error);
  return *library;
}

std::string ErrorText(int code) {
  std::string text = Utf8(Library().ErrorText(code).c_str());
  // The library gives no text for these codes.
  if (text.empty()) {
    switch (code) {
      case fse::kErrorBitmapNoHandle: text = "No volume handle for the cluster bitmap."; break;
      case fse::kErrorBitmapFailed: text = "The cluster bitmap cannot be read."; break;
      case fse::kErrorCancelled: text = "Stopped on request."; break;
      case fse::kErrorParentNotFound: text = "Folder not found on the volume."; break;
      default: text = "Unknown error."; break;
    }
  }
  return text + " (code " + std::to_string(code) + ")";
}

std::vector<_DriveDescription> Drives() {
  const auto& library = Library();
  std::vector<char16> letters(32);
  const uint32_t count = library.GetDriveLetters(letters.data(), static_cast<uint32_t>(letters.size()));
  letters.resize(std::min<std::size_t>(count, letters.size()));
  std::vector<_DriveDescription> drives;
  for (const char16 letter : letters) {
    _DriveDescription description{};
    if (library.DescribeDrive(letter, &description) != 0) drives.push_back(description);
  }
  return drives;
}

}  // namespace cli
