// The value of a $STANDARD_INFORMATION attribute (type 0x10): the times and flags Windows shows (offsets
// from the value's start, little-endian).
#pragma once

#include <cstddef>

namespace fse::standard_information_layout {
inline constexpr std::size_t kCreationTime = 0x00;      // 8: FILETIME, UTC
inline constexpr std::size_t kModificationTime = 0x08;  // 8: FILETIME of the last write
inline constexpr std::size_t kMftChangeTime = 0x10;     // 8: FILETIME of the record's last change
inline constexpr std::size_t kAccessTime = 0x18;        // 8: FILETIME of the last read
inline constexpr std::size_t kFileFlags = 0x20;         // 4: read-only, hidden, system, archive, ...
inline constexpr std::size_t kUsedSize = 0x24;          // the fields above end here (NTFS 1.x stops there too)
}  // namespace fse::standard_information_layout
