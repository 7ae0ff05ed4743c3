// The index files parsed from bytes: both "$I" versions, INFO2 records of both sizes, the item names
// and the time conversions, and what damaged or short files give.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "recycle_index.h"
#include "recycler_test_support.h"

namespace recyclertest {
namespace {

using recycle::Bytes;

// Writes the low `bytes` bytes of value, least significant first. For example, Le(0x0102, 4) gives
// 02 01 00 00.
std::vector<std::uint8_t> Le(std::uint64_t value, int bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(bytes));
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return out;
}

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Writes UTF-16LE into exactly `units` code units, cutting text that is longer and zero-filling
// the rest. For example, u"ab" with 3 units gives 61 00 62 00 00 00.
std::vector<std::uint8_t> Utf16(const std::u16string& text, std::size_t units) {
  std::vector<std::uint8_t> out(units * 2, 0);
  for (std::size_t i = 0; i < text.size() && i < units; ++i) {
    out[2 * i] = static_cast<std::uint8_t>(text[i]);
    out[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
  }
  return out;
}

// Version, size and time are 8-byte fields at 0, 8 and 16. Version 2 then puts a 4-byte unit count
// (terminator included) at 24 and the path from 28. Every other version gets a fixed 260-unit path
// from 24, making a 544-byte file.
std::vector<std::uint8_t> DollarI(std::uint64_t version, std::uint64_t size, std::uint64_t time,
                                  const std::u16string& path) {
  std::vector<std::uint8_t> file = Le(version, 8);
  Append(file, Le(size, 8));
  Append(file, Le(time, 8));
  if (version == 2) {
    Append(file, Le(path.size() + 1, 4));
    Append(file, Utf16(path, path.size() + 1));
  } else {
    Append(file, Utf16(path, 260));
  }
  return file;
}

Bytes View(const std::vector<std::uint8_t>& data) {
  return {data.data(), data.size()};
}

TEST(DollarIFile, BothVersionsGiveSizeTimeAndPath) {
  const std::u16string path = u"C:\\Users\\ann\\a.txt";
  for (const std::uint64_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    // 5368709120 is 5 × 2^30, above 32 bits, so a reader that keeps only 32 bits of the size would
    // fail this.
    const auto record = recycle::ParseIndexFile(View(DollarI(version, 5368709120ull, 133500000000000000ull, path)));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->size, 5368709120);  // all 64 bits, not the low half
    EXPECT_EQ(record->deleteTimeUtc, 133500000000000000);
    EXPECT_EQ(record->origPath.toStdU16String(), path);
  }
}

TEST(DollarIFile, LongVersion2PathIsNotCutAt260) {
  // The path is 407 units long, well past the 260-unit field of version 1.
  const std::u16string path = u"C:\\" + std::u16string(400, u'x') + u".txt";
  const auto record = recycle::ParseIndexFile(View(DollarI(2, 1, 1, path)));
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->origPath.size(), static_cast<qsizetype>(path.size()));
}

TEST(DollarIFile, DamagedFiles) {
  const auto good = DollarI(1, 7, 9, u"C:\\a.txt");
  auto v2 = DollarI(2, 7, 9, u"C:\\a.txt");
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    bool readable;
    const char16_t* path;
  };
  // Bytes 24 to 27 hold the version-2 length, originally 9. Writing 0xFF and 0x7F makes it
  // 0x7F0000FF units, far beyond the file, yet the case below still expects the path to be read.
  auto lengthBeyondEnd = v2;
  lengthBeyondEnd[24] = 0xFF;
  lengthBeyondEnd[27] = 0x7F;
  auto unknownVersion = good;
  unknownVersion[0] = 9;
  // 20 bytes ends inside the time field (16 to 23), and 24 bytes ends just before the path. 30
  // bytes leaves three units, "C:\\". 26 bytes cuts the version-2 length field in half.
  const std::vector<Case> cases = {
      {"empty", {}, false, u""},
      {"cut in the time", std::vector<std::uint8_t>(good.begin(), good.begin() + 20), false, u""},
      {"no path at all", std::vector<std::uint8_t>(good.begin(), good.begin() + 24), false, u""},
      {"empty path", DollarI(1, 7, 9, u""), false, u""},
      {"v1 path cut by the end", std::vector<std::uint8_t>(good.begin(), good.begin() + 24 + 6), true, u"C:\\"},
      {"v2 without length", std::vector<std::uint8_t>(v2.begin(), v2.begin() + 26), false, u""},
      {"v2 length beyond the end", lengthBeyondEnd, true, u"C:\\a.txt"},
      {"unknown version read as version 1", unknownVersion, true, u"C:\\a.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto record = recycle::ParseIndexFile(View(c.data));
    ASSERT_EQ(record.has_value(), c.readable);
    if (record) {
      EXPECT_EQ(record->origPath.toStdU16String(), std::u16string(c.path));
    }
  }
}

// Lays out an INFO2 record: the ANSI name (at most 259 bytes) from 0, then at 260 the record
// number, drive, 8-byte time and 4-byte size, ending at 280. Records of at least 800 bytes add a
// 260-unit wide name from 280, and 280 + 520 = 800.
std::vector<std::uint8_t> Info2Record(std::size_t recordSize, const std::string& ansi, const std::u16string& wide,
                                      std::uint32_t number, std::uint32_t drive) {
  std::vector<std::uint8_t> record(recordSize, 0);
  std::memcpy(record.data(), ansi.data(), std::min<std::size_t>(ansi.size(), 259));
  const auto fields = [&] {
    std::vector<std::uint8_t> f = Le(number, 4);
    Append(f, Le(drive, 4));
    Append(f, Le(126000000000000000ull, 8));
    Append(f, Le(4321, 4));
    return f;
  }();
  std::copy(fields.begin(), fields.end(), record.begin() + 260);
  if (recordSize >= 800) {
    const auto text = Utf16(wide, 260);
    std::copy(text.begin(), text.end(), record.begin() + 280);
  }
  return record;
}

