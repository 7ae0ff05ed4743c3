// The file-system library as retrievo-cli uses it: bound through the programs' binding, with the
// drive table and error texts in this program's terms.
#pragma once

#include <string>
#include <vector>

#include "fsengine/filesystemDllLoader.h"

namespace cli {

// The bound library; throws SourceError (saying which file or function is missing) when it cannot be loaded.
const fse::FileSystemLibrary& Library();

// "Error opening volume. (code 1)", or "error code 20" for codes without a text.
[[nodiscard]] std::string ErrorText(int code);

// Every drive of the table, described.
[[nodiscard]] std::vector<_DriveDescription> Drives();

}  // namespace cli
