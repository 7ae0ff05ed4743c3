// The FAT reader's on-disk structures on hand-made bytes: FAT values, directory records, long names,
// DOS times and the quality figure.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "fat/dir_record.h"
#include "fat/fat_quality.h"
#include "fat/fat_table.h"
#include "fsengine/filetime.h"

namespace {

using namespace fse;

TEST(FatTable, ValuesAreNormalisedPerWidth) {
  // FAT12: cluster 2 = low 12 bits of the word at byte 3, cluster 3 = high 12 bits of the word at byte 4.
  const FatTable fat12(dfst_FAT12, {0xF0, 0xFF, 0xFF, 0x03, 0x40, 0x00, 0xF7, 0xFF, 0xFF, 0xF0, 0xFF, 0x00});
  // Worked through: cluster 2 reads bytes 3 and 4 as 0x4003 and keeps 0x003. Cluster 3 reads bytes
  // 4 and 5 as 0x0040 and shifts it to 0x004. Cluster 7 reads bytes 10 and 11 as 0x00FF, giving
  // 0x00F.
  EXPECT_EQ(fat12.GetFatEntry(2), 0x003u);
  EXPECT_EQ(fat12.GetFatEntry(3), 0x004u);
  EXPECT_EQ(fat12.GetFatEntry(4), kFatBadCluster);     // 0xFF7
  EXPECT_EQ(fat12.GetFatEntry(5), kFatEndOfChain);     // 0xFFF
  EXPECT_EQ(fat12.GetFatEntry(6), kFatReservedValue);  // 0xFF0
  EXPECT_EQ(fat12.GetFatEntry(7), 0x00Fu);
  EXPECT_EQ(fat12.GetFatEntry(100), kFatNoEntry) << "beyond the table is no entry, never free";
  // Out of range, IsFree answers false while MayBeFree answers true.
  EXPECT_FALSE(fat12.IsFree(100));
  EXPECT_TRUE(fat12.MayBeFree(100));

  // Each FAT16 value is the little-endian word at byte 2 * cluster; for example, cluster 4 at
  // bytes 8 and 9 is 0x1234.
  const FatTable fat16(dfst_FAT16, {0, 0, 0, 0, 0xF7, 0xFF, 0xF8, 0xFF, 0x34, 0x12, 0xF0, 0xFF});
  EXPECT_EQ(fat16.GetFatEntry(2), kFatReservedValue);  // bad cluster 0xFFF7
  EXPECT_EQ(fat16.GetFatEntry(3), kFatEndOfChain);
  EXPECT_EQ(fat16.GetFatEntry(4), 0x1234u);
  EXPECT_EQ(fat16.GetFatEntry(5), kFatReservedValue);

  // FAT32 values are little-endian 32-bit words at byte 4 * cluster with the top four bits masked:
  // bytes 12 to 15 read 0xF0000005, leaving 5. The 16 bytes hold clusters 0 to 3.
  const FatTable fat32(dfst_FAT32, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0, 0, 0xF0});
  EXPECT_EQ(fat32.GetFatEntry(2), 0x0FFFFFFFu) << "FAT32 end marks keep their value";
  EXPECT_EQ(fat32.GetFatEntry(3), 5u) << "the top four bits are not part of the value";
  EXPECT_EQ(fat32.GetFatEntry(-1), kFatNoEntry);
  EXPECT_EQ(fat32.GetFatEntry(4), kFatNoEntry) << "the table's last value is cluster 3";
}

