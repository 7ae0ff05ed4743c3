// MFT record repair, record and attribute parsing, run lists and LZNT1, on hand-made bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ntfs/data_runs.h"
#include "ntfs/lznt1.h"
#include "ntfs/mft_record.h"
#include "ntfs/nonresident_attribute.h"

namespace {

using namespace fse;

// Little-endian writers at a byte offset, matching the on-disk byte order these tests build.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  WriteLE<std::uint16_t>(b, at, v);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  WriteLE<std::uint32_t>(b, at, v);
}
void Put64(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) {
  WriteLE<std::uint64_t>(b, at, v);
}

// A record of size bytes with the update-sequence array at 0x30 protecting every stride bytes, the
// sequence value in place at the end of each stride.
std::vector<std::uint8_t> ProtectedRecord(std::size_t size, std::size_t stride) {
  std::vector<std::uint8_t> r(size, 0);
  std::memcpy(r.data(), "FILE", 4);
  // One slot holds the sequence value and each further slot holds the saved word of one stride.
  // For example, 1024/512 gives 3, 4096/512 gives 9 and 4096/4096 gives 2.
  const auto count = static_cast<std::uint16_t>(size / stride + 1);
  // The array offset goes at 0x04 and the slot count at 0x06.
  Put16(r, 0x04, 0x30);
  Put16(r, 0x06, count);
  Put16(r, 0x30, 0xABCD);
  for (std::size_t k = 1; k < count; ++k) {
    // Slot k keeps the true word 0x1100+k, and the last two bytes of stride k carry the sequence
    // value instead. With a stride of 512, k=1 puts it at bytes 510-511.
    Put16(r, 0x30 + 2 * k, static_cast<std::uint16_t>(0x1100 + k));
    Put16(r, k * stride - 2, 0xABCD);
  }
  return r;
}

// After the fix-up, the last word of every stride must hold its saved 0x1100+k again. The third
// case shows that a 512-byte stride is accepted when the sector size is 4096.
TEST(NtfsFixUp, RepairsEveryProtectedWord) {
  struct Case {
    std::size_t size, stride;
    std::uint32_t sectorSize;
  };
  for (const Case c : {Case{1024, 512, 512}, Case{4096, 4096, 4096}, Case{4096, 512, 4096}, Case{4096, 512, 512}}) {
    auto r = ProtectedRecord(c.size, c.stride);
    ASSERT_EQ(FixUpRecord(r, c.sectorSize), FixUpResult::Ok) << c.size << "/" << c.stride;
    for (std::size_t k = 1; k <= c.size / c.stride; ++k) {
      EXPECT_EQ(ReadLEOr<std::uint16_t>(r, k * c.stride - 2), 0x1100 + k) << c.size << "/" << c.stride;
    }
  }
}

TEST(NtfsFixUp, DamageIsReportedNotRepaired) {
  auto torn = ProtectedRecord(1024, 512);
  Put16(torn, 1022, 0x0000);  // second sector never reached the disk
  EXPECT_EQ(FixUpRecord(torn, 512), FixUpResult::BadSector);

  auto badOffset = ProtectedRecord(1024, 512);
  // With three slots of two bytes, an array starting at 0x3FE (1022) would end at 1028, past the
  // 1024-byte record.
  Put16(badOffset, 0x04, 0x3FE);
  EXPECT_EQ(FixUpRecord(badOffset, 512), FixUpResult::BadOffset);

  // A count that protects words past the record, or leaves sectors of it unchecked (0 and 1 protect
  // nothing, 2 only the first of two sectors): the record cannot be trusted.
  for (const std::uint16_t count : {40, 0, 1, 2}) {
    auto record = ProtectedRecord(1024, 512);
    Put16(record, 0x06, count);
    EXPECT_EQ(FixUpRecord(record, 512), FixUpResult::BadCount) << count;
  }
}

