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

class TFakeVolume {
 public:
  // Only one fake may live at a time: the library's functions are plain functions.
  explicit TFakeVolume(const std::filesystem::path& root);
  TFakeVolume(const TFakeVolume&) = delete;
  TFakeVolume& operator=(const TFakeVolume&) = delete;
  ~TFakeVolume();

  // Reports the entry at the relative path ("a/b") once more under another name, as NTFS does for
  // a name with a DOS alias.
  void AddAlias(const std::filesystem::path& relative, const std::u16string& alias);
  [[nodiscard]] const fse::FileSystemLibrary& Library() const { return FLibrary; }

  struct Node;

 private:
  void AddTree(const std::filesystem::path& folder, std::int64_t parentId);
  Node& AddNode(const std::u16string& name, std::int64_t parentId, bool isDirectory);

  std::vector<std::unique_ptr<Node>> FNodes;
  std::filesystem::path FRoot;
  fse::FileSystemLibrary FLibrary;
};

}  // namespace recyclertest
