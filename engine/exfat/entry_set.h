// exFAT directory entry sets: a File entry (0x85), its Stream Extension (0xC0) and one to seventeen
// File Name entries (0xC1), 32 bytes each, guarded by a checksum over the whole set. Deleting a file
// clears the in-use bit (0x80) of each entry's type and leaves the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fsengine/le_reader.h"

namespace fse {

inline constexpr std::size_t kExfatEntrySize = 32;
inline constexpr std::uint8_t kExfatInUse = 0x80;
inline constexpr std::uint8_t kExfatEndOfDirectory = 0x00;

// Field offsets and sizes of the File entry.
namespace exfat_file_entry {
inline constexpr std::uint8_t kType = 0x85;            // entry type, in use (0x05 deleted)
inline constexpr std::size_t kSecondaryCount = 1;      // 1: entries that follow in the set, 2-18
inline constexpr std::size_t kSetChecksum = 2;         // 2: checksum over the set, these two bytes left out
inline constexpr std::size_t kFileAttributes = 4;      // 2: read-only, hidden, system, directory, archive
inline constexpr std::size_t kCreateTimestamp = 8;     // 4: DOS date (high half) and time (low half)
inline constexpr std::size_t kModifiedTimestamp = 12;  // 4: the same for the last change
inline constexpr std::size_t kAccessedTimestamp = 16;  // 4: the same for the last access
inline constexpr std::size_t kCreate10ms = 20;         // 1: 10 ms steps (0-199) on top of the create time
inline constexpr std::size_t kModified10ms = 21;       // 1: the same for the last change
inline constexpr std::size_t kCreateUtcOffset = 22;    // 1: bit 7 valid, bits 0-6 signed quarter hours
inline constexpr std::size_t kModifiedUtcOffset = 23;  // 1: the same for the last change
inline constexpr std::size_t kAccessedUtcOffset = 24;  // 1: the same for the last access
inline constexpr std::uint16_t kAttrDirectory = 0x10;  // the directory bit of the attributes
}  // namespace exfat_file_entry

// Field offsets and sizes of the Stream Extension entry.
namespace exfat_stream_entry {
inline constexpr std::uint8_t kType = 0xC0;         // entry type, in use (0x40 deleted)
inline constexpr std::size_t kFlags = 1;            // 1: bit 0 allocation possible, bit 1 NoFatChain
inline constexpr std::size_t kNameLength = 3;       // 1: characters of the name, 1-255
inline constexpr std::size_t kNameHash = 4;         // 2: hash of the up-cased name
inline constexpr std::size_t kValidDataLength = 8;  // 8: bytes written; the rest reads as zeros
inline constexpr std::size_t kFirstCluster = 20;    // 4: first cluster of the data, 0 when none
inline constexpr std::size_t kDataLength = 24;      // 8: bytes allocated to the data
inline constexpr std::uint8_t kNoFatChain = 0x02;   // the data lies contiguously; the FAT is not used
}  // namespace exfat_stream_entry

// Field offsets and sizes of the File Name entry.
namespace exfat_name_entry {
inline constexpr std::uint8_t kType = 0xC1;  // entry type, in use (0x41 deleted)
inline constexpr std::size_t kFlags = 1;     // 1: general secondary flags, 0
inline constexpr std::size_t kFileName = 2;  // 30: fifteen UTF-16 code units of the name
inline constexpr std::size_t kUnitsPerEntry = 15;
}  // namespace exfat_name_entry

// Field offsets and sizes of the Volume Label entry.
namespace exfat_label_entry {
inline constexpr std::uint8_t kType = 0x83;        // entry type, in use
inline constexpr std::size_t kCharacterCount = 1;  // 1: characters of the label, up to 11
inline constexpr std::size_t kVolumeLabel = 2;     // 22: eleven UTF-16 code units
}  // namespace exfat_label_entry

// One exFAT timestamp with its finer part and zone, as stored.
struct ExfatTimestamp {
  std::uint32_t stamp = 0;
  std::uint8_t tenMs = 0;
  std::uint8_t utcOffset = 0;
};

// A decoded entry set. Everything here comes from the volume and is unchecked beyond its decoding.
struct ExfatEntrySet {
  bool deleted = false;
  // The checksum stored in the File entry matches the set's bytes.
  bool checksumOk = false;
  // The name hash the Stream Extension stores.
  std::uint16_t nameHash = 0;
  std::uint8_t secondaryCount = 0;
  std::uint16_t attributes = 0;
  std::uint8_t streamFlags = 0;
  std::uint32_t firstCluster = 0;
  std::uint64_t dataLength = 0;
  std::uint64_t validDataLength = 0;
  std::u16string name;
  ExfatTimestamp created;
  ExfatTimestamp modified;
  ExfatTimestamp accessed;

  [[nodiscard]] bool IsDirectory() const { return (attributes & exfat_file_entry::kAttrDirectory) != 0; }
  [[nodiscard]] bool NoFatChain() const { return (streamFlags & exfat_stream_entry::kNoFatChain) != 0; }
  [[nodiscard]] std::size_t EntryCount() const { return std::size_t{secondaryCount} + 1; }
};

// The set whose File entry (live or deleted) starts the bytes; nothing when the bytes do not start
// with one, its secondaries do not follow as Stream Extension and File Name entries of the same
// state, or the set runs past the bytes. The checksum is computed as if the set were in use, so that a
// deleted set checks like a live one.
[[nodiscard]] std::optional<ExfatEntrySet> DecodeEntrySet(ByteSpan bytes);

// The set checksum over entryCount entries, the File entry's checksum field left out; in-use bits
// count as set.
[[nodiscard]] std::uint16_t EntrySetChecksum(ByteSpan bytes, std::size_t entryCount);

// A timestamp as local wall-clock FILETIME: moved to UTC by its offset when the offset is valid, and
// from there into this system's local time; taken as wall-clock time when it has no offset. 0 when the
// fields name no real instant.
[[nodiscard]] std::int64_t ExfatTimeToLocalFileTime(const ExfatTimestamp& time);
// The same instant as UTC FILETIME; a time without an offset is wall-clock time of this system's zone.
[[nodiscard]] std::int64_t ExfatTimeToUtcFileTime(const ExfatTimestamp& time);

// Whether an entry type is a File entry, live or deleted.
[[nodiscard]] constexpr bool IsFileEntryType(std::uint8_t type) {
  return (type | kExfatInUse) == exfat_file_entry::kType;
}

}  // namespace fse
