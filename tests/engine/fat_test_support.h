// Shared by the FAT tests: opening an image with the FAT reader and listing what it found.
// The boundary records are packed: the tests read their wider fields by value (+item->lEntryID), since
// the assertion macros bind references, which a misaligned field cannot give.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fat/fat_volume.h"
#include "fsengine/wide_string.h"
#include "platform/drive_table.h"
#include "support/enumeration.h"
#include "support/test_images.h"

namespace fattest {

// Opens and scans the image, then gives its drive letter back: the volume reads through its own handle,
// and a test run opens more images than there are letters.
inline std::unique_ptr<fse::TFATVolume> OpenImage(const std::filesystem::path& image, bool deep = false) {
  auto volume = std::make_unique<fse::TFATVolume>();
  const char16_t letter = testsupport::DriveLetterFor(image);
  EXPECT_EQ(volume->OpenVolume(letter, deep, true), 0) << image;
  fse::DriveTable::Instance().Remove(letter);
  return volume;
}

inline _EnumOptions Options(std::int64_t parentId, std::int64_t parentIdEx, bool recurse,
                            std::uint8_t types = FSE_SET_BIT(et_deleted) | FSE_SET_BIT(et_nondeleted)) {
  _EnumOptions o = DefaultEnumOptions();
  o.eEnumType = types;
  o.lParentFolderID = parentId;
  o.lParentFolderIDEx = parentIdEx;
  o.bRecurseFolders = recurse ? 1 : 0;
  return o;
}

using testsupport::Enumerate;

// Everything below the root that the normal walk found, recursively.
inline std::vector<PItemData> ListTree(fse::TFATVolume& volume) {
  const PItemData root = volume.RootEntry();
  return Enumerate(volume, Options(root->lEntryID, root->lEntryIDEx, true));
}

inline std::string Utf8(const char16* text) {
  return text == nullptr ? std::string() : fse::ToUtf8(text);
}

// "E:\a\b.txt" -> "a/b.txt"
inline std::string RelativePath(const PItemData item) {
  std::string path = Utf8(item->strFullPath);
  const std::size_t root = path.find(":\\");
  if (root != std::string::npos) path = path.substr(root + 2);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// Case is ignored, as on the volume.
inline PItemData FindByPath(const std::vector<PItemData>& items, const std::string& relative) {
  for (const PItemData item : items) {
    if (fse::EqualsIgnoreCase(fse::ToUtf16(RelativePath(item)), fse::ToUtf16(relative))) return item;
  }
  return nullptr;
}

}  // namespace fattest
