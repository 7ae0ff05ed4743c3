// The Sleuth Kit's body-file format (3.x), so that `mactime` can make a timeline of what was listed:
// MD5|name|inode|mode_as_string|UID|GID|size|atime|mtime|ctime|crtime, times in seconds since 1970 UTC.
#pragma once

#include <string>

#include "fsengine/fsengine_api.h"

namespace cli {

// The entry's address as The Sleuth Kit's tools take it (istat, icat): "69-128-2" (MFT record, attribute
// type and id) on NTFS, "1292" on FAT; empty when the library gives none.
[[nodiscard]] std::string AddressText(const _EntryDetails& details);

// One line without its line end. The name is the path on the volume (":stream" for an alternate
// data stream), " (deleted)" added for a deleted entry, as the peers write it. On NTFS the type of a
// deleted entry's name is unknown ("-/r"): its folder's index no longer holds it.
[[nodiscard]] std::string BodyFileLine(const _ItemData& entry, const _EntryDetails& details, bool ntfs);

}  // namespace cli
