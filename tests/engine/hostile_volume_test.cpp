// Volumes damaged on purpose, byte by byte: what used to crash, overflow, allocate without bound or fill
// a disk now opens, reads and saves within the volume, and the damage is noted instead of hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "boot/ntfs_boot_sector.h"
#include "fat_test_support.h"
#include "ntfs/nonresident_attribute.h"
#include "ntfs_test_support.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadFile(const fs::path& path, std::int64_t offset, std::size_t count) {
  std::ifstream file(path, std::ios::binary);
  file.seekg(offset);
  std::vector<std::uint8_t> bytes(count);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

void Patch(const fs::path& path, std::int64_t offset, const std::vector<std::uint8_t>& bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> LittleEndian(std::uint64_t value, unsigned size) {
  std::vector<std::uint8_t> bytes(size);
  for (unsigned i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

// A private copy of a fixture image to damage.
fs::path CopyOfFixture(const std::string& fixture, const std::string& name) {
  const auto original = testsupport::FixtureImage(fixture);
  if (!original) return {};
  const fs::path copy = testsupport::ScratchDir("hostile-" + name) / (fixture + ".img");
  fs::copy_file(*original, copy, fs::copy_options::overwrite_existing);
  return copy;
}

// Opens and scans the image, then gives its drive letter back (the volume keeps its own handle): these
// tests open many damaged copies.
ntfstest::Opened OpenNtfs(const fs::path& image) {
  ntfstest::Opened opened{std::make_unique<fse::TNTFSVolume>(), -1};
  const char16_t letter = testsupport::DriveLetterFor(image);
  opened.code = opened.volume->OpenVolume(letter, false, true);
  fse::DriveTable::Instance().Remove(letter);
  return opened;
}

bool HasNote(const fse::TCommonVolume& volume, const std::string& part) {
  for (const fse::DamageNote& note : volume.DamageNotes()) {
    if ((note.where + ": " + note.what).find(part) != std::string::npos) return true;
  }
  return false;
}

std::string Notes(const fse::TCommonVolume& volume) {
  std::string all;
  for (const fse::DamageNote& note : volume.DamageNotes()) all += note.where + ": " + note.what + "\n";
  return all;
}

// Where the unnamed non-resident $DATA header of an NTFS file lies in the image, found from the scan.
struct DataHeader {
  std::int64_t offset = -1;  // of the attribute header in the image
  std::int64_t recordNumber = -1;
};

DataHeader FindDataHeader(const fs::path& image, const std::u16string& path) {
  auto opened = OpenNtfs(image);
  fse::TNTFSVolume& volume = *opened.volume;
  std::int64_t id = -1;
  std::int64_t seq = -1;
  if (!volume.PathToID(std::u16string(volume.RootEntry()->strFullPath) + path, id, seq)) return {};
  const auto& data = volume.Volume_Data();
  const std::int64_t record = data.MftStartLcn * data.BytesPerCluster + id * data.BytesPerFileRecordSegment;
  const auto bytes = ReadFile(image, record, data.BytesPerFileRecordSegment);
  if (bytes.size() < 0x18 || std::memcmp(bytes.data(), "FILE", 4) != 0) return {};
  std::size_t p = bytes[0x14] | bytes[0x15] << 8;
  while (p + 0x40 <= bytes.size()) {
    const std::uint32_t type =
        bytes[p] | bytes[p + 1] << 8 | bytes[p + 2] << 16 | static_cast<std::uint32_t>(bytes[p + 3]) << 24;
    const std::uint32_t length = bytes[p + 4] | bytes[p + 5] << 8 | bytes[p + 6] << 16;
    if (type == 0xFFFFFFFF || length == 0) break;
    if (type == 0x80 && bytes[p + 8] != 0 && bytes[p + 9] == 0) return {record + static_cast<std::int64_t>(p), id};
    p += length;
  }
  return {};
}

// The unnamed stream's entry of name in folder (a path below the root, such as u"docs\\").
PItemData FindItem(fse::TNTFSVolume& volume, const std::u16string& folder, const std::string& name) {
  std::int64_t id = -1;
  std::int64_t seq = -1;
  if (!volume.PathToID(std::u16string(volume.RootEntry()->strFullPath) + folder, id, seq)) return nullptr;
  for (PItemData item : testsupport::Enumerate(volume, ntfstest::Options(id, seq))) {
    const bool unnamed = item->strDataStreamName == nullptr || item->strDataStreamName[0] == 0;
    if (ntfstest::Utf8(item->strFileName) == name && unnamed) return item;
  }
  return nullptr;
}

TEST(HostileNtfs, ClusterSizeByteAboveTheSignedRange) {
  const auto image = testsupport::FixtureImage("ntfs-basic");
  ASSERT_TRUE(image.has_value());
  const auto boot = ReadFile(*image, 0, 512);
  struct Case {
    std::uint8_t encoded;
    bool accepted;
    std::uint32_t bytesPerCluster;
  };
  // 2^(256 - v) sectors of 512 bytes; above 2 MiB clusters the sector is damaged.
  const Case cases[] = {{0x08, true, 4096}, {0x80, true, 65536}, {0xF4, true, 2 << 20},
                        {0xF3, false, 0},   {0xC1, false, 0},    {0x81, false, 0},
                        {0xE0, false, 0},   {0x00, false, 0},    {0xFF, true, 1024}};
  for (const Case& c : cases) {
    auto sector = boot;
    sector[0x0D] = c.encoded;
    fse::NTFS_VOLUME_DATA_BUFFER data;
    const bool accepted = fse::ParseNtfsBootSector(sector, data);
    EXPECT_EQ(accepted, c.accepted) << "byte " << int{c.encoded};
    if (accepted) {
      EXPECT_EQ(data.BytesPerCluster, c.bytesPerCluster) << "byte " << int{c.encoded};
    }
  }
  // Sizes whose byte count leaves 63 bits, and absurd record sizes.
  for (const auto& [offset, value, size] : std::vector<std::tuple<std::size_t, std::uint64_t, unsigned>>{
           {0x28, 1ULL << 62, 8}, {0x28, ~0ULL, 8}, {0x40, 0x80, 1}, {0x40, 0x20, 1}, {0x40, 0xEF, 1}}) {
    auto sector = boot;
    const auto bytes = LittleEndian(value, size);
    std::copy(bytes.begin(), bytes.end(), sector.begin() + static_cast<std::ptrdiff_t>(offset));
    fse::NTFS_VOLUME_DATA_BUFFER data;
    EXPECT_FALSE(fse::ParseNtfsBootSector(sector, data)) << "offset " << offset << " value " << value;
  }

  // The boot sector's copy in the last sector stands in for it; with the copy damaged alike nothing does.
  const fs::path copy = CopyOfFixture("ntfs-basic", "spc");
  Patch(copy, 0x0D, {0x81});
  auto fromCopy = OpenNtfs(copy);
  EXPECT_EQ(fromCopy.code, fse::kErrorNone);
  EXPECT_TRUE(HasNote(*fromCopy.volume, "its backup at sector")) << Notes(*fromCopy.volume);
  const fs::path both = CopyOfFixture("ntfs-basic", "spc-both");
  Patch(both, 0x0D, {0x81});
  Patch(both, static_cast<std::int64_t>(fs::file_size(both)) - 512 + 0x0D, {0x81});
  auto opened = OpenNtfs(both);
  EXPECT_EQ(opened.code, fse::kErrorOpenMft);
  EXPECT_TRUE(HasNote(*opened.volume, "boot sector")) << Notes(*opened.volume);
}

// The compression unit of a compressed stream: NTFS writes only 4; anything else is damage, read as
// nothing instead of shifting, dividing or allocating by it.
TEST(HostileNtfs, CompressionUnitOtherThanFour) {
  for (const std::uint8_t unit : {1, 16, 20, 40, 63, 64, 255}) {
    const fs::path copy = CopyOfFixture("ntfs-basic", "unit");
    const DataHeader header = FindDataHeader(copy, u"compressed\\manual.txt");
    ASSERT_GE(header.offset, 0);
    Patch(copy, header.offset + 0x22, {unit});
    auto opened = OpenNtfs(copy);
    ASSERT_EQ(opened.code, fse::kErrorNone);
    const PItemData item = FindItem(*opened.volume, u"compressed\\", "manual.txt");
    ASSERT_NE(item, nullptr) << "unit " << int{unit};
    bool complete = true;
    ntfstest::ReadAll(*item, &complete);
    EXPECT_FALSE(complete) << "unit " << int{unit};
    EXPECT_TRUE(HasNote(*opened.volume, "compression unit " + std::to_string(unit))) << Notes(*opened.volume);
  }
}

// A flipped bit makes a deleted file 512 PiB: it stays within what its clusters were allocated for.
TEST(HostileNtfs, StreamSizesStayWithinClustersAndVolume) {
  struct Case {
    const char* what;
    std::size_t field;  // in the attribute header
    std::uint64_t value;
  };
  const Case cases[] = {{"data size with bit 59", 0x30, (1ULL << 59) | 12000},
                        {"data size 2^63 - 1", 0x30, ~0ULL >> 1},
                        {"allocated and data size past the volume", 0x28, 1ULL << 40},
                        {"last VCN 2^63 - 1", 0x18, ~0ULL >> 1}};
  for (const Case& c : cases) {
    const fs::path copy = CopyOfFixture("ntfs-basic", "size");
    const DataHeader header = FindDataHeader(copy, u"docs\\letter.txt");
    ASSERT_GE(header.offset, 0);
    Patch(copy, header.offset + static_cast<std::int64_t>(c.field), LittleEndian(c.value, 8));
    if (c.field == 0x28) Patch(copy, header.offset + 0x30, LittleEndian(c.value, 8));
    auto opened = OpenNtfs(copy);
    ASSERT_EQ(opened.code, fse::kErrorNone) << c.what;
    const PItemData item = FindItem(*opened.volume, u"docs\\", "letter.txt");
    ASSERT_NE(item, nullptr) << c.what;
    const auto& data = opened.volume->Volume_Data();
    const std::int64_t size = item->lStreamDataSize;  // by value: the record is packed
    EXPECT_LE(size, data.TotalClusters * data.BytesPerCluster) << c.what;
    EXPECT_LE(size, 16384) << c.what;  // its runs: 12000 bytes in clusters of 4 KiB
    if (c.field != 0x18) {
      EXPECT_TRUE(HasNote(*opened.volume, "stream size")) << c.what << "\n" << Notes(*opened.volume);
    }
    const fs::path out = testsupport::ScratchDir("hostile-size-out");
    opened.volume->RecycleEntry(item, out.u16string(), true);
    for (const auto& file : fs::recursive_directory_iterator(out)) {
      if (file.is_regular_file()) {
        EXPECT_LE(file.file_size(), 16384u) << c.what;
      }
    }
  }
}

// A compression unit whose first token refers back before anything was written: the read fails and
// a save reports code 13, instead of handing out bytes that only look like the file.
TEST(HostileNtfs, DamagedCompressedUnitFailsTheReadAndTheSave) {
  const fs::path copy = CopyOfFixture("ntfs-basic", "lznt1");
  std::int64_t firstCluster = -1;
  {
    auto opened = OpenNtfs(copy);
    const PItemData item = FindItem(*opened.volume, u"compressed\\", "manual.txt");
    ASSERT_NE(item, nullptr);
    auto* record = opened.volume->FindRecord(item->lEntryID, item->lEntryIDEx);
    auto* data = dynamic_cast<fse::TNTFS_NONRESIDENT_ATTRIBUTE*>(record->FindAttribute(fse::kAttrData, u""));
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->Compressed());
    const auto part = data->DataRunParts().front();
    firstCluster = opened.volume->RunPool()[part.firstRun].lcn;
    ASSERT_FALSE(opened.volume->RunPool()[part.firstRun].sparse);
    Patch(copy, firstCluster * opened.volume->Volume_Data().BytesPerCluster, {0x03, 0xB0, 0x01, 0x00, 0x70});
  }
  auto opened = OpenNtfs(copy);
  const PItemData item = FindItem(*opened.volume, u"compressed\\", "manual.txt");
  ASSERT_NE(item, nullptr);
  bool complete = true;
  ntfstest::ReadAll(*item, &complete);
  EXPECT_FALSE(complete);
  EXPECT_TRUE(HasNote(*opened.volume, "LZNT1")) << Notes(*opened.volume);
  auto* record = opened.volume->FindRecord(item->lEntryID, item->lEntryIDEx);
  EXPECT_EQ(record->FindAttribute(fse::kAttrData, u"")->Quality(), 0);
  opened.volume->RecycleEntry(item, testsupport::ScratchDir("hostile-lznt1-out").u16string(), true);
  EXPECT_EQ(opened.volume->SaveErrorCode(), fse::kErrorReadData);
}

// The streams of files in use are read again from their MFT records when opened after the scan: a
// record still as scanned reads whole; one that became unreadable, or was reused, is damage, not data.
TEST(HostileNtfs, StreamsOpenedAfterTheScanReadTheirRecordsAgain) {
  const fs::path copy = CopyOfFixture("ntfs-basic", "reread");
  auto opened = OpenNtfs(copy);
  fse::TNTFSVolume& volume = *opened.volume;
  const PItemData video = FindItem(volume, u"frag\\", "video-a.mpg");
  const PItemData plan = FindItem(volume, u"docs\\2023\\q1\\", "plan.txt");
  const PItemData report = FindItem(volume, u"docs\\", "report.txt");
  ASSERT_TRUE(video != nullptr && plan != nullptr && report != nullptr);
  const fse::NTFS_VOLUME_DATA_BUFFER& data = volume.Volume_Data();
  const auto recordAt = [&](PItemData item) {
    return data.MftStartLcn * data.BytesPerCluster + item->lEntryID * data.BytesPerFileRecordSegment;
  };
  Patch(copy, recordAt(plan) + 510, {0x00, 0x00});     // its first sector fails its update-sequence check
  Patch(copy, recordAt(report) + 0x10, {0x77, 0x00});  // another sequence number: the slot was reused
  bool complete = false;
  EXPECT_EQ(testsupport::Sha256Hex(ntfstest::ReadAll(*video, &complete)),
            "cb201584dbdcbad17a2f70fb11b073fbf12672121ed551821ddbeb4cf59dd294");
  EXPECT_TRUE(complete);
  for (const PItemData damaged : {plan, report}) {
    ntfstest::ReadAll(*damaged, &complete);
    EXPECT_FALSE(complete) << ntfstest::Utf8(damaged->strFileName);
  }
  EXPECT_TRUE(HasNote(volume, "can no longer be read")) << Notes(volume);
  EXPECT_TRUE(HasNote(volume, "changed since the scan")) << Notes(volume);
}

// A record whose update-sequence count protects nothing, and one whose data attribute claims to run past
// the record's end: both are noted against the record, by number and byte on the volume.
TEST(HostileNtfs, CutRecordAndFixUpCountOfZeroAreNoted) {
  struct Case {
    const char* what;
    std::int64_t field;  // from the attribute header, or from the record's start when negative
    std::vector<std::uint8_t> bytes;
    const char* note;
  };
  const Case cases[] = {
      {"fix-up count 0", -0x1000 + 0x06, {0, 0}, "update-sequence count does not cover the record"},
      {"attribute past the record", 0x04, {0x00, 0x20, 0, 0}, "runs past its record"},
  };
  for (const Case& c : cases) {
    const fs::path copy = CopyOfFixture("ntfs-basic", "cut");
    const DataHeader header = FindDataHeader(copy, u"docs\\letter.txt");
    ASSERT_GE(header.offset, 0);
    auto opened = OpenNtfs(copy);
    const std::int64_t recordSize = opened.volume->Volume_Data().BytesPerFileRecordSegment;
    const std::int64_t record = header.offset - header.offset % recordSize;
    Patch(copy, c.field < 0 ? record + c.field + 0x1000 : header.offset + c.field, c.bytes);
    opened = OpenNtfs(copy);
    ASSERT_NE(opened.volume->Stats().itotalfiles, 0) << c.what;
    const auto& notes = opened.volume->DamageNotes();
    const auto note = std::find_if(notes.begin(), notes.end(),
                                   [&](const fse::DamageNote& n) { return n.what.find(c.note) != std::string::npos; });
    ASSERT_NE(note, notes.end()) << c.what << "\n" << Notes(*opened.volume);
    EXPECT_EQ(note->site.structure, fse::DamagedStructure::kMftRecord) << c.what;
    EXPECT_EQ(note->site.index, header.recordNumber) << c.what;
    EXPECT_EQ(note->site.offset, record) << c.what;
    EXPECT_EQ(note->where, "MFT record " + std::to_string(header.recordNumber)) << c.what;
  }
}

TEST(HostileNtfs, NoReadableRecordIsNoMft) {
  const fs::path copy = CopyOfFixture("ntfs-basic", "no-mft");
  std::int64_t mft = 0;
  std::int64_t bytes = 0;
  {
    auto opened = OpenNtfs(copy);
    const auto& data = opened.volume->Volume_Data();
    mft = data.MftStartLcn * data.BytesPerCluster;
    bytes = data.MftValidDataLength;
  }
  // Record 0 stays (it says where the MFT lies); every other record loses its signature.
  for (std::int64_t at = 1024; at < bytes; at += 1024) Patch(copy, mft + at, {0, 0, 0, 0});
  auto opened = OpenNtfs(copy);
  EXPECT_EQ(opened.code, fse::kErrorNone);  // record 0 itself is readable
  EXPECT_TRUE(HasNote(*opened.volume, "MFT record 5 (root folder)")) << Notes(*opened.volume);
  // Without record 0 the copy in $MFTMirr says where the MFT lies, but no record there is readable.
  Patch(copy, mft, {0, 0, 0, 0});
  EXPECT_EQ(OpenNtfs(copy).code, fse::kErrorNoMft);
}

TEST(HostileFat, RootBeyondTheVolumeIsNoRoot) {
  const fs::path copy = CopyOfFixture("fat32-basic", "root-far");
  ASSERT_FALSE(copy.empty());
  Patch(copy, 0x2C, LittleEndian(0x0FFFFFF0, 4));
  auto volume = std::make_unique<fse::TFATVolume>();
  const char16_t letter = testsupport::DriveLetterFor(copy);
  EXPECT_EQ(volume->OpenVolume(letter, false, true), fse::kErrorNoRoot);
  fse::DriveTable::Instance().Remove(letter);
  EXPECT_TRUE(HasNote(*volume, "FAT root folder")) << Notes(*volume);
}

// Sector sizes that are no multiple of the 32-byte directory record leave a piece of a record at the end
// of every chunk the walk reads.
TEST(HostileFat, SectorSizeThatCutsARecord) {
  for (const std::uint16_t bytesPerSector : {0xFFFF, 0x0210, 0x0030}) {
    const fs::path copy = CopyOfFixture("fat16-basic", "sector-size");
    ASSERT_FALSE(copy.empty());
    Patch(copy, 0x0B, LittleEndian(bytesPerSector, 2));
    auto volume = std::make_unique<fse::TFATVolume>();
    const char16_t letter = testsupport::DriveLetterFor(copy);
    static_cast<void>(volume->OpenVolume(letter, true, true));
    fse::DriveTable::Instance().Remove(letter);
    static_cast<void>(fattest::ListTree(*volume));
  }
}

TEST(HostileFat, EmptyRootOfAUsedVolumeAndShortImageAreNoted) {
  const fs::path copy = CopyOfFixture("fat16-basic", "root-zero");
  ASSERT_FALSE(copy.empty());
  {
    auto volume = fattest::OpenImage(copy);
    EXPECT_TRUE(volume->DamageNotes().empty()) << Notes(*volume);
    const fse::FatGeometry& g = volume->Geometry();
    Patch(copy, g.rootDirStartSector * g.bytesPerSector,
          std::vector<std::uint8_t>(static_cast<std::size_t>(g.rootDirSectorCount * g.bytesPerSector), 0));
  }
  {
    auto volume = fattest::OpenImage(copy);
    EXPECT_TRUE(HasNote(*volume, "holds no entries")) << Notes(*volume);
  }
  fs::resize_file(copy, fs::file_size(copy) / 2);
  auto volume = fattest::OpenImage(copy);
  EXPECT_TRUE(HasNote(*volume, "sectors but only")) << Notes(*volume);
}

}  // namespace
