// The Sleuth Kit's listing of a volume as a body file (`fls -r -m`), read into lines by name, without the
// entries it makes up itself (its $FILE_NAME duplicates, orphan folder, MBR and FAT copies, label entry).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testsupport {

std::vector<std::string> SplitFields(const std::string& text, char separator);

// Body-file lines by name without the drive ("/docs/a.txt (deleted)"); a name can stand for several entries (versions,
// links). ours: lines our program wrote, whose names are turned from '\' to '/'.
using BodyLines = std::multimap<std::string, std::vector<std::string>>;
BodyLines ParseBodyFile(const std::string& text, bool ours);

// Body-file field numbers.
inline constexpr std::size_t kBodyName = 1;
inline constexpr std::size_t kBodyAddress = 2;
inline constexpr std::size_t kBodyMode = 3;
inline constexpr std::size_t kBodySize = 6;

}  // namespace testsupport
