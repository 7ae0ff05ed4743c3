// The exFAT File directory entry (0x85), first of an entry set: attributes and times (offsets from the
// entry's start, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::exfat_file_entry {
inline constexpr std::uint8_t kType = 0x85;            // entry type, in use (0x05 deleted)
inline constexpr std::size_t kSecondaryCount = 1;      // 1: entries that follow in the set, 2-18
inline constexpr std::size_t kSetChecksum = 2;         // 2: checksum over the set, these two bytes left out
inline constexpr std::size_t kFileAttributes = 4;      // 2: read-only, hidden, system, directory, archive
inline constexpr std::size_t kCreateTimestamp = 8;     // 4: DOS date (high half) and time (low half)
inline constexpr std::size_t kModifiedTimestamp = 12;  // 4: the same for the last change
inline constexpr std::size_t kAccessedTimestamp = 16;  // 4: the same for the last access
inline constexpr std::size_t kCreate10ms = 20;         // 1: 10 ms steps (0-199) on top of the create time
inline constexpr std::size_t kModified10ms = 21;       // 1: the same for the last change
inline constexpr std::size_t kCreateUtcOffset = 22;    // 1: bit 7 valid, bits 0-6 signed quarter hours
inline constexpr std::size_t kModifiedUtcOffset = 23;  // 1: the same for the last change
inline constexpr std::size_t kAccessedUtcOffset = 24;  // 1: the same for the last access
inline constexpr std::uint16_t kAttrDirectory = 0x10;  // the directory bit of the attributes
}  // namespace fse::exfat_file_entry
