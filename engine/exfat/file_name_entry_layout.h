// The exFAT File Name directory entry (0xC1): fifteen characters of the name, one to seventeen per set
// (offsets from the entry's start, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::exfat_name_entry {
inline constexpr std::uint8_t kType = 0xC1;        // entry type, in use (0x41 deleted)
inline constexpr std::size_t kFlags = 1;           // 1: general secondary flags, 0
inline constexpr std::size_t kFileName = 2;        // 30: fifteen UTF-16 code units of the name
inline constexpr std::size_t kUnitsPerEntry = 15;  // code units of kFileName
inline constexpr std::size_t kCharSize = 2;        // bytes of one code unit
}  // namespace fse::exfat_name_entry
