// The index files of the Windows recycle bin, parsed from their bytes. Every field is read with bounds
// checks: a short or damaged file gives fewer or no records, never a read past its end.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace recycle {

using Bytes = std::span<const std::uint8_t>;

// "$I" file of the "$Recycle.Bin" layout:
//   0  8  version: 1 (Vista to 8.1) or 2 (10 and later)
//   8  8  size of the item in bytes
//  16  8  deletion time, UTC FILETIME
//  version 1: 24  520  original path, 260 UTF-16 code units, zero-terminated
//  version 2: 24    4  length of the path in UTF-16 code units, terminator included
//             28  2*n  original path
inline constexpr std::size_t kIndexFixedPart = 24;
// Longest "$I" file worth reading: a version 2 path of 32767 code units and its length field.
inline constexpr std::size_t kIndexMaxBytes = 28 + 2 * 32768;

struct IndexRecord {
  std::int64_t size = 0;
  std::int64_t deleteTimeUtc = 0;
  QString origPath;
};

// Nothing when the file is too short for the size and time or holds no path: it cannot tell what was
// deleted. A path cut by the end of the file is taken as far as it goes.
[[nodiscard]] std::optional<IndexRecord> ParseIndexFile(Bytes data);

// "INFO2" of the "RECYCLER" and "RECYCLED" layouts: a 20-byte header (the record size, 16 bits, at 12)
// followed by records of that size:
//    0  260  original path, ANSI, zero-terminated
//  260    4  record number
//  264    4  drive number (0 = A, 1 = B, 2 = C ...)
//  268    8  deletion time, UTC FILETIME
//  276    4  size of the item in bytes
//  280  520  original path, 260 UTF-16 code units, zero-terminated (800-byte records only)
inline constexpr std::size_t kInfo2HeaderSize = 20;
inline constexpr std::size_t kInfo2FixedPart = 280;
inline constexpr std::size_t kInfo2UnicodeRecord = 800;

// The record size from the header; nothing when the header is cut short or the size leaves no room for
// the fixed fields (such a file cannot be walked record by record).
[[nodiscard]] std::optional<std::size_t> Info2RecordSize(Bytes header);

struct ParsedInfo2Record {
  QString origPath;
  std::uint32_t recordNumber = 0;
  std::uint32_t driveNumber = 0;
  std::int64_t deleteTimeUtc = 0;
  std::uint32_t size = 0;
};

// One record of recordSize bytes (a short last record is passed zero-filled). Records of 800 bytes or
// more carry the UTF-16 path; shorter ones (the Windows 98 form) only the ANSI one, read as Latin-1.
// The path is trimmed of blanks and control characters at both ends.
[[nodiscard]] ParsedInfo2Record ParseInfo2Record(Bytes record);

// The item's name in its folder: "D", the drive letter in lower case, the record number, and the
// extension of the original path with its dot ("Dc12.doc"). Empty for a drive number beyond "z".
[[nodiscard]] QString Info2ItemName(const ParsedInfo2Record& record);

// The extension of a Windows path with its dot, or empty: only a dot after the last "\" or ":" counts.
[[nodiscard]] QString ExtractFileExt(const QString& path);

// A UTC FILETIME in local time by the zone rules in force at that instant ("$I" times).
[[nodiscard]] std::int64_t UtcToLocalAtThatTime(std::int64_t utcFileTime);
// A UTC FILETIME shifted by the local offset in force now (INFO2 times).
[[nodiscard]] std::int64_t UtcToLocalByCurrentOffset(std::int64_t utcFileTime);

}  // namespace recycle
