// The Sleuth Kit's body-file format (3.x), so that `mactime` can make a timeline of what was listed:
// MD5|name|inode|mode_as_string|UID|GID|size|atime|mtime|ctime|crtime, times in seconds since 1970 UTC.
#pragma once

#include <string>

#include "fsengine/fileSystemDLLHeader.h"

namespace cli {

// One line without its line end. The name is the path on the volume (":stream" for an alternate
// data stream), " (deleted)" added for a deleted entry, as the peers write it.
[[nodiscard]] std::string BodyFileLine(const _ItemData& entry);

}  // namespace cli
