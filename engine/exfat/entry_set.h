// exFAT directory entry sets: a File entry (0x85), its Stream Extension (0xC0) and one to seventeen
// File Name entries (0xC1), 32 bytes each, guarded by a checksum over the whole set. Deleting a file
// clears the in-use bit (0x80) of each entry's type and leaves the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "exfat/file_entry_layout.h"
#include "exfat/file_name_entry_layout.h"
#include "exfat/stream_extension_entry_layout.h"
#include "exfat/volume_label_entry_layout.h"
#include "fsengine/le_reader.h"

namespace fse {

inline constexpr std::size_t kExfatEntrySize = 32;
inline constexpr std::size_t kExfatEntryType = 0;  // 1: every entry's first byte: its type, kExfatInUse while in use
inline constexpr std::uint8_t kExfatInUse = 0x80;
inline constexpr std::uint8_t kExfatEndOfDirectory = 0x00;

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
