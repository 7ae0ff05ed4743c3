// The value of a $FILE_NAME attribute (type 0x30): one name of the file in one folder (offsets from the
// value's start, little-endian).
#pragma once

#include <cstddef>

namespace fse::file_name_layout {
inline constexpr std::size_t kParentReference = 0x00;   // 8: the folder: 48-bit record number, 16-bit sequence
inline constexpr std::size_t kCreationTime = 0x08;      // 8: FILETIME, UTC
inline constexpr std::size_t kModificationTime = 0x10;  // 8: FILETIME of the last write
inline constexpr std::size_t kMftChangeTime = 0x18;     // 8: FILETIME of the record's last change (not read)
inline constexpr std::size_t kAccessTime = 0x20;        // 8: FILETIME of the last read
inline constexpr std::size_t kFileFlags = 0x38;         // 4: attribute flags; 0x10000000 a folder
inline constexpr std::size_t kNameLength = 0x40;        // 1: UTF-16 characters of the name
inline constexpr std::size_t kNameSpace = 0x41;         // 1: 0 POSIX, 1 Win32, 2 DOS, 3 Win32 and DOS
inline constexpr std::size_t kName = 0x42;              // 2 per character: the name, UTF-16LE
inline constexpr std::size_t kNameCharSize = 2;         // bytes of one character of the name
}  // namespace fse::file_name_layout
