/*
 * Decodes recycle-bin index data from raw bytes: "$I" files and single INFO2 records. Reads go
 * through fse::ReadLE, which gives nothing past the buffer, so paths stop short and parses fail at
 * the end of the data. The item-name and time helpers turn parsed records into display values.
 */
#include "recycle_index.h"

#include "fsengine/filetime.h"
#include "fsengine/le_reader.h"

namespace recycle {
namespace {

// This is the fixed path width of version 1 "$I" files and of INFO2 records.
constexpr std::size_t kPathUnits = 260;

// UTF-16 code units at offset, up to the first 0 or the end of the buffer or maxUnits.
QString ReadUtf16Z(Bytes data, std::size_t offset, std::size_t maxUnits) {
  QString text;
  for (std::size_t i = 0; i < maxUnits; ++i) {
    // A unit missing at the buffer end stops the text like a terminator, so an odd trailing byte
    // is dropped.
    const auto unit = fse::ReadLE<std::uint16_t>(data, offset + 2 * i);
    if (!unit || *unit == 0) break;
    text.append(QChar(static_cast<char16_t>(*unit)));
  }
  return text;
}

QString ReadLatin1Z(Bytes data, std::size_t offset, std::size_t maxBytes) {
  QString text;
  for (std::size_t i = 0; i < maxBytes && offset + i < data.size() && data[offset + i] != 0; ++i) {
    text.append(QChar(static_cast<char16_t>(data[offset + i])));
  }
  return text;
}

// Control characters and blanks (everything up to U+0020) go at both ends.
QString TrimControl(const QString& text) {
  qsizetype first = 0;
  // For "\tC:\a.txt " the trimmed text is "C:\a.txt".
  qsizetype last = text.size();
  while (first < last && text[first].unicode() <= u' ') ++first;
  while (last > first && text[last - 1].unicode() <= u' ') --last;
  return text.mid(first, last - first);
}

}  // namespace

std::optional<IndexRecord> ParseIndexFile(Bytes data) {
  const auto version = fse::ReadLE<std::int64_t>(data, 0);
  const auto size = fse::ReadLE<std::int64_t>(data, 8);
  const auto time = fse::ReadLE<std::int64_t>(data, 16);
  // All three fixed fields are needed, so a file under 24 bytes gives nothing.
  if (!version || !size || !time) return std::nullopt;
  IndexRecord record{*size, *time, {}};
  // Any version other than 2, unknown ones included, is read with the version 1 layout.
  if (*version == 2) {
    const auto length = fse::ReadLE<std::uint32_t>(data, 24);
    if (!length) return std::nullopt;
    // A length beyond the buffer just reads to its end: a length of 10 with only 3 units left
    // gives a 3-unit path.
    record.origPath = ReadUtf16Z(data, 28, *length);
  } else {
    record.origPath = ReadUtf16Z(data, kIndexFixedPart, kPathUnits);
  }
  // A path that is empty, from an immediate zero or no room left, rejects the record.
  if (record.origPath.isEmpty()) return std::nullopt;
  return record;
}

std::optional<std::size_t> Info2RecordSize(Bytes header) {
  const auto size = fse::ReadLE<std::uint16_t>(header, 12);
  // A size below 280 cannot hold the fields up to offset 279. It also rules out 0, which would
  // never move a record-by-record walk forward.
  if (!size || header.size() < kInfo2HeaderSize || *size < kInfo2FixedPart) return std::nullopt;
  return *size;
}

ParsedInfo2Record ParseInfo2Record(Bytes record) {
  ParsedInfo2Record parsed;
  parsed.recordNumber = fse::ReadLEOr<std::uint32_t>(record, 260);
  parsed.driveNumber = fse::ReadLEOr<std::uint32_t>(record, 264);
  parsed.deleteTimeUtc = fse::ReadLEOr<std::int64_t>(record, 268);
  parsed.size = fse::ReadLEOr<std::uint32_t>(record, 276);
  // This test is what decides between the UTF-16 copy at 280 and the ANSI path at 0.
  const QString path = record.size() >= kInfo2UnicodeRecord ? ReadUtf16Z(record, kInfo2FixedPart, kPathUnits)
                                                            : ReadLatin1Z(record, 0, kPathUnits);
  parsed.origPath = TrimControl(path);
  return parsed;
}

QString ExtractFileExt(const QString& path) {
  // The scan runs from the end: "C:\a\b.tar.gz" gives ".gz", while "C:\dir.v1\file" reaches "\"
  // first and gives empty.
  for (qsizetype i = path.size() - 1; i >= 0; --i) {
    const QChar c = path[i];
    if (c == u'.') return path.mid(i);
    if (c == u'\\' || c == u':') break;
  }
  return {};
}

QString Info2ItemName(const ParsedInfo2Record& record) {
  // Drive numbers 0 to 25 map to a to z. Drive 3, record 7 and "D:\notes.txt" give "Dd7.txt".
  if (record.driveNumber > 25) return {};
  const QChar letter(static_cast<char16_t>(u'a' + record.driveNumber));
  return QStringLiteral("D") + letter + QString::number(record.recordNumber) + ExtractFileExt(record.origPath);
}

std::int64_t UtcToLocalAtThatTime(std::int64_t utcFileTime) {
  // Zero or negative times give 0 and are not converted.
  return utcFileTime <= 0 ? 0 : fse::FileTimeToLocal(utcFileTime);
}

std::int64_t UtcToLocalByCurrentOffset(std::int64_t utcFileTime) {
  return utcFileTime <= 0 ? 0 : fse::FileTimeToLocalByCurrentOffset(utcFileTime);
}

}  // namespace recycle
