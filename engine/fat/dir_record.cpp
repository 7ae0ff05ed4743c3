/*
 * Decodes fixed-size FAT directory records into their parts. It covers the short record's fields,
 * its 8.3 name with the case flags applied, DOS timestamps as file times, and long-name parts
 * gathered in disk order and joined into one name. NextCandidateRecord cheaply skips records that
 * cannot be entries. IsValidDirEntry and IsImpossibleLiveRecord then judge decoded records against
 * the volume geometry, with a strict and a looser name test.
 */
#include "fat/dir_record.h"

#include <algorithm>

#include "fsengine/filetime.h"

namespace fse {
namespace {

// A long name holds at most 255 characters, so at most 20 parts can belong to one record.
constexpr std::size_t kMaxLongNameParts = 20;
// Attribute bits above the archive bit are never set on a record.
constexpr std::uint8_t kMaxAttributes = 0x3F;

// Characters of the strict test: ! $ - . _ digits, letters, @ and six accented letters of Windows-1252.
constexpr bool IsStrictNameByte(std::uint8_t b) {
  if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  switch (b) {
    case 0x21:
    case 0x24:
    case 0x2D:
    case 0x2E:
    case 0x40:
    case 0x5F:
    case 0xC4:
    case 0xD6:
    case 0xDC:
    case 0xE4:
    case 0xF6:
    case 0xFC: return true;
    default: return false;
  }
}

constexpr bool IsNormalNameByte(std::uint8_t b) {
  // The looser test rejects bytes below 0x20 and the eight characters listed. It accepts
  // everything else, including the space and bytes of 0x80 and above.
  if (b < 0x20) return false;
  switch (b) {
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|': return false;
    default: return true;
  }
}

// 1 for a byte a name may hold, else 0: numbers, so that the candidate test can combine them bitwise.
using NameByteTable = std::array<std::uint8_t, 256>;

// Built at compile time from the test, so per-byte checks during a scan are table lookups.
constexpr NameByteTable MakeTable(bool (*test)(std::uint8_t)) {
  NameByteTable table{};
  for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = test(static_cast<std::uint8_t>(b)) ? 1 : 0;
  return table;
}

constexpr NameByteTable kStrictNameBytes = MakeTable(IsStrictNameByte);
constexpr NameByteTable kNormalNameBytes = MakeTable(IsNormalNameByte);

bool NamePasses(const std::array<std::uint8_t, 8>& name, bool strict) {
  const NameByteTable& table = strict ? kStrictNameBytes : kNormalNameBytes;
  // All eight bytes of the name field must pass, so a name padded with spaces fails the strict
  // test. The extension is not tested.
  return std::all_of(name.begin(), name.end(), [&table](std::uint8_t b) { return table[b] != 0; });
}

// Windows-1252 differs from Latin-1 only in 0x80-0x9F.
char16_t Windows1252(std::uint8_t b) {
  static constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                         0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char16_t>(b);
}

template <std::size_t N>
std::u16string TrimmedText(const std::array<std::uint8_t, N>& bytes) {
  std::u16string text;
  for (const std::uint8_t b : bytes) {
    if (b == 0) break;
    text.push_back(Windows1252(b));
  }
  const auto blank = [](char16_t c) { return c <= 0x20; };
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  return first < last ? std::u16string(first, last) : std::u16string();
}

}  // namespace

// Returns the first index from index on whose record is a long-name part, or whose first three
// name bytes and attribute byte pass. It returns count when none does, or when index is already at
// or past it. A partial record at the end is never counted.
std::size_t NextCandidateRecord(ByteSpan records, std::size_t index, bool strict) {
  const NameByteTable& table = strict ? kStrictNameBytes : kNormalNameBytes;
  const std::size_t count = records.size() / kDirRecordSize;
  for (; index < count; ++index) {
    const ByteSpan r = records.subspan(index * kDirRecordSize, kDirRecordSize);
    // Bitwise, not short-circuit: random bytes pass the first test at random, and a branch on it would
    // be mispredicted a quarter of the time.
    const bool named = (table[r[0]] & table[r[1]] & table[r[2]] & (r[11] <= kMaxAttributes ? 1 : 0)) != 0;
    // A long-name part is a candidate whatever its name bytes.
    if ((r[11] == kAttrLongName) | named) break;
  }
  return index;
}

bool ShortDirRecord::IsDotRecord() const {
  const std::u16string text = TrimmedText(name);
  // Compared after trimming, so "." and ".." padded with spaces match.
  return text == u"." || text == u"..";
}

std::optional<ShortDirRecord> DecodeShortRecord(ByteSpan record) {
  // A span shorter than a record gives nothing. The fields are read little-endian at fixed
  // offsets.
  if (record.size() < kDirRecordSize) return std::nullopt;
  ShortDirRecord r;
  std::copy_n(record.begin(), 8, r.name.begin());
  std::copy_n(record.begin() + 8, 3, r.extension.begin());
  r.attributes = record[11];
  r.caseFlags = record[12];
  r.createTenMs = record[13];
  r.createTime = ReadLEOr<std::uint16_t>(record, 14);
  r.createDate = ReadLEOr<std::uint16_t>(record, 16);
  r.accessDate = ReadLEOr<std::uint16_t>(record, 18);
  r.writeTime = ReadLEOr<std::uint16_t>(record, 22);
  r.writeDate = ReadLEOr<std::uint16_t>(record, 24);
  // The high 16 bits come from offset 20 and the low 16 from offset 26; for example, 0x0001 and
  // 0x0002 give cluster 0x00010002.
  r.firstCluster =
      static_cast<std::uint32_t>(ReadLEOr<std::uint16_t>(record, 20)) << 16 | ReadLEOr<std::uint16_t>(record, 26);
  r.fileSize = ReadLEOr<std::uint32_t>(record, 28);
  return r;
}

bool IsLongNameEntry(ByteSpan record) {
  return record.size() > 11 && record[11] == kAttrLongName;
}

bool IsValidDirEntry(const ShortDirRecord& record, bool strict, const FatGeometry& geometry) {
  // A cluster outside the volume is allowed only under the looser test, and only for an empty
  // file. The size may never exceed the data area.
  return NamePasses(record.name, strict) &&
         (geometry.IsValidCluster(record.firstCluster) || (!strict && record.IsEmptyFile())) &&
         record.attributes <= kMaxAttributes && record.fileSize <= geometry.DataAreaBytes();
}

bool IsImpossibleLiveRecord(const ShortDirRecord& record, const FatGeometry& geometry) {
  // Deleted, volume-label, bad-attribute, badly named and dot records are never called impossible.
  // Of the rest, one with a size beyond the data area, or a bad cluster while not empty, is.
  if (record.IsDeleted() || (record.attributes & kAttrVolumeLabel) != 0 || record.attributes > kMaxAttributes ||
      !NamePasses(record.name, false) || record.IsDotRecord()) {
    return false;
  }
  return record.fileSize > geometry.DataAreaBytes() ||
         (!geometry.IsValidCluster(record.firstCluster) && !record.IsEmptyFile());
}

std::u16string ShortFileNameText(const ShortDirRecord& record) {
  constexpr std::uint8_t kLowerCaseName = 0x08;
  constexpr std::uint8_t kLowerCaseExtension = 0x10;
  const auto lowered = [](std::u16string text, bool lower) {
    if (lower) {
      for (char16_t& c : text) c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
    return text;
  };
  // Base name and extension are lowered separately by their own case bits, and only A to Z are
  // changed.
  std::u16string text = lowered(TrimmedText(record.name), (record.caseFlags & kLowerCaseName) != 0);
  const std::u16string extension =
      lowered(TrimmedText(record.extension), (record.caseFlags & kLowerCaseExtension) != 0);
  // No dot is added for an empty extension, so "README" with a blank extension gives "README".
  if (!extension.empty()) text += u"." + extension;
  return text;
}

std::int64_t DosDateTimeToFileTime(std::uint16_t date, std::uint16_t time, std::uint8_t tenMs) {
  // The hundredths field adds up to 1.99 seconds, and values above 199 are ignored. For example,
  // 150 adds 1 second to the two-second count and 500 milliseconds.
  const int steps = tenMs <= 199 ? tenMs : 0;
  // The date gives the year from 1980 in the top 7 bits, the month in the next 4 and the day in
  // the low 5. The time gives hours in the top 5 bits, minutes in the next 6 and two-second units
  // in the low 5.
  const CalendarTime calendar{1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F,
                              time >> 11,         (time >> 5) & 0x3F, (time & 0x1F) * 2 + steps / 100,
                              steps % 100 * 10};
  // A time the calendar conversion gives no value for becomes 0.
  return CalendarToFileTime(calendar).value_or(0);
}

void LongNameCollector::Add(ByteSpan record) {
  if (record.size() < kDirRecordSize) return;
  // When the collector is full the oldest part is dropped, so a long run of parts keeps only the
  // latest 20.
  if (parts_.size() == kMaxLongNameParts) parts_.erase(parts_.begin());
  Part part;
  part.sequence = record[0];
  static constexpr std::size_t kUnitOffsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  for (std::size_t i = 0; i < 13; ++i)
    part.units[i] = static_cast<char16_t>(ReadLEOr<std::uint16_t>(record, kUnitOffsets[i]));
  parts_.push_back(part);
}

std::u16string LongNameCollector::NameFor(bool deleted) const {
  std::u16string name;
  // Parts are walked newest first, which puts them in reading order. A live name stops at the part
  // marked 0x40; for a deleted entry every kept part is joined, since its sequence byte no longer
  // marks the end.
  for (auto part = parts_.rbegin(); part != parts_.rend(); ++part) {
    name.append(part->units.begin(), part->units.end());
    if (!deleted && (part->sequence & 0x40) != 0) break;
  }
  const std::size_t nul = name.find(u'\0');
  // The name ends at the first zero unit, and the padding after it goes with it.
  if (nul != std::u16string::npos) name.resize(nul);
  return name;
}

}  // namespace fse
