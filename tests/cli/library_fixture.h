// The file-system library as the programs bind it, and what the tests need around it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fsengine/filesystemDllLoader.h"

namespace clitest {

// The library bound by its name, as the programs load it (the test program sits beside it).
const fse::FileSystemLibrary& Lib();

// Adds the image to the library's drive table (once) and returns its letter.
char16 LibraryDriveOf(const std::filesystem::path& image);

// An open volume of the library, closed at the end of the test.
class OpenedVolume {
 public:
  explicit OpenedVolume(char16 letter);
  OpenedVolume(const OpenedVolume&) = delete;
  OpenedVolume& operator=(const OpenedVolume&) = delete;
  ~OpenedVolume();

  [[nodiscard]] VolumeID Handle() const { return handle_; }
  [[nodiscard]] const _EnumResult& Result() const { return result_; }
  // Every entry an enumeration with these options reports.
  std::vector<PItemData> Enumerate(_EnumOptions& options, _EnumResult* result = nullptr) const;

 private:
  VolumeID handle_ = 0;
  _EnumResult result_{};
};

// Options with no filter for the folder.
_EnumOptions AllEntriesOf(std::int64_t parentId, std::int64_t parentIdEx);

std::string Utf8(const char16* text);

}  // namespace clitest
