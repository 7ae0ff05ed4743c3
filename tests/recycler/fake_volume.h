// A stand-in for the loaded library over a folder tree: the root, EnumSubItems and the entries' read
// streams behave as the library's do for existing entries. It lets the through-the-volume source be
// tried without a scanned image, and adds what real volumes do that a folder does not (an entry
// reported a second time under its short name).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fsengine/filesystemDllLoader.h"

namespace recyclertest {

class FakeVolume {
 public:
  // Only one fake may live at a time: the library's functions are plain functions.
  explicit FakeVolume(const std::filesystem::path& root);
  FakeVolume(const FakeVolume&) = delete;
  FakeVolume& operator=(const FakeVolume&) = delete;
  ~FakeVolume();

  // Reports the entry at the relative path ("a/b") once more under another name, as NTFS does for
  // a name with a DOS alias.
  void AddAlias(const std::filesystem::path& relative, const std::u16string& alias);
  [[nodiscard]] const fse::FileSystemLibrary& Library() const { return library_; }

  struct Node;

 private:
  void AddTree(const std::filesystem::path& folder, std::int64_t parentId);
  Node& AddNode(const std::u16string& name, std::int64_t parentId, bool isDirectory);

  std::vector<std::unique_ptr<Node>> nodes_;
  std::filesystem::path root_;
  fse::FileSystemLibrary library_;
};

}  // namespace recyclertest
