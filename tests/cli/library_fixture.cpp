/*
 * Binds the file-system library and wraps what the tests do with it. LibraryDriveOf registers an
 * image once and caches its letter. OpenedVolume opens a volume by letter and closes it at scope
 * end, and Enumerate gathers every reported item through a callback.
 */
#include "library_fixture.h"

#include <map>

#include "fsengine/wide_string.h"

namespace clitest {
namespace {

// The callback appends each item pointer to the vector passed as user and returns 0 for every
// item.
FseBool FSE_CALL Collect(PItemData item, int64_t, int64_t, void* user) {
  static_cast<std::vector<PItemData>*>(user)->push_back(item);
  return 0;
}

}  // namespace

const fse::FileSystemLibrary& Lib() {
  std::string error;
  const fse::FileSystemLibrary* library = fse::LoadFileSystemLibrary(error);
  if (library == nullptr) {
    ADD_FAILURE() << error;
    // A test cannot go on without the library, so the program aborts after recording the failure.
    std::abort();
  }
  return *library;
}

char16 LibraryDriveOf(const std::filesystem::path& image) {
  // The map lives across calls: a second call for the same image returns the stored letter without
  // adding the image again. A failed add still stores the letter it got, 0 if none was written.
  static std::map<std::filesystem::path, char16> added;
  if (const auto it = added.find(image); it != added.end()) return it->second;
  char16 letter = 0;
  char16 error[256] = {};
  EXPECT_EQ(Lib().AddImageDrive(image.c_str(), 0, &letter, error, 256), 0) << Utf8(error);
  added[image] = letter;
  return letter;
}

OpenedVolume::OpenedVolume(char16 letter) {
  // handle_ starts at 0, and the destructor closes only a nonzero handle.
  Lib().OpenVolume(&result_, letter, &handle_, 0, 1, 0, nullptr, nullptr);
}

OpenedVolume::~OpenedVolume() {
  if (handle_ != 0) Lib().CloseVolume(handle_);
}

std::vector<PItemData> OpenedVolume::Enumerate(_EnumOptions& options, _EnumResult* result) const {
  std::vector<PItemData> entries;
  _EnumResult local{};
  // Without a caller's result, a local one takes the enumeration's result and is thrown away.
  Lib().EnumSubItems(result != nullptr ? result : &local, handle_, &options, &Collect, &entries);
  return entries;
}

_EnumOptions AllEntriesOf(std::int64_t parentId, std::int64_t parentIdEx) {
  _EnumOptions options = DefaultEnumOptions();
  options.lParentFolderID = parentId;
  options.lParentFolderIDEx = parentIdEx;
  return options;
}

std::string Utf8(const char16* text) {
  // Null gives an empty string.
  return text == nullptr ? std::string() : fse::ToUtf8(text);
}

}  // namespace clitest