// The decoder gets the run bytes, the first VCN (0), the last VCN inclusive, 0x6000, a pool that
// receives the runs, and a damage flag. Each case lists the runs expected in the pool, in order.
TEST(NtfsRunList, DecodesRunsAsStored) {
  struct Run {
    std::int64_t lcn, length, unused;
    unsigned sparse;
    bool outsideVolume;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::int64_t endVcn;
    std::vector<Run> runs;
    bool damaged;
  };
  // endVcn is inclusive. In "one run" a length of 0x18 with endVcn 0x17 covers VCNs 0 to 0x17
  // exactly, so nothing is damaged. In "stops once the extent is covered", endVcn 1 is reached by
  // the first run of length 2, so the second run is never decoded. In "run longer than the
  // extent", the length is cut to 10 (endVcn 9 + 1) and damage is reported. In "sparse run keeps
  // the base", the run after the sparse one lands at 0x42, so its offset counts from 0x40, the
  // last real cluster.
  const std::vector<Case> cases = {
      {"one run", {0x21, 0x18, 0x34, 0x56, 0x00}, 0x17, {{0x5634, 0x18, 0, 0, false}}, false},
      {"negative offset",
       {0x11, 0x04, 0x40, 0x11, 0x02, 0xF0, 0x00},
       5,
       {{0x40, 4, 0, 0, false}, {0x30, 2, 0, 0, false}},
       false},
      {"sparse run keeps the base",
       {0x11, 0x02, 0x40, 0x01, 0x05, 0x11, 0x01, 0x02, 0x00},
       7,
       {{0x40, 2, 0, 0, false}, {0x40, 5, 0, 1, false}, {0x42, 1, 0, 0, false}},
       false},
      {"run past the volume keeps its place",
       {0x21, 0x02, 0x00, 0x70, 0x11, 0x01, 0x10, 0x00},
       2,
       {{0x7000, 2, 0, 0, true}, {0x7010, 1, 0, 0, true}},
       true},
      {"list cut short", {0x21, 0x02, 0x34}, 1, {}, true},
      {"stops once the extent is covered",
       {0x11, 0x02, 0x10, 0x11, 0x02, 0x20, 0x00},
       1,
       {{0x10, 2, 0, 0, false}},
       false},
      {"list ends before the extent is covered", {0x11, 0x02, 0x10, 0x00}, 3, {{0x10, 2, 0, 0, false}}, true},
      {"run longer than the extent is cut to it",
       {0x13, 0xFF, 0xFF, 0x7F, 0x10, 0x00},
       9,
       {{0x10, 10, 0, 0, false}},
       true},
      {"eight-byte length of 2^63 ends the list", {0x08, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00}, 3, {}, true},
      {"cluster number leaving 64 bits ends the list",
       {0x81, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x81,
        0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00},
       1,
       {{0, 1, 0, 0, true}},
       true},
      {"last VCN before the first", {0x11, 0x02, 0x10, 0x00}, -5, {}, true},
      {"last VCN of 2^63 - 1 is cut",
       {0x11, 0x02, 0x10, 0x00},
       std::numeric_limits<std::int64_t>::max(),
       {{0x10, 2, 0, 0, false}},
       true},
      {"zero length", {0x11, 0x00, 0x10, 0x00}, 1, {}, true},
      {"length field of 15 bytes",
       {0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       1,
       {},
       true},
      {"offset field of 15 bytes",
       {0xF1, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       1,
       {},
       true},
  };
  for (const Case& c : cases) {
    DataRunPool pool;
    bool damaged = false;
    const TDataRunPart part = DecodeRunList(c.bytes, 0, c.endVcn, 0x6000, pool, damaged);
    EXPECT_EQ(damaged, c.damaged) << c.what;
    // Even the case with a last VCN of 2^63-1 must leave the part's end VCN at or below kMaxVcn.
    EXPECT_LE(part.FEndVCN, kMaxVcn) << c.what;
    // ASSERT, not EXPECT, so that pool[i] below is only indexed up to the count the decoder really
    // produced.
    ASSERT_EQ(part.runCount, c.runs.size()) << c.what;
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(pool[i].lcn, c.runs[i].lcn) << c.what << " run " << i;
      EXPECT_EQ(pool[i].length, c.runs[i].length) << c.what << " run " << i;
      EXPECT_EQ(static_cast<unsigned>(pool[i].sparse), c.runs[i].sparse) << c.what << " run " << i;
      EXPECT_EQ(pool[i].outsideVolume != 0, c.runs[i].outsideVolume) << c.what << " run " << i;
    }
  }
}

// The output is prefilled with 0xEE so that written and zeroed bytes can be told from untouched
// ones. damaged starts true, so the first check shows the decoder clears it on success.
TEST(NtfsLznt1, DecompressesChunks) {
  // A compressed chunk "abc" + back-reference (3 back, 6 long), then a stored chunk.
  std::vector<std::uint8_t> in = {0x05, 0xB0, 0x08, 'a', 'b', 'c', 0x03, 0x20};
  std::vector<std::uint8_t> stored(4096, 'z');
  // The header of a chunk stored uncompressed, followed by its 4096 raw bytes.
  in.push_back(0xFF);
  in.push_back(0x3F);
  in.insert(in.end(), stored.begin(), stored.end());
  std::vector<std::uint8_t> out(16384, 0xEE);
  bool damaged = true;
  const std::size_t produced = Lznt1Decompress(in, out, damaged);
  EXPECT_FALSE(damaged);
  // 8192 is two 4096-byte chunks: the compressed one padded to full size, then the stored one.
  EXPECT_EQ(produced, 8192u);  // the short first chunk is padded to a whole chunk
  EXPECT_EQ(std::string(out.begin(), out.begin() + 10), std::string("abcabcabc\0", 10));
  EXPECT_EQ(out[4096], 'z');
  EXPECT_EQ(out[8191], 'z');
  EXPECT_EQ(out[8192], 0);  // the unit's tail is zeros

  // The first input's back-reference has no earlier output to reach; the second input's header
  // promises more bytes than follow it.
  const std::vector<std::uint8_t> badReference = {0x03, 0xB0, 0x01, 0x00, 0x70};
  Lznt1Decompress(badReference, out, damaged);
  EXPECT_TRUE(damaged);
  const std::vector<std::uint8_t> cut = {0x40, 0xB0, 0x00, 'a'};
  Lznt1Decompress(cut, out, damaged);
  EXPECT_TRUE(damaged);
}

// A record with standard information, a Win32 and a DOS name, and resident data, built attribute by
// attribute.
class RecordBuilder {
 public:
  // Sequence at 0x10, first-attribute offset 0x38 at 0x14, flags at 0x16. Tests use flags 1 for
  // records in use and 0 for deleted ones.
  explicit RecordBuilder(std::uint16_t flags, std::uint16_t sequence) : bytes_(1024, 0) {
    std::memcpy(bytes_.data(), "FILE", 4);
    Put16(bytes_, 0x10, sequence);
    Put16(bytes_, 0x14, 0x38);
    Put16(bytes_, 0x16, flags);
  }
  // An attribute is a 0x18-byte header, then the name in UTF-16, then the value, and its length is
  // rounded up to 8. For example, name "side" and a 1-byte value give value offset 0x20 and length
  // (0x20+1+7)/8*8 = 0x28. The 0xFFFFFFFF end marker is written after each attribute and
  // overwritten by the next one. The returned offset lets tests corrupt that attribute's fields.
  std::size_t Resident(std::uint32_t type, const std::vector<std::uint8_t>& value, std::u16string name = u"") {
    const std::size_t at = pos_;
    const std::size_t valueOffset = 0x18 + name.size() * 2;
    const std::size_t length = (valueOffset + value.size() + 7) / 8 * 8;
    Put32(bytes_, at, type);
    Put32(bytes_, at + 4, static_cast<std::uint32_t>(length));
    bytes_[at + 9] = static_cast<std::uint8_t>(name.size());
    Put16(bytes_, at + 0x0A, 0x18);
    for (std::size_t i = 0; i < name.size(); ++i) Put16(bytes_, at + 0x18 + 2 * i, name[i]);
    Put32(bytes_, at + 0x10, static_cast<std::uint32_t>(value.size()));
    Put16(bytes_, at + 0x14, static_cast<std::uint16_t>(valueOffset));
    std::copy(value.begin(), value.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at + valueOffset));
    pos_ += length;
    Put32(bytes_, pos_, 0xFFFFFFFF);
    return at;
  }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  // Starts where the header's first-attribute offset (0x38) points.
  std::size_t pos_ = 0x38;
};

