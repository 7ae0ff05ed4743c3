// The exFAT Volume Label directory entry (0x83) of the root (offsets from the entry's start,
// little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::exfat_label_entry {
inline constexpr std::uint8_t kType = 0x83;        // entry type, in use
inline constexpr std::size_t kCharacterCount = 1;  // 1: characters of the label, up to 11
inline constexpr std::size_t kVolumeLabel = 2;     // 22: eleven UTF-16 code units
inline constexpr std::size_t kMaxCharacters = 11;  // code units kVolumeLabel holds
inline constexpr std::size_t kCharSize = 2;        // bytes of one code unit
}  // namespace fse::exfat_label_entry
