// The header of a hosted sparse VMDK extent (the file's first sector, little-endian) and its grain
// directory and tables.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::vmdk_sparse_header_layout {
inline constexpr std::size_t kMagic = 0;             // 4: "KDMV"
inline constexpr std::size_t kFlags = 8;             // 4: bit 16 compressed grains, bit 17 markers
inline constexpr std::size_t kCapacity = 12;         // 8: sectors of the disk
inline constexpr std::size_t kGrainSize = 20;        // 8: sectors of a grain
inline constexpr std::size_t kTableEntries = 44;     // 4: grain table entries per grain table
inline constexpr std::size_t kDirectoryOffset = 56;  // 8: sector of the grain directory; all ones: at the end
inline constexpr std::size_t kEntrySize = 4;         // a directory or table entry: a sector number
inline constexpr std::uint32_t kMagicValue = 0x564D444B;
}  // namespace fse::vmdk_sparse_header_layout