// The 11 name bytes go first and the attributes at byte 11. The cluster's high word goes at bytes
// 20 and 21, its low word at 26 and 27, and the size little-endian at 28 to 31. All other bytes
// stay zero.
std::array<std::uint8_t, 32> ShortRecord(const char* name11, std::uint8_t attributes, std::uint32_t cluster,
                                         std::uint32_t size) {
  std::array<std::uint8_t, 32> r{};
  std::memcpy(r.data(), name11, 11);
  r[11] = attributes;
  r[20] = static_cast<std::uint8_t>(cluster >> 16);
  r[21] = static_cast<std::uint8_t>(cluster >> 24);
  r[26] = static_cast<std::uint8_t>(cluster);
  r[27] = static_cast<std::uint8_t>(cluster >> 8);
  for (int i = 0; i < 4; ++i) r[28 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return r;
}

// Data starts at sector 100 of 1100 with one 512-byte sector per cluster, so clusters 2 to 1001
// lie in the data area and no file can exceed 1000 * 512 = 512000 bytes.
FatGeometry SmallGeometry() {
  FatGeometry g;
  g.bytesPerSector = 512;
  g.sectorsPerCluster = 1;
  g.bytesPerCluster = 512;
  g.firstDataSector = 100;
  g.clusterCount = 1000;
  g.sectorCount = 1100;
  g.fatType = dfst_FAT32;
  return g;
}

TEST(FatDirRecord, PlausibilityNormalAndStrict) {
  struct Case {
    const char* what;
    std::array<std::uint8_t, 32> record;
    bool normal;
    bool strict;
  };
  // Strict mode also rejects padded names, deleted marks, tildes and empty files. Cluster 1001
  // passes while 1002 fails, and 512001 bytes is one more than the data area holds.
  const Case cases[] = {
      {"full name", ShortRecord("IMG_0001JPG", 0x20, 5, 1000), true, true},
      {"padded name", ShortRecord("IMG1    JPG", 0x20, 5, 1000), true, false},
      {"deleted mark", ShortRecord("\xE5MG_0001JPG", 0x20, 5, 1000), true, false},
      {"tilde", ShortRecord("LONGFI~1TXT", 0x20, 5, 1000), true, false},
      {"accented", ShortRecord("\xC4RGERN\xFC\xFCTXT", 0x20, 5, 1000), true, true},
      {"forbidden character", ShortRecord("A*B     TXT", 0x20, 5, 1000), false, false},
      {"control byte",
       ShortRecord("\x01"
                   "BCDEFGHTXT",
                   0x20, 5, 1000),
       false, false},
      {"empty file, cluster 0", ShortRecord("EMPTY   TXT", 0x20, 0, 0), true, false},
      {"empty file, full name", ShortRecord("EMPTYSETTXT", 0x20, 0, 0), true, false},
      {"cluster 0 with a size", ShortRecord("SIZED   TXT", 0x20, 0, 10), false, false},
      {"folder at cluster 0", ShortRecord("FOLDER     ", 0x10, 0, 0), false, false},
      {"volume label", ShortRecord("LABEL      ", 0x08, 0, 0), false, false},
      {"cluster 1", ShortRecord("ONE     TXT", 0x20, 1, 10), false, false},
      {"last data cluster", ShortRecord("LASTCLUSTXT", 0x20, 1001, 10), true, true},
      {"past the data area", ShortRecord("PASTENDSTXT", 0x20, 1002, 10), false, false},
      {"attribute above 0x3F", ShortRecord("ATTRIBUTTXT", 0x40, 5, 10), false, false},
      {"long-name part", ShortRecord("ABCDEFGHIJK", 0x0F, 5, 10), true, true},
      {"size beyond the data area", ShortRecord("HUGEFILETXT", 0x20, 5, 512001), false, false},
      {"end marker", ShortRecord("\0\0\0\0\0\0\0\0\0\0\0", 0, 0, 0), false, false},
  };
  const FatGeometry g = SmallGeometry();
  for (const Case& c : cases) {
    // Decoding takes any 32 bytes, and plausibility is judged afterwards against the geometry.
    const auto decoded = DecodeShortRecord(c.record);
    ASSERT_TRUE(decoded.has_value()) << c.what;
    EXPECT_EQ(IsValidDirEntry(*decoded, false, g), c.normal) << c.what;
    EXPECT_EQ(IsValidDirEntry(*decoded, true, g), c.strict) << c.what;
  }
  // A span one byte short of a record decodes to nothing.
  EXPECT_FALSE(DecodeShortRecord(ByteSpan(cases[0].record).first(31)).has_value());
}

TEST(FatDirRecord, ShortNames) {
  // Builds a plain file record from the 11 name bytes and returns its displayed short name.
  const auto name = [](const char* bytes) {
    return ShortFileNameText(*DecodeShortRecord(ShortRecord(bytes, 0x20, 5, 1)));
  };
  EXPECT_EQ(name("README  TXT"), u"README.TXT");
  EXPECT_EQ(name("NOEXT      "), u"NOEXT");
  EXPECT_EQ(name("\xE5"
                 "BC     TXT"),
            u"\u00E5BC.TXT");
  EXPECT_EQ(name("A\0BCDEFGTXT"), u"A.TXT") << "a NUL ends each part";
  EXPECT_EQ(name("\x80URO    TXT"), u"\u20ACURO.TXT") << "Windows-1252";
  // Byte 12: names that differ from their short form only in case are stored upper case with flags.
  const auto withCase = [](const char* bytes, std::uint8_t flags) {
    auto record = ShortRecord(bytes, 0x20, 5, 1);
    record[12] = flags;
    return ShortFileNameText(*DecodeShortRecord(record));
  };
  EXPECT_EQ(withCase("README  TXT", 0x08), u"readme.TXT");
  EXPECT_EQ(withCase("README  TXT", 0x10), u"README.txt");
  EXPECT_EQ(withCase("_EPORT1 DOC", 0x18), u"_eport1.doc");
  EXPECT_EQ(withCase("\x80URO    TXT", 0x18), u"\u20ACuro.txt") << "only A-Z change";
  // Only "." and "..", padded with spaces, count as dot records; three dots do not.
  EXPECT_TRUE(DecodeShortRecord(ShortRecord(".          ", 0x10, 5, 0))->IsDotRecord());
  EXPECT_TRUE(DecodeShortRecord(ShortRecord("..         ", 0x10, 5, 0))->IsDotRecord());
  EXPECT_FALSE(DecodeShortRecord(ShortRecord("...        ", 0x10, 5, 0))->IsDotRecord());
}

// A long-name part holding the 13 units of text (NUL-ended and 0xFFFF-filled when shorter).
std::array<std::uint8_t, 32> LongPart(std::uint8_t sequence, const std::u16string& text) {
  // The sequence byte goes at 0 and the long-name attribute 0x0F at byte 11. The checksum and
  // cluster fields stay zero.
  std::array<std::uint8_t, 32> r{};
  r[0] = sequence;
  r[11] = 0x0F;
  static constexpr std::size_t kUnits[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  for (std::size_t i = 0; i < 13; ++i) {
    const char16_t unit = i < text.size() ? text[i] : i == text.size() ? 0 : 0xFFFF;
    r[kUnits[i]] = static_cast<std::uint8_t>(unit);
    r[kUnits[i] + 1] = static_cast<std::uint8_t>(unit >> 8);
  }
  return r;
}

TEST(FatDirRecord, LongNames) {
  LongNameCollector names;
  EXPECT_EQ(names.NameFor(false), u"");
  // A part is recognised by its 0x0F attribute. Sequence 0x41 is part 1, marked last.
  EXPECT_TRUE(IsLongNameEntry(LongPart(0x41, u"x")));
  EXPECT_FALSE(IsLongNameEntry(ShortRecord("README  TXT", 0x20, 5, 1)));

  names.Add(LongPart(0x41, u"Exactly13Char"));
  EXPECT_EQ(names.NameFor(false), u"Exactly13Char") << "no terminator needed";

  names.Clear();
  // Parts are added in on-disk order, the last part first (0x42 is part 2, marked last), and the
  // name is built from part 1 onward: "Fourteen char" then "n".
  names.Add(LongPart(0x42, u"n"));
  names.Add(LongPart(0x01, u"Fourteen char"));
  EXPECT_EQ(names.NameFor(false), u"Fourteen charn") << "the fill after the NUL is dropped";

  // A live name stops at the part marked last; a deleted one (parts marked 0xE5) takes every part.
  names.Clear();
  names.Add(LongPart(0x41, u"stale"));
  // A second part marked last restarts collection, so "stale" is dropped.
  names.Add(LongPart(0x41, u"fresh"));
  EXPECT_EQ(names.NameFor(false), u"fresh");
  names.Clear();
  // Deleted parts have their sequence byte overwritten with 0xE5. With true, every collected part
  // is joined, in the reverse of the order added.
  names.Add(LongPart(0xE5, u"t.txt"));
  names.Add(LongPart(0xE5, u"Deleted long "));
  EXPECT_EQ(names.NameFor(true), u"Deleted long t.txt");
}

TEST(FatDirRecord, DosTimes) {
  // 2004-06-01 15:00:04, stored as wall-clock time without any zone shift.
  const std::uint16_t date = (2004 - 1980) << 9 | 6 << 5 | 1;
  const std::uint16_t time = 15 << 11 | 0 << 5 | 2;
  EXPECT_EQ(FileTimeToIsoString(DosDateTimeToFileTime(date, time)), "2004-06-01 15:00:04");
  // Invalid fields yield 0 rather than a time.
  EXPECT_EQ(DosDateTimeToFileTime(0, 0), 0) << "day 0 of month 0";
  EXPECT_EQ(DosDateTimeToFileTime(date, 24 << 11), 0) << "hour 24";
  EXPECT_EQ(DosDateTimeToFileTime((2001 - 1980) << 9 | 2 << 5 | 29, 0), 0) << "29 February 2001";
  // The creation time's byte of 10-ms steps: 199 is 1.99 s more; above 199 it is no such step.
  const std::int64_t base = DosDateTimeToFileTime(date, time);
  // File times count 100-ns units, so 65 steps of 10 ms are 650 ms, or 6,500,000 units.
  EXPECT_EQ(DosDateTimeToFileTime(date, time, 65), base + 6'500'000);
  EXPECT_EQ(DosDateTimeToFileTime(date, time, 199), base + 19'900'000);
  // 15:00:04 plus 1.99 s shows as 15:00:05, since the text drops fractions of a second.
  EXPECT_EQ(FileTimeToIsoString(DosDateTimeToFileTime(date, time, 199)), "2004-06-01 15:00:05");
  EXPECT_EQ(DosDateTimeToFileTime(date, time, 200), base);
}

TEST(FatQuality, Rounding) {
  // Ties go to the even neighbour, so 62.5 goes down to 62 and 87.5 up to 88. Other values round
  // to the nearest.
  EXPECT_EQ(PercentHalfEven(7, 10), 70);
  EXPECT_EQ(PercentHalfEven(5, 8), 62);  // 62.5
  EXPECT_EQ(PercentHalfEven(7, 8), 88);  // 87.5
  EXPECT_EQ(PercentHalfEven(1, 3), 33);
  EXPECT_EQ(PercentHalfEven(2, 3), 67);
}

TEST(FatQuality, DeletedFileRatesTheFreeShareOfItsClusters) {
  FatGeometry g = SmallGeometry();
  g.clusterCount = 20;
  // FAT32: clusters 2..21; 4, 5, 6 hold other files' values, 8 holds 0x0FFFFFF8, 9 holds 0x0FFFFFFF.
  std::vector<std::uint8_t> bytes(22 * 4, 0);
  // Writes the value little-endian into the cluster's 4-byte entry.
  const auto set = [&bytes](int cluster, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[cluster * 4 + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  set(4, 5);
  set(5, 6);
  set(6, 30);
  set(8, 0x0FFFFFF8);
  set(9, 0x0FFFFFFF);
  const FatTable fat(dfst_FAT32, bytes);
  // The quality takes a start sector, not a cluster, and a size that it rates in 512-byte
  // clusters.
  const auto sectorOf = [&g](int cluster) { return g.ClusterToSector(cluster); };
  // The 10 clusters from 2 are 2 to 11, and 6 free of 10 gives 60.
  EXPECT_EQ(DeletedFileQuality(fat, g, sectorOf(2), 10 * 512), 60) << "4 of 10 in use: 4, 5, 6 and 9";
  EXPECT_EQ(DeletedFileQuality(fat, g, sectorOf(5), 8 * 512), 62) << "3 of 8 in use: 5, 6, 9 (62.5)";
  EXPECT_EQ(DeletedFileQuality(fat, g, sectorOf(8), 512), 100) << "0x0FFFFFF8 counts as free";
  EXPECT_EQ(DeletedFileQuality(fat, g, sectorOf(9), 512), 0) << "0x0FFFFFFF counts as used";
  EXPECT_EQ(DeletedFileQuality(fat, g, sectorOf(10), 0), 100) << "an empty file has nothing to lose";
  // Clusters past the data area's end are left out of the rating, not counted as used.
  EXPECT_EQ(DeletedFileQuality(fat, g, sectorOf(20), 100 * 512), 100) << "rated over clusters 20 and 21 only";
  EXPECT_EQ(DeletedFileQuality(fat, g, sectorOf(22), 512), 0) << "past the data area";

  // FAT16: every end-of-chain value counts as free.
  const FatTable fat16(dfst_FAT16, {0, 0, 0, 0, 0xFF, 0xFF, 0xF8, 0xFF, 0x07, 0x00});
  g.fatType = dfst_FAT16;
  EXPECT_EQ(DeletedFileQuality(fat16, g, sectorOf(2), 3 * 512), 67);
}

}  // namespace
