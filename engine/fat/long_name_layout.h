// A long-name part of a FAT directory: 13 UTF-16 characters of a long name, stored in front of the
// short-name record it belongs to, last part first (offsets from the part's start, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::long_name_layout {
inline constexpr std::size_t kSequence = 0;       // 1: part number from 1 (bits 0-4); 0x40 marks the last part
inline constexpr std::size_t kName1 = 1;          // 10: characters 1-5
inline constexpr std::size_t kAttributes = 11;    // 1: always 0x0F, which tells a part from a short record
inline constexpr std::size_t kType = 12;          // 1: always 0
inline constexpr std::size_t kChecksum = 13;      // 1: checksum of the short name the part belongs to (not read)
inline constexpr std::size_t kName2 = 14;         // 12: characters 6-11
inline constexpr std::size_t kFirstCluster = 26;  // 2: always 0
inline constexpr std::size_t kName3 = 28;         // 4: characters 12-13
inline constexpr std::size_t kName1Chars = 5;     // characters in kName1
inline constexpr std::size_t kName2Chars = 6;     // characters in kName2
inline constexpr std::size_t kName3Chars = 2;     // characters in kName3
inline constexpr std::size_t kCharsPerPart = kName1Chars + kName2Chars + kName3Chars;
inline constexpr std::size_t kCharSize = 2;        // bytes of one UTF-16 character
inline constexpr std::uint8_t kLastPart = 0x40;    // sequence bit of the part that holds the name's end
inline constexpr std::uint8_t kPartNumber = 0x1F;  // sequence bits that number the part
}  // namespace fse::long_name_layout
