// The 32-byte records of a FAT directory: the short-name record that describes a file or folder, and
// the long-name parts that stand in front of it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fat/dir_record_layout.h"
#include "fat/fat_geometry.h"
#include "fat/long_name_layout.h"
#include "fsengine/le_reader.h"

namespace fse {

inline constexpr std::size_t kDirRecordSize = dir_record_layout::kSize;
// Values of a record's first name byte.
inline constexpr std::uint8_t kDeletedMark = 0xE5;           // the record was deleted
inline constexpr std::uint8_t kEndOfDirectory = 0x00;        // this and every later record are unused
inline constexpr std::uint8_t kStandsForDeletedMark = 0x05;  // a name that really starts with 0xE5
inline constexpr std::uint8_t kAttrVolumeLabel = 0x08;
inline constexpr std::uint8_t kAttrDirectory = 0x10;
inline constexpr std::uint8_t kAttrLongName = 0x0F;

struct ShortDirRecord {
  std::array<std::uint8_t, dir_record_layout::kNameSize> name{};
  std::array<std::uint8_t, dir_record_layout::kExtensionSize> extension{};
  std::uint8_t attributes = 0;
  std::uint8_t caseFlags = 0;    // 0x08: the name is shown in lower case, 0x10: the extension
  std::uint8_t createTenMs = 0;  // 10-millisecond steps (0-199) on top of createTime
  std::uint16_t createTime = 0;
  std::uint16_t createDate = 0;
  std::uint16_t accessDate = 0;
  std::uint16_t writeTime = 0;
  std::uint16_t writeDate = 0;
  std::uint32_t firstCluster = 0;
  std::uint32_t fileSize = 0;

  [[nodiscard]] bool IsDeleted() const { return name[0] == kDeletedMark; }
  [[nodiscard]] bool IsDirectory() const { return (attributes & kAttrDirectory) != 0; }
  // A file of size 0 owns no cluster: its first cluster is 0.
  [[nodiscard]] bool IsEmptyFile() const {
    return firstCluster == 0 && fileSize == 0 && (attributes & (kAttrDirectory | kAttrVolumeLabel)) == 0;
  }
  // "." or "..": they count for the walk but are never entries of their own.
  [[nodiscard]] bool IsDotRecord() const;
};

// The fields of a record; nothing when fewer than 32 bytes are there.
[[nodiscard]] std::optional<ShortDirRecord> DecodeShortRecord(ByteSpan record);

[[nodiscard]] bool IsLongNameEntry(ByteSpan record);

// Whether a record can be a short-name record of this volume: a file or folder whose first cluster lies
// in the data area, or an empty file. The strict test of the deep scan takes only full names of letters,
// digits and a few symbols and a first cluster in the data area, so that it finds lost records and not
// random bytes.
[[nodiscard]] bool IsValidDirEntry(const ShortDirRecord& record, bool strict, const FatGeometry& geometry);

// Whether a live record of a live folder names a file or folder that cannot lie on this volume (larger
// than the data area, or data without a first cluster in it): such a record is damage to list, not
// random bytes to pass over.
[[nodiscard]] bool IsImpossibleLiveRecord(const ShortDirRecord& record, const FatGeometry& geometry);
// The index of the first record from index on that is a long-name part or whose first three name bytes
// pass the character test and whose attributes are possible (the quick first steps of IsValidDirEntry);
// the record count when there is none.
// Most bytes that are no directory record fail here, so the deep scan passes them in one sweep.
[[nodiscard]] std::size_t NextCandidateRecord(ByteSpan records, std::size_t index, bool strict);

// The 8.3 name as text (Windows-1252), each part cut at a NUL byte and trimmed, and in lower case where
// the record's case flags say so (as Windows shows names that differ from their short form only so).
[[nodiscard]] std::u16string ShortFileNameText(const ShortDirRecord& record);

// A DOS date and time as local wall-clock FILETIME; 0 when they name no real instant. tenMs adds the
// creation time's finer steps of 10 ms; a value over 199 is no such step and is left out.
[[nodiscard]] std::int64_t DosDateTimeToFileTime(std::uint16_t date, std::uint16_t time, std::uint8_t tenMs = 0);

// The long-name parts met since the last other record, in the order of the directory. A short record
// takes its long name from the parts right in front of it, across sector and cluster boundaries.
class LongNameCollector {
 public:
  void Add(ByteSpan record);
  void Clear() { parts_.clear(); }
  // The name for the short record that follows: parts from the nearest one back, a live entry stopping at
  // the part marked last; cut before the first NUL. Empty when there are no parts.
  [[nodiscard]] std::u16string NameFor(bool deleted) const;

 private:
  struct Part {
    std::uint8_t sequence = 0;
    std::array<char16_t, long_name_layout::kCharsPerPart> units{};
  };
  std::vector<Part> parts_;
};

}  // namespace fse
