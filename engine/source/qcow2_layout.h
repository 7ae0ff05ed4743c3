// The QCOW2 header (the file's start, big-endian) and the entries of its two-level cluster tables.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::qcow2_header_layout {
inline constexpr std::size_t kMagic = 0;                  // 4: "QFI\xfb"
inline constexpr std::size_t kVersion = 4;                // 4: 2 or 3
inline constexpr std::size_t kBackingFileOffset = 8;      // 8: where the backing file's name lies, 0: none
inline constexpr std::size_t kClusterBits = 20;           // 4: log2 of the cluster size
inline constexpr std::size_t kSize = 24;                  // 8: bytes of the disk
inline constexpr std::size_t kCryptMethod = 32;           // 4: 0 unencrypted
inline constexpr std::size_t kL1Size = 36;                // 4: entries of the L1 table
inline constexpr std::size_t kL1TableOffset = 40;         // 8: file offset of the L1 table
inline constexpr std::size_t kIncompatibleFeatures = 72;  // 8: version 3; bit 0 dirty, others change the layout
inline constexpr std::size_t kVersion3Size = 104;         // bytes of a version-3 header up to its length field

inline constexpr std::uint32_t kMagicValue = 0x514649FB;
inline constexpr std::uint64_t kDirtyBit = 1;
}  // namespace fse::qcow2_header_layout

namespace fse::qcow2_table_layout {
inline constexpr std::size_t kEntrySize = 8;                             // an L1 or L2 entry
inline constexpr std::uint64_t kOffsetMask = 0x00FFFFFFFFFFFE00ULL;      // bits 9-55: a cluster's file offset
inline constexpr std::uint64_t kCopiedBit = std::uint64_t{1} << 63;      // refcount is 1; ignored for reading
inline constexpr std::uint64_t kCompressedBit = std::uint64_t{1} << 62;  // L2: a compressed cluster
inline constexpr std::uint64_t kZeroBit = 1;                             // L2, version 3: reads as zeros
inline constexpr std::uint64_t kL1Reserved = 0x7F000000000001FFULL;      // bits 0-8 and 56-62
inline constexpr std::uint64_t kL2Reserved = 0x3F000000000001FEULL;      // bits 1-8 and 56-61
}  // namespace fse::qcow2_table_layout
