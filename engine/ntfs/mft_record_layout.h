// The header of a FILE record of the master file table (offsets from the record's start, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fse::mft_record_layout {
inline constexpr std::size_t kSignature = 0x00;             // 4: "FILE"; anything else is an empty slot
inline constexpr std::size_t kUpdateSequenceOffset = 0x04;  // 2: where the update-sequence array lies
inline constexpr std::size_t kUpdateSequenceCount = 0x06;   // 2: entries of the array: the value, then one per sector
inline constexpr std::size_t kLogSequenceNumber = 0x08;     // 8: log sequence number of the last change (newer: larger)
inline constexpr std::size_t kSequenceNumber = 0x10;        // 2: reuse counter of the slot
inline constexpr std::size_t kFirstAttributeOffset = 0x14;  // 2: where the first attribute header lies
inline constexpr std::size_t kFlags = 0x16;                 // 2: kFlagInUse, kFlagDirectory
inline constexpr std::size_t kBaseRecordReference = 0x20;   // 8: 0, or the base record: 48-bit number, 16-bit sequence
inline constexpr std::size_t kHeaderSize = 0x28;            // the fields above end here
inline constexpr std::size_t kRecordNumber = 0x2C;          // 4: the record's own number (NTFS 3.1 headers only)

inline constexpr std::size_t kSignatureSize = 4;            // bytes of "FILE"
inline constexpr std::size_t kUpdateSequenceEntrySize = 2;  // one array entry, and the word it guards at a sector's end
inline constexpr std::uint16_t kArrayOffsetNtfs30 = 0x2A;   // where records before NTFS 3.1 keep the array
inline constexpr std::uint16_t kArrayOffsetNtfs31 = 0x30;   // where NTFS 3.1 records keep it
inline constexpr std::uint16_t kFlagInUse = 0x0001;         // the slot holds a live file
inline constexpr std::uint16_t kFlagDirectory = 0x0002;     // the file is a folder
}  // namespace fse::mft_record_layout
