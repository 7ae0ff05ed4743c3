// The 32-byte short-name record of a FAT directory, which describes one file or folder (offsets from the
// record's start, little-endian).
#pragma once

#include <cstddef>

namespace fse::dir_record_layout {
inline constexpr std::size_t kName = 0;               // 8: name, space-padded; 0xE5 first marks a deleted record
inline constexpr std::size_t kExtension = 8;          // 3: extension, space-padded
inline constexpr std::size_t kAttributes = 11;        // 1: read-only, hidden, system, label, directory, archive
inline constexpr std::size_t kCaseFlags = 12;         // 1: 0x08 name in lower case, 0x10 extension in lower case
inline constexpr std::size_t kCreateTenMs = 13;       // 1: 10 ms steps (0-199) on top of the creation time
inline constexpr std::size_t kCreateTime = 14;        // 2: DOS time of creation
inline constexpr std::size_t kCreateDate = 16;        // 2: DOS date of creation
inline constexpr std::size_t kAccessDate = 18;        // 2: DOS date of the last access
inline constexpr std::size_t kFirstClusterHigh = 20;  // 2: high 16 bits of the first cluster (FAT32)
inline constexpr std::size_t kWriteTime = 22;         // 2: DOS time of the last write
inline constexpr std::size_t kWriteDate = 24;         // 2: DOS date of the last write
inline constexpr std::size_t kFirstClusterLow = 26;   // 2: low 16 bits of the first cluster
inline constexpr std::size_t kFileSize = 28;          // 4: bytes of the file; 0 for folders
inline constexpr std::size_t kSize = 32;              // bytes of one record
inline constexpr std::size_t kNameSize = 8;           // bytes of the name
inline constexpr std::size_t kExtensionSize = 3;      // bytes of the extension
}  // namespace fse::dir_record_layout