// Parent reference at 0, name length in characters at 0x40, namespace at 0x41, UTF-16 name from
// 0x42; all other fields stay zero. The parent packs its sequence in the top 16 bits: (3<<48)|5
// reads back as record 5, sequence 3.
std::vector<std::uint8_t> FileNameValue(std::u16string name, std::uint8_t nameSpace, std::uint64_t parent) {
  std::vector<std::uint8_t> v(0x42 + name.size() * 2, 0);
  Put64(v, 0, parent);
  v[0x40] = static_cast<std::uint8_t>(name.size());
  v[0x41] = nameSpace;
  for (std::size_t i = 0; i < name.size(); ++i) Put16(v, 0x42 + 2 * i, name[i]);
  return v;
}

// Owns the arena and run pool that the parse context refers to. The destructor body destroys the
// record before the members it may point into are destroyed.
struct Parsed {
  Arena arena;
  DataRunPool runs;
  TNTFS_MFT_Record* record = nullptr;
  ~Parsed() {
    if (record != nullptr) TNTFS_MFT_Record::Destroy(record);
  }
};

void Parse(Parsed& p, const std::vector<std::uint8_t>& bytes) {
  // 40 is the record's own number, which comes back from refnr().
  ParseContext context{p.arena, p.runs, 1000, true, nullptr};
  p.record = TNTFS_MFT_Record::Create(context, bytes, 40);
}

