// The VHD footer (the file's last sector; a dynamic disk keeps a copy at the start) and the dynamic
// disk header it points to. Big-endian, offsets from the structure's start.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::vhd_footer_layout {
inline constexpr std::size_t kCookie = 0;        // 8: "conectix"
inline constexpr std::size_t kDataOffset = 16;   // 8: file offset of the dynamic disk header
inline constexpr std::size_t kCurrentSize = 48;  // 8: bytes of the disk
inline constexpr std::size_t kDiskType = 60;     // 4: 2 fixed, 3 dynamic, 4 differencing
inline constexpr std::size_t kSize = 512;        // bytes of the footer
inline constexpr std::uint32_t kFixedDisk = 2;
inline constexpr std::uint32_t kDynamicDisk = 3;
}  // namespace fse::vhd_footer_layout

namespace fse::vhd_dynamic_header_layout {
inline constexpr std::size_t kCookie = 0;            // 8: "cxsparse"
inline constexpr std::size_t kTableOffset = 16;      // 8: file offset of the block allocation table
inline constexpr std::size_t kMaxTableEntries = 28;  // 4: entries of that table
inline constexpr std::size_t kBlockSize = 32;        // 4: bytes of a block's data (its sector bitmap apart)
inline constexpr std::size_t kSize = 1024;           // bytes of the header
inline constexpr std::size_t kTableEntrySize = 4;    // a block's first sector in the file, or all ones
}  // namespace fse::vhd_dynamic_header_layout
