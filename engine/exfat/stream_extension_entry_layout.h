// The exFAT Stream Extension directory entry (0xC0), second of an entry set: where the data lies and
// how long it is (offsets from the entry's start, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::exfat_stream_entry {
inline constexpr std::uint8_t kType = 0xC0;         // entry type, in use (0x40 deleted)
inline constexpr std::size_t kFlags = 1;            // 1: bit 0 allocation possible, bit 1 NoFatChain
inline constexpr std::size_t kNameLength = 3;       // 1: characters of the name, 1-255
inline constexpr std::size_t kNameHash = 4;         // 2: hash of the up-cased name
inline constexpr std::size_t kValidDataLength = 8;  // 8: bytes written; the rest reads as zeros
inline constexpr std::size_t kFirstCluster = 20;    // 4: first cluster of the data, 0 when none
inline constexpr std::size_t kDataLength = 24;      // 8: bytes allocated to the data
inline constexpr std::uint8_t kNoFatChain = 0x02;   // the data lies contiguously; the FAT is not used
}  // namespace fse::exfat_stream_entry