// The DOS name is dropped, so only one file name is counted. TotalMainDataSize is 2 from the
// unnamed stream alone, and the named "side" stream is reached as the second data attribute (index
// 1).
TEST(NtfsRecord, KeepsNamesAndDataButNotDosNames) {
  RecordBuilder b(0x0001, 7);
  std::vector<std::uint8_t> info(0x48, 0);
  Put32(info, 0x20, 0x20);
  b.Resident(kAttrStandardInformation, info);
  b.Resident(kAttrFileName, FileNameValue(u"Long name.txt", kNameSpaceWin32, (3ULL << 48) | 5));
  b.Resident(kAttrFileName, FileNameValue(u"LONGNA~1.TXT", kNameSpaceDos, (3ULL << 48) | 5));
  b.Resident(kAttrData, {'h', 'i'});
  b.Resident(kAttrData, {'x'}, u"side");
  Parsed p;
  Parse(p, b.Bytes());
  const TNTFS_MFT_Record& r = *p.record;
  EXPECT_FALSE(r.Deleted());
  EXPECT_EQ(r.SeqNr(), 7);
  EXPECT_EQ(r.refnr(), 40);
  ASSERT_NE(r.InformationAttribute(), nullptr);
  EXPECT_EQ(r.InformationAttribute()->FileFlags(), 0x20u);
  EXPECT_EQ(r.CountAttributes(kAttrFileName), 1);
  EXPECT_EQ(r.FirstFileName()->Filename(), u"Long name.txt");
  EXPECT_EQ(r.FirstFileName()->ParentRefNr(), 5);
  EXPECT_EQ(r.FirstFileName()->ParentSeqNr(), 3);
  EXPECT_EQ(r.TotalMainDataSize(), 2);
  ASSERT_NE(r.FindAttribute(kAttrData, u"side"), nullptr);
  EXPECT_EQ(r.FindAttribute(kAttrData, u"side")->DataLen(), 1);
  EXPECT_EQ(r.FindAttribute(kAttrData, u"other"), nullptr);
  EXPECT_EQ(r.GetTypedAttribute(kAttrData, 1)->AttributeNameZ(), std::u16string_view(u"side"));
  EXPECT_EQ(r.CountAttributes(-1), 0);
}

