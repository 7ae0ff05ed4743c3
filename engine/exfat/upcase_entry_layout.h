// The exFAT Up-case Table directory entry (0x82) of the root: where the table lies (offsets from the
// entry's start, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::exfat_upcase_entry {
inline constexpr std::uint8_t kType = 0x82;       // entry type, in use
inline constexpr std::size_t kTableChecksum = 4;  // 4: checksum of the table's bytes
inline constexpr std::size_t kFirstCluster = 20;  // 4: the table's first cluster
inline constexpr std::size_t kDataLength = 24;    // 8: the table's size in bytes
}  // namespace fse::exfat_upcase_entry