TEST(Info2File, RecordSizeFromTheHeader) {
  struct Case {
    std::vector<std::uint8_t> header;
    std::optional<std::size_t> size;
  };
  // Puts the record size little-endian at bytes 12 and 13, but only when the header is long enough
  // to hold them. The cases show that a 16-byte header is refused even though it contains the
  // size, while a 20-byte one is read.
  const auto header = [](std::uint16_t size, std::size_t length) {
    std::vector<std::uint8_t> h(length, 0);
    if (length >= 14) {
      h[12] = static_cast<std::uint8_t>(size);
      h[13] = static_cast<std::uint8_t>(size >> 8);
    }
    return h;
  };
  const std::vector<Case> cases = {
      {header(800, 20), 800},          {header(280, 20), 280},          {header(0, 20), std::nullopt},
      {header(100, 20), std::nullopt}, {header(800, 13), std::nullopt}, {header(800, 16), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(recycle::Info2RecordSize(View(c.header)), c.size);
}

TEST(Info2File, RecordsOfBothSizes) {
  // The wide name is surrounded by spaces and a tab, which the expectation drops, and the ANSI
  // name is not used when a wide name is present.
  const auto wide = recycle::ParseInfo2Record(View(Info2Record(800, "C:\\ANSI.TXT", u"  C:\\Ünïcode.txt \t", 12, 2)));
  EXPECT_EQ(wide.origPath, QString::fromUtf16(u"C:\\Ünïcode.txt"));
  EXPECT_EQ(wide.recordNumber, 12u);
  EXPECT_EQ(wide.driveNumber, 2u);
  EXPECT_EQ(wide.deleteTimeUtc, 126000000000000000);
  EXPECT_EQ(wide.size, 4321u);
  // The 280-byte record has only the ANSI name, and the expectation reads its bytes E9 and C9 as é
  // and É.
  const auto narrow = recycle::ParseInfo2Record(View(Info2Record(280, "C:\\WIN98\\\xE9T\xC9.DOC", u"", 3, 3)));
  EXPECT_EQ(narrow.origPath, QString::fromUtf16(u"C:\\WIN98\\éTÉ.DOC"));
  EXPECT_EQ(narrow.driveNumber, 3u);
}

TEST(Info2File, ItemNames) {
  struct Case {
    const char16_t* orig;
    std::uint32_t number;
    std::uint32_t drive;
    const char16_t* name;
  };
  // The expected name is "D", then the drive letter ('a' + drive), then the record number, then
  // the last extension of the last component. For example, drive 2, number 5 and "a.txt" give
  // Dc5.txt, and "x.tar.gz" gives .gz. A dot in a folder name gives no extension, drive 25 is z,
  // and 26 or more gives an empty name.
  const Case cases[] = {
      {u"C:\\docs\\a.txt", 5, 2, u"Dc5.txt"},
      {u"C:\\docs\\report.doc", 12, 2, u"Dc12.doc"},
      {u"A:\\x.tar.gz", 0, 0, u"Da0.gz"},
      {u"C:\\folder", 7, 2, u"Dc7"},
      {u"C:\\dotted.dir\\file", 8, 3, u"Dd8"},
      {u"Z:\\z.z", 4294967295u, 25, u"Dz4294967295.z"},
      {u"C:\\a.txt", 1, 26, u""},
      {u"C:\\a.txt", 1, 4000000000u, u""},
  };
  for (const Case& c : cases) {
    recycle::ParsedInfo2Record record;
    record.origPath = QString::fromUtf16(c.orig);
    record.recordNumber = c.number;
    record.driveNumber = c.drive;
    EXPECT_EQ(recycle::Info2ItemName(record), QString::fromUtf16(c.name)) << QString::fromUtf16(c.orig).toStdString();
  }
}

TEST(IndexTimes, DollarIUsesTheRulesOfItsDateInfo2TheOffsetOfNow) {
  TimeZoneScope zone("Europe/Berlin");
  // 36,000,000,000 is one hour in the 100-nanosecond ticks of these times (3600 × 10^7).
  const std::int64_t hour = std::int64_t{36'000'000'000};
  const std::int64_t winter = FileTime(2024, 1, 15, 10);
  const std::int64_t summer = FileTime(2024, 7, 15, 10);
  EXPECT_EQ(recycle::UtcToLocalAtThatTime(winter), winter + hour);
  EXPECT_EQ(recycle::UtcToLocalAtThatTime(summer), summer + 2 * hour);
  // Zero and negative times come back as 0, and INT64_MAX comes back unchanged rather than
  // overflowing when the offset is added.
  EXPECT_EQ(recycle::UtcToLocalAtThatTime(0), 0);
  EXPECT_EQ(recycle::UtcToLocalAtThatTime(-5), 0);
  EXPECT_EQ(recycle::UtcToLocalAtThatTime(INT64_MAX), INT64_MAX);

  TimeZoneScope tokyo("Asia/Tokyo");  // no summer time: the offset of now is known
  EXPECT_EQ(recycle::UtcToLocalByCurrentOffset(summer), summer + 9 * hour);
  EXPECT_EQ(recycle::UtcToLocalByCurrentOffset(0), 0);
}

}  // namespace
}  // namespace recyclertest
