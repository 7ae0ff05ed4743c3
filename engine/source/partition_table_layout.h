// The partition tables a disk image may hold: the MBR (and the extended boot records of logical
// partitions, laid out the same) and the GPT header (offsets from the sector's start, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::mbr_layout {
inline constexpr std::size_t kPartitionTable = 0x1BE;  // 64: four entries of kEntrySize
inline constexpr std::size_t kSignature = 0x1FE;       // 2: kBootSignature
inline constexpr std::size_t kEntryCount = 4;          // entries of the table
inline constexpr std::size_t kEntrySize = 16;          // bytes of one entry
inline constexpr std::uint16_t kBootSignature = 0xAA55;
}  // namespace fse::mbr_layout

// One entry of an MBR's partition table (offsets from the entry's start).
namespace fse::mbr_entry_layout {
inline constexpr std::size_t kStatus = 0;  // 1: 0x80 for the partition booted from, else 0
inline constexpr std::size_t kType = 4;    // 1: partition type; 0x05, 0x0F and 0x85 name an extended partition
inline constexpr std::size_t kFirstLba =
    8;  // 4: first sector; in an extended boot record relative to the extended partition
inline constexpr std::size_t kSectorCount = 12;  // 4: sectors of the partition
inline constexpr std::uint8_t kActive = 0x80;    // kStatus of the partition booted from
}  // namespace fse::mbr_entry_layout

// The GPT header in sector 1.
namespace fse::gpt_header_layout {
inline constexpr std::size_t kSignature = 0x00;                          // 8: "EFI PART"
inline constexpr std::size_t kEntriesLba = 0x48;                         // 8: first sector of the partition entries
inline constexpr std::size_t kEntryCount = 0x50;                         // 4: number of partition entries
inline constexpr std::size_t kEntrySize = 0x54;                          // 4: bytes of one partition entry
inline constexpr std::uint64_t kSignatureValue = 0x5452415020494645ULL;  // "EFI PART" read little-endian
}  // namespace fse::gpt_header_layout
