/*
 * Decodes exFAT directory entry sets and converts their timestamps to FILETIME. DecodeEntrySet
 * checks the File entry, the set size and each secondary's type against the set's live or deleted
 * state. It then gathers the name from the File Name entries, verifies the checksum with
 * EntrySetChecksum and copies the raw fields. Timestamps pass through WallClockFileTime, which
 * unpacks date and time, and then through the UTC offset when its valid bit is set.
 */
#include "exfat/entry_set.h"

#include "fsengine/filetime.h"

namespace fse {
namespace {

// One Stream Extension and at most seventeen File Name entries (255 characters) follow a File entry.
constexpr std::uint8_t kMinSecondaries = 2;
// Eighteen secondaries are one Stream Extension plus seventeen File Name entries.
constexpr std::uint8_t kMaxSecondaries = 18;
constexpr std::int64_t kTicksPerMinute = 60 * kFileTimeTicksPerSecond;

// A tenMs offset of 0 means there is no such field; offset 0 holds the entry type, so it cannot be
// a real 10 ms byte.
ExfatTimestamp TimestampAt(ByteSpan file, std::size_t stamp, std::size_t tenMs, std::size_t offset) {
  return {ReadLEOr<std::uint32_t>(file, stamp), tenMs == 0 ? std::uint8_t{0} : file[tenMs], file[offset]};
}

std::int64_t WallClockFileTime(const ExfatTimestamp& t) {
  // The date lies in the high 16 bits (year since 1980 in bits 9-15, month 5-8, day 0-4); the time
  // in the low 16 bits (hour 11-15, minute 5-10, two-second units 0-4).
  const std::uint32_t date = t.stamp >> 16;
  const std::uint32_t time = t.stamp & 0xFFFF;
  // The 10 ms count adds up to 1.99 seconds, and values above 199 are ignored: 150 adds 1 second
  // and 500 ms.
  const int steps = t.tenMs <= 199 ? t.tenMs : 0;
  const CalendarTime calendar{static_cast<int>(1980 + (date >> 9)),
                              static_cast<int>((date >> 5) & 0x0F),
                              static_cast<int>(date & 0x1F),
                              static_cast<int>(time >> 11),
                              static_cast<int>((time >> 5) & 0x3F),
                              static_cast<int>((time & 0x1F) * 2 + steps / 100),
                              steps % 100 * 10};
  // Out-of-range fields, such as an all-zero date with month 0, give 0 instead of a time.
  if (calendar.month < 1 || calendar.month > 12 || calendar.day < 1 || calendar.hour > 23 || calendar.minute > 59 ||
      calendar.second > 59) {
    return 0;
  }
  return CalendarToFileTime(calendar).value_or(0);
}

bool OffsetValid(const ExfatTimestamp& t) {
  // Bit 7 of the offset byte marks the offset as valid.
  return (t.utcOffset & 0x80) != 0;
}

std::int64_t OffsetMinutes(const ExfatTimestamp& t) {
  // The low 7 bits are a signed count of quarter hours: 0x7C is 124 - 128 = -4, that is -60
  // minutes, and 0x08 is +120 minutes.
  const int quarters = t.utcOffset & 0x7F;
  return static_cast<std::int64_t>(quarters >= 64 ? quarters - 128 : quarters) * 15;
}

}  // namespace

std::uint16_t EntrySetChecksum(ByteSpan bytes, std::size_t entryCount) {
  std::uint16_t sum = 0;
  // The sum never runs past the bytes given, so a short span gives a checksum over less than the
  // whole set.
  const std::size_t end = std::min(bytes.size(), entryCount * kExfatEntrySize);
  for (std::size_t i = 0; i < end; ++i) {
    // Bytes 2 and 3 of the File entry hold the checksum itself.
    if (i == exfat_file_entry::kSetChecksum || i == exfat_file_entry::kSetChecksum + 1) continue;
    std::uint8_t byte = bytes[i];
    if (i % kExfatEntrySize == 0) byte |= kExfatInUse;
    // Rotate right by one bit, then add the byte: a sum of 0x0001 with byte 0x85 gives 0x8000 + 0
    // + 0x85 = 0x8085.
    sum = static_cast<std::uint16_t>(((sum & 1) != 0 ? 0x8000 : 0) + (sum >> 1) + byte);
  }
  return sum;
}

std::optional<ExfatEntrySet> DecodeEntrySet(ByteSpan bytes) {
  namespace fe = exfat_file_entry;
  namespace se = exfat_stream_entry;
  namespace ne = exfat_name_entry;
  if (bytes.size() < kExfatEntrySize || !IsFileEntryType(bytes[kExfatEntryType])) return std::nullopt;
  ExfatEntrySet set;
  set.deleted = (bytes[kExfatEntryType] & kExfatInUse) == 0;
  set.secondaryCount = bytes[fe::kSecondaryCount];
  // Fewer than two secondaries leave no room for a name; more than eighteen cannot belong to one
  // name.
  if (set.secondaryCount < kMinSecondaries || set.secondaryCount > kMaxSecondaries) return std::nullopt;
  if (bytes.size() < set.EntryCount() * kExfatEntrySize) return std::nullopt;
  // Every secondary must share the File entry's in-use state: a live set with a deleted name entry
  // is rejected.
  const std::uint8_t state = set.deleted ? 0 : kExfatInUse;
  const ByteSpan file = bytes.first(kExfatEntrySize);
  const ByteSpan stream = bytes.subspan(kExfatEntrySize, kExfatEntrySize);
  // The expected type is the Stream Extension type with its in-use bit replaced by the set's
  // state.
  if (stream[kExfatEntryType] != ((se::kType & ~kExfatInUse) | state)) return std::nullopt;
  const std::size_t nameLength = stream[se::kNameLength];
  const std::size_t nameEntries = set.secondaryCount - 1u;
  // The name length, rounded up to whole entries, must fit the name entries present; surplus
  // entries are allowed but still checked for type.
  if (nameLength == 0 || (nameLength + ne::kUnitsPerEntry - 1) / ne::kUnitsPerEntry > nameEntries) return std::nullopt;
  for (std::size_t i = 0; i < nameEntries; ++i) {
    const ByteSpan entry = bytes.subspan((i + 2) * kExfatEntrySize, kExfatEntrySize);
    if (entry[kExfatEntryType] != ((ne::kType & ~kExfatInUse) | state)) return std::nullopt;
    // Characters stop at nameLength, so the padding in the last entry is not taken.
    for (std::size_t u = 0; u < ne::kUnitsPerEntry && set.name.size() < nameLength; ++u) {
      set.name.push_back(static_cast<char16_t>(ReadLEOr<std::uint16_t>(entry, ne::kFileName + ne::kCharSize * u)));
    }
  }
  // A bad checksum does not reject the set; it only clears checksumOk for the caller.
  set.checksumOk = ReadLEOr<std::uint16_t>(file, fe::kSetChecksum) == EntrySetChecksum(bytes, set.EntryCount());
  set.attributes = ReadLEOr<std::uint16_t>(file, fe::kFileAttributes);
  set.created = TimestampAt(file, fe::kCreateTimestamp, fe::kCreate10ms, fe::kCreateUtcOffset);
  set.modified = TimestampAt(file, fe::kModifiedTimestamp, fe::kModified10ms, fe::kModifiedUtcOffset);
  // The accessed time has no 10 ms field, so 0 makes TimestampAt read it as 0.
  set.accessed = TimestampAt(file, fe::kAccessedTimestamp, 0, fe::kAccessedUtcOffset);
  set.streamFlags = stream[se::kFlags];
  set.nameHash = ReadLEOr<std::uint16_t>(stream, se::kNameHash);
  set.validDataLength = ReadLEOr<std::uint64_t>(stream, se::kValidDataLength);
  set.firstCluster = ReadLEOr<std::uint32_t>(stream, se::kFirstCluster);
  set.dataLength = ReadLEOr<std::uint64_t>(stream, se::kDataLength);
  return set;
}

std::int64_t ExfatTimeToUtcFileTime(const ExfatTimestamp& time) {
  const std::int64_t wall = WallClockFileTime(time);
  if (wall == 0) return 0;
  // Without a valid offset, the wall-clock time is taken as this system's local time.
  if (!OffsetValid(time)) return LocalFileTimeToUtc(wall);
  // Local time is UTC plus the offset, so 12:00 at +60 minutes is 11:00 UTC.
  return wall - OffsetMinutes(time) * kTicksPerMinute;
}

std::int64_t ExfatTimeToLocalFileTime(const ExfatTimestamp& time) {
  // Without an offset, the wall time is already local and is returned without a round trip through
  // UTC.
  if (!OffsetValid(time)) return WallClockFileTime(time);
  return FileTimeToLocal(ExfatTimeToUtcFileTime(time));
}

}  // namespace fse
