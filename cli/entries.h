// Finding entries on a scanned volume: enumerations through EnumSubItems, and paths on the volume
// ("\docs\a.txt", "docs/a.txt", "docs\a.txt:stream") resolved by walking the tree by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fsengine/fileSystemDLLHeader.h"
#include "volume.h"

namespace cli {

// An enumeration's entries and result; errorcode 10 when Ctrl-C stopped it.
struct Listing {
  std::vector<PItemData> entries;
  _EnumResult result{};
};
Listing Enumerate(const Volume& volume, _EnumOptions& options);

// A folder to enumerate: its identity as EnumSubItems takes it.
struct FolderRef {
  std::int64_t id = 0;
  std::int64_t idEx = -1;
  std::string path;  // as shown to the user
};

// The folder at that path; the root for an empty path. A first part "Unknown Files and Folders"
// names the entries that have no place in the tree. Throws SourceError when a part is not found.
FolderRef FindFolder(const Volume& volume, const std::string& path);

// The entries at that path (several when deleted versions share it), existing ones first, then by
// quality. A trailing ":name" picks an alternate data stream. Throws SourceError when there is none.
std::vector<PItemData> FindEntries(const Volume& volume, const std::string& path);

// The entry's path on the volume as listed: "E:\docs\a.txt", folders without a trailing separator
// ("E:\docs"), the root as "E:\"; the made-up name of an entry whose name is lost.
[[nodiscard]] std::string EntryPath(const _ItemData& entry);

// The entry's name as listed: "name" or "name:stream".
[[nodiscard]] std::string DisplayName(const _ItemData& entry);

// Fills what every listing needs: cbSize, no filters, any sequence number.
[[nodiscard]] _EnumOptions PlainOptions(const FolderRef& folder);

}  // namespace cli