// Names are kept compactly (one byte per character when they can be); every kind comes back exactly,
// stream names too.
TEST(NtfsRecord, NamesOfEveryWidthComeBackExactly) {
  const std::u16string longest(255, u'\u00FF');
  for (const std::u16string& name : {std::u16string(u"plain.txt"), std::u16string(u"Gr\u00FC\u00DFe.txt"),
                                     std::u16string(u"\u20AC \u65E5\u672C.txt"), std::u16string(u"a\u0100"),
                                     std::u16string(u"\U0001F600.png"), std::u16string(), longest}) {
    RecordBuilder b(0x0001, 1);
    b.Resident(kAttrFileName, FileNameValue(name, kNameSpaceWin32, (1ULL << 48) | 5));
    // The stream name is capped at 20 UTF-16 units, and the same substring is looked up below.
    b.Resident(kAttrData, {'x'}, name.substr(0, 20));
    Parsed p;
    Parse(p, b.Bytes());
    ASSERT_NE(p.record->FirstFileName(), nullptr);
    EXPECT_EQ(p.record->FirstFileName()->Filename(), name);
    ASSERT_NE(p.record->FindAttribute(kAttrData, name.substr(0, 20)), nullptr);
    EXPECT_EQ(p.record->FindAttribute(kAttrData, name.substr(0, 20))->AttributeNameZ(), name.substr(0, 20));
  }
}

TEST(NtfsRecord, DeletedRecordsCarryTheSequenceOfTheirReferences) {
  // A deleted record whose disk sequence is 5 reports 4, one less. Sequences 0 and 1 both report
  // 0xFFFF.
  for (const auto& [onDisk, expected] : {std::pair{1, 0xFFFF}, std::pair{0, 0xFFFF}, std::pair{5, 4}}) {
    RecordBuilder b(0x0000, static_cast<std::uint16_t>(onDisk));
    Parsed p;
    Parse(p, b.Bytes());
    EXPECT_TRUE(p.record->Deleted());
    EXPECT_EQ(p.record->SeqNr(), expected) << onDisk;
  }
}

// Only the second file name is damaged. Each damaged case keeps the first name (namesKept 1), and
// the intact case keeps both.
TEST(NtfsRecord, DamagedAttributesAreSkippedNeverRead) {
  struct Case {
    const char* what;
    std::size_t field;  // offset in the second attribute
    std::uint32_t value;
    int namesKept;
  };
  const Case cases[] = {
      {"length past the record", 4, 0x4000, 1},
      {"value past the attribute", 0x10, 0x400, 1},
      {"value offset past the attribute", 0x14, 0xFFF0, 1},
      {"name past the attribute", 0x0A, 0xFFF0, 1},
      {"intact", 0, 0, 2},
  };
  for (const Case& c : cases) {
    RecordBuilder b(0x0001, 1);
    b.Resident(kAttrFileName, FileNameValue(u"first", kNameSpaceWin32, 5));
    const std::size_t second = b.Resident(kAttrFileName, FileNameValue(u"second", kNameSpacePosix, 5));
    // The name and value offsets are 16-bit fields, so they are written with Put16 to leave the
    // neighbouring bytes alone. For the name case, a name length of 4 is set so that the bad
    // offset is actually used.
    if (c.field == 0x14 || c.field == 0x0A) {
      Put16(b.Bytes(), second + c.field, static_cast<std::uint16_t>(c.value));
      if (c.field == 0x0A) b.Bytes()[second + 9] = 4;
    } else if (c.field != 0) {
      Put32(b.Bytes(), second + c.field, c.value);
    }
    Parsed p;
    Parse(p, b.Bytes());
    EXPECT_EQ(p.record->CountAttributes(kAttrFileName), c.namesKept) << c.what;
  }
}

TEST(NtfsRecord, FileNameLongerThanItsValueIsDropped) {
  RecordBuilder b(0x0001, 1);
  auto value = FileNameValue(u"abc", kNameSpaceWin32, 5);
  value[0x40] = 200;  // claims 200 characters, holds 3
  b.Resident(kAttrFileName, value);
  Parsed p;
  Parse(p, b.Bytes());
  EXPECT_EQ(p.record->CountAttributes(kAttrFileName), 0);
}

}  // namespace
