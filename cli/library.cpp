/*
 * Wraps the loaded file-system library for the rest of the program. Library asks the loader for it
 * on every call and turns a failed load into a SourceError carrying the loader's message.
 * ErrorText and Drives are built on Library.
 */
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
  if (text.empty()) text = "Unknown error.";
  return text + " (code " + std::to_string(code) + ")";
}

std::vector<_DriveDescription> Drives() {
  const auto& library = Library();
  std::vector<char16> letters(32);
  // The 32 slots bound what is read. If the library reports more letters than that, the resize
  // clamps to 32, so the loop never reads past the buffer.
  const uint32_t count = library.GetDriveLetters(letters.data(), static_cast<uint32_t>(letters.size()));
  letters.resize(std::min<std::size_t>(count, letters.size()));
  std::vector<_DriveDescription> drives;
  for (const char16 letter : letters) {
    _DriveDescription description{};
    // A letter whose DescribeDrive returns 0 is left out, so the result can hold fewer drives than
    // letters.
    if (library.DescribeDrive(letter, &description) != 0) drives.push_back(description);
  }
  return drives;
}

}  // namespace cli
