// The exFAT Allocation Bitmap directory entry (0x81) of the root: where the bitmap lies (offsets from the
// entry's start, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::exfat_bitmap_entry {
inline constexpr std::uint8_t kType = 0x81;       // entry type, in use
inline constexpr std::size_t kBitmapFlags = 1;    // 1: bit 0 = which of two FATs this bitmap serves
inline constexpr std::size_t kFirstCluster = 20;  // 4: the bitmap's first cluster
inline constexpr std::size_t kDataLength = 24;    // 8: the bitmap's size in bytes
}  // namespace fse::exfat_bitmap_entry
