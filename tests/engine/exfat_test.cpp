// The exFAT reader: its on-disk structures on hand-made bytes, the public sample disk (whose deleted
// files The Sleuth Kit recovers whole) with damage laid on a copy, and a volume written by exfat-fuse
// in rounds (tests/fixtures/make-exfat.py) against its manifest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <unistd.h>

#include "boot/exfat_boot_region.h"
#include "exfat/entry_set.h"
#include "exfat/exfat_volume.h"
#include "exfat/upcase_table.h"
#include "fsengine/filetime.h"
#include "fsengine/wide_string.h"
#include "platform/drive_table.h"
#include "support/enumeration.h"
#include "support/run_command.h"
#include "support/sha256.h"
#include "support/test_images.h"

namespace {

namespace fs = std::filesystem;
using fse::ByteSpan;

testsupport::CommandResult Shell(const std::string& command) {
  return testsupport::RunCommand({"sh", "-c", command});
}

// A public sample unpacked into the test cache once. Test processes run side by side, so each unpacks into a
// file of its own and renames it into place: nobody reads a half-written copy.
bool UnpackOnce(const std::string& xzSource, const fs::path& target) {
  if (fs::exists(target)) return true;
  fs::create_directories(target.parent_path());
  const fs::path temporary = target.string() + ".tmp" + std::to_string(getpid());
  if (Shell("xz -dc '" + xzSource + "' > '" + temporary.string() + "'").exitCode != 0) {
    fs::remove(temporary);
    return false;
  }
  fs::rename(temporary, target);
  return true;
}

// ---- structures -------------------------------------------------------------------------------

std::vector<std::uint8_t> BootSector() {
  std::vector<std::uint8_t> s(512, 0);
  const std::string name = "EXFAT   ";
  std::copy(name.begin(), name.end(), s.begin() + 3);
  fse::WriteLE<std::uint64_t>(s, 72, 65536);  // sectors
  fse::WriteLE<std::uint32_t>(s, 80, 2048);   // FAT offset
  fse::WriteLE<std::uint32_t>(s, 84, 128);    // FAT length
  fse::WriteLE<std::uint32_t>(s, 88, 4096);   // heap offset
  fse::WriteLE<std::uint32_t>(s, 92, 7680);   // clusters of 4 KiB
  fse::WriteLE<std::uint32_t>(s, 96, 5);      // root cluster
  s[108] = 9;
  s[109] = 3;
  s[110] = 1;
  fse::WriteLE<std::uint16_t>(s, 510, 0xAA55);
  return s;
}

TEST(ExfatStructures, BootSectorGeometryAndWhatItRefuses) {
  std::string why;
  const auto g = fse::ParseExfatBootSector(BootSector(), why);
  ASSERT_TRUE(g.has_value()) << why;
  EXPECT_EQ(g->bytesPerCluster, 4096u);
  EXPECT_EQ(g->ClusterOffset(2), 4096 * 512);
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint64_t value;
    int bytes;
  };
  for (const Case& c :
       {Case{"sector shift 8", 108, 8, 1}, Case{"cluster shift past 32 MiB", 109, 17, 1}, Case{"no FAT", 110, 0, 1},
        Case{"three FATs", 110, 3, 1}, Case{"heap past the end", 92, 9000, 4},
        Case{"FAT too small for the clusters", 84, 8, 4}, Case{"root outside the heap", 96, 1, 4},
        Case{"no signature", 510, 0, 2}, Case{"FAT over the boot region", 80, 3, 4}}) {
    std::vector<std::uint8_t> s = BootSector();
    for (int i = 0; i < c.bytes; ++i)
      s[c.offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
    EXPECT_FALSE(fse::ParseExfatBootSector(s, why).has_value()) << c.what;
  }
}

TEST(ExfatStructures, BootRegionChecksumLeavesOutTheChangingFields) {
  std::vector<std::uint8_t> region(12 * 512, 0);
  const std::vector<std::uint8_t> boot = BootSector();
  std::copy(boot.begin(), boot.end(), region.begin());
  const std::uint32_t sum = fse::BootRegionChecksum(ByteSpan(region).first(11 * 512));
  for (std::size_t at = 11 * 512; at < region.size(); at += 4) fse::WriteLE<std::uint32_t>(region, at, sum);
  EXPECT_TRUE(fse::BootRegionChecks(region, 512));
  region[106] ^= 2;  // the dirty flag
  region[112] = 42;  // the share in use
  EXPECT_TRUE(fse::BootRegionChecks(region, 512));
  region[100] ^= 1;  // the serial number
  EXPECT_FALSE(fse::BootRegionChecks(region, 512));
}

// A File, Stream Extension and File Name entry for name, with a correct checksum.
std::vector<std::uint8_t> EntrySet(const std::u16string& name, std::uint32_t firstCluster, std::uint64_t length) {
  std::vector<std::uint8_t> set(3 * 32, 0);
  set[0] = 0x85;
  set[1] = 2;
  fse::WriteLE<std::uint16_t>(set, 4, 0x20);
  set[32] = 0xC0;
  set[33] = 0x01;
  set[35] = static_cast<std::uint8_t>(name.size());
  fse::WriteLE<std::uint16_t>(set, 36, fse::UpcaseTable().NameHash(name));
  fse::WriteLE<std::uint64_t>(set, 40, length);
  fse::WriteLE<std::uint32_t>(set, 52, firstCluster);
  fse::WriteLE<std::uint64_t>(set, 56, length);
  set[64] = 0xC1;
  for (std::size_t i = 0; i < name.size(); ++i) fse::WriteLE<std::uint16_t>(set, 66 + 2 * i, name[i]);
  fse::WriteLE<std::uint16_t>(set, 2, fse::EntrySetChecksum(set, 3));
  return set;
}

TEST(ExfatStructures, EntrySetsLiveDeletedAndDamaged) {
  std::vector<std::uint8_t> set = EntrySet(u"Report.txt", 9, 5000);
  auto decoded = fse::DecodeEntrySet(set);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(decoded->checksumOk);
  EXPECT_FALSE(decoded->deleted);
  EXPECT_EQ(decoded->name, u"Report.txt");
  EXPECT_EQ(decoded->firstCluster, 9u);
  EXPECT_EQ(decoded->dataLength, 5000u);
  // Deleting clears the in-use bits only: the set still checks.
  for (std::size_t at = 0; at < set.size(); at += 32) set[at] &= 0x7F;
  decoded = fse::DecodeEntrySet(set);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(decoded->deleted);
  EXPECT_TRUE(decoded->checksumOk);
  set[70] ^= 0x20;
  decoded = fse::DecodeEntrySet(set);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_FALSE(decoded->checksumOk);
  // A live secondary behind a deleted File entry belongs to some other set; a set cut short is none.
  std::vector<std::uint8_t> mixed = EntrySet(u"a", 9, 1);
  mixed[0] = 0x05;
  EXPECT_FALSE(fse::DecodeEntrySet(mixed).has_value());
  EXPECT_FALSE(fse::DecodeEntrySet(ByteSpan(EntrySet(u"a", 9, 1)).first(64)).has_value());
  std::vector<std::uint8_t> longName = EntrySet(u"a", 9, 1);
  longName[35] = 16;  // sixteen characters need a second File Name entry
  EXPECT_FALSE(fse::DecodeEntrySet(longName).has_value());
}

TEST(ExfatStructures, UpcaseTableAndNameHash) {
  // Compressed: 'a' (97) code units map to themselves, then 'a' and 'b' map to 'A' and 'B'.
  std::vector<std::uint8_t> stored;
  for (const std::uint16_t unit : {0xFFFF, 97, 0x41, 0x42}) {
    stored.push_back(static_cast<std::uint8_t>(unit));
    stored.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  const fse::UpcaseTable table(stored);
  EXPECT_EQ(table.Upcase(u'a'), u'A');
  EXPECT_EQ(table.Upcase(u'\u00e9'), u'\u00e9');  // past the table, not changed
  EXPECT_TRUE(table.EqualNames(u"ab", u"AB"));
  EXPECT_EQ(table.NameHash(u"ab"), table.NameHash(u"AB"));
  EXPECT_NE(table.NameHash(u"ab"), table.NameHash(u"ba"));
}

TEST(ExfatStructures, TimestampsWithTenMillisecondsAndUtcOffset) {
  // 2020-10-27 12:00:00 wall clock.
  const std::uint32_t stamp = (40u << 25) | (10u << 21) | (27u << 16) | (12u << 11);
  const std::int64_t wall = *fse::CalendarToFileTime({2020, 10, 27, 12, 0, 0, 0});
  const std::int64_t hour = 3600 * fse::kFileTimeTicksPerSecond;
  EXPECT_EQ(fse::ExfatTimeToUtcFileTime({stamp, 0, 0x80 | 8}), wall - 2 * hour);           // UTC+2
  EXPECT_EQ(fse::ExfatTimeToUtcFileTime({stamp, 0, 0x80 | (128 - 20)}), wall + 5 * hour);  // UTC-5
  // No valid bit: wall-clock time of this system's zone, as FAT keeps it.
  EXPECT_EQ(fse::ExfatTimeToUtcFileTime({stamp, 0, 8}), fse::LocalFileTimeToUtc(wall));
  EXPECT_EQ(fse::ExfatTimeToUtcFileTime({stamp, 150, 0x80}), wall + 15 * fse::kFileTimeTicksPerSecond / 10);
  EXPECT_EQ(fse::ExfatTimeToUtcFileTime({0, 0, 0x80}), 0);
}

// ---- volumes ----------------------------------------------------------------------------------

// The test process reads and shows times in UTC, so that local times equal the manifests'.
class ExfatVolumeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    tzset();
  }

  // Opens the image (its first volume) and gives its letter back.
  static std::unique_ptr<fse::ExfatVolume> Open(const fs::path& image, int expected = 0, bool deep = false) {
    auto volume = std::make_unique<fse::ExfatVolume>();
    const char16_t letter = testsupport::DriveLetterFor(image);
    EXPECT_EQ(volume->OpenVolume(letter, deep, true), expected) << image;
    fse::DriveTable::Instance().Remove(letter);
    return volume;
  }

  static std::vector<PItemData> Tree(fse::ExfatVolume& volume) {
    _EnumOptions o = DefaultEnumOptions();
    o.eEnumType = FSE_SET_BIT(et_deleted) | FSE_SET_BIT(et_nondeleted);
    o.lParentFolderID = volume.RootEntry()->lEntryID;
    o.lParentFolderIDEx = volume.RootEntry()->lEntryIDEx;
    o.bRecurseFolders = 1;
    return testsupport::Enumerate(volume, o);
  }

  // "C:\a\b" -> "a/b"
  static std::string Relative(PItemData item) {
    std::string path = fse::ToUtf8(item->strFullPath);
    path = path.substr(path.find(":\\") + 2);
    for (char& c : path) c = c == '\\' ? '/' : c;
    return path;
  }

  static std::vector<std::uint8_t> Bytes(PItemData item) {
    auto* stream = static_cast<fse::TCommonStream*>(item->Reserved3)->GetStream();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(item->lStreamDataSize));
    stream->Seek(0, fse::SeekOrigin::Begin);
    bytes.resize(static_cast<std::size_t>(stream->Read(bytes.data(), static_cast<std::int64_t>(bytes.size()))));
    return bytes;
  }

  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  static bool Mentions(const fse::TCommonVolume& volume, const std::string& text) {
    for (const auto& note : volume.DamageNotes()) {
      if ((note.where + ": " + note.what).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

constexpr char kSample[] = "/usr/share/forensics-samples/fs.exfat.xz";

class ExfatSample : public ExfatVolumeTest {
 protected:
  void SetUp() override {
    if (!fs::exists(kSample)) GTEST_SKIP() << "forensics-samples-exfat is not installed";
    if (!testsupport::HaveTool("tsk_recover")) GTEST_SKIP() << "sleuthkit is not installed";
    disk_ = testsupport::CacheDir() / "forensics-fs.exfat";
    ASSERT_TRUE(UnpackOnce(kSample, disk_));
  }

  // The exFAT partition alone (it starts at sector 2048), to lay damage on.
  fs::path Partition(const std::string& name) {
    const fs::path copy = testsupport::ScratchDir(name) / "exfat.img";
    EXPECT_EQ(Shell("dd if='" + disk_.string() + "' of='" + copy.string() + "' bs=512 skip=2048 status=none").exitCode,
              0);
    return copy;
  }

  fs::path disk_;
};

TEST_F(ExfatSample, EveryDeletedFileAsTheSleuthKitRecoversItAndEveryNameAsItLists) {
  const fs::path tsk = testsupport::ScratchDir("exfat-sample-tsk");
  ASSERT_EQ(Shell("tsk_recover -o 2048 '" + disk_.string() + "' '" + tsk.string() + "'").exitCode, 0);
  const auto fls = Shell("fls -r -p -o 2048 '" + disk_.string() + "'");
  std::set<std::string> theirNames;
  std::istringstream lines(fls.output);
  for (std::string line; std::getline(lines, line);) {
    const std::string name = line.substr(line.find('\t') + 1);
    if (!name.starts_with("$") && name.find("(Volume Label Entry)") == std::string::npos) theirNames.insert(name);
  }
  const auto volume = Open(disk_);
  std::set<std::string> ourNames;
  int deletedFiles = 0;
  for (const PItemData item : Tree(*volume)) {
    ourNames.insert(Relative(item));
    if (item->bisDeleted == 0 || item->bisDirectory != 0) continue;
    ++deletedFiles;
    EXPECT_EQ(+item->wQuality, 100) << Relative(item);
    const std::vector<std::uint8_t> ours = Bytes(item);
    EXPECT_EQ(std::string(ours.begin(), ours.end()), ReadFile(tsk / Relative(item))) << Relative(item);
  }
  EXPECT_EQ(deletedFiles, 18);
  EXPECT_EQ(ourNames, theirNames);
  EXPECT_TRUE(volume->DamageNotes().empty());
}

TEST_F(ExfatSample, MainBootRegionDamagedReadsThroughTheBackup) {
  const fs::path image = Partition("exfat-backup-boot");
  {
    std::fstream f(image, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(100);  // the serial number: covered by the checksum
    f.put('\x5A');
  }
  const std::string before = testsupport::Sha256OfFile(image);
  const auto volume = Open(image);
  EXPECT_EQ(volume->Stats().ideletedfiles, 18);
  EXPECT_TRUE(Mentions(*volume, "its backup at sector 12 was used")) << "no note of the backup";
  EXPECT_EQ(testsupport::Sha256OfFile(image), before);
}

TEST_F(ExfatSample, SetWhoseChecksumFailsIsListedAtQualityZero) {
  const fs::path image = Partition("exfat-set-checksum");
  std::string bytes = ReadFile(image);
  // The File Name entry of the deleted "deleted.wav": change one letter of its name.
  const std::u16string name = u"deleted.wav";
  const std::string needle(reinterpret_cast<const char*>(name.data()), name.size() * 2);
  const std::size_t at = bytes.find(needle);
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'D';
  std::ofstream(image, std::ios::binary | std::ios::trunc) << bytes;
  const auto volume = Open(image);
  bool listed = false;
  for (const PItemData item : Tree(*volume)) {
    if (Relative(item) != "audio2/Deleted.wav") continue;
    listed = true;
    EXPECT_EQ(+item->wQuality, 0);
  }
  EXPECT_TRUE(listed);
  const auto& notes = volume->DamageNotes();
  const auto note = std::find_if(notes.begin(), notes.end(),
                                 [](const auto& n) { return n.what.find("fails its checksum") != std::string::npos; });
  ASSERT_NE(note, notes.end());
  // Where the set lies: its File entry two entries before the name.
  EXPECT_EQ(note->site.structure, fse::DamagedStructure::kEntrySet);
  EXPECT_EQ(note->site.offset, static_cast<std::int64_t>(at - 2 - 64));
  EXPECT_GE(note->site.index, 2);
}

TEST_F(ExfatSample, DeepScanFindsTheSetsOfAFolderWhoseEntryIsGone) {
  const fs::path image = Partition("exfat-deep-scan");
  std::string bytes = ReadFile(image);
  // Wipe the root's entry set of the deleted folder "audio2": its files are then only found in its
  // own (free) cluster.
  const std::u16string name = u"audio2";
  const std::string needle(reinterpret_cast<const char*>(name.data()), name.size() * 2);
  const std::size_t at = bytes.find(needle);
  ASSERT_NE(at, std::string::npos);
  const std::size_t set = at - 2 - 64;
  ASSERT_EQ(static_cast<std::uint8_t>(bytes[set]), 0x05);
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(set), bytes.begin() + static_cast<std::ptrdiff_t>(set + 96),
            '\0');
  // Entries of an unknown type, not end marks: the walk steps over them to what follows.
  for (std::size_t entry = set; entry < set + 96; entry += 32) bytes[entry] = 0x01;
  std::ofstream(image, std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(Open(image)->Stats().ideletedfiles, 15);
  const auto deep = Open(image, 0, true);
  _EnumOptions o = DefaultEnumOptions();
  o.eEnumType = FSE_SET_BIT(et_deleted);
  o.lParentFolderID = FSE_PARENT_UNKNOWN_FILES;
  o.bRecurseFolders = 1;
  std::set<std::string> found;
  for (const PItemData item : testsupport::Enumerate(*deep, o)) {
    if (item->bisDirectory == 0) found.insert(fse::ToUtf8(item->strFileName));
  }
  EXPECT_EQ(found, (std::set<std::string>{"deleted.mp3", "deleted.ogg", "deleted.wav"}));
}

TEST(ExfatDisks, MultipleFileSystemDiskOffersExfatBesideNtfs) {
  const char* sample = "/usr/share/forensics-samples/fs.multiple.xz";
  if (!fs::exists(sample)) GTEST_SKIP() << "forensics-samples-multiple is not installed";
  const fs::path disk = testsupport::CacheDir() / "forensics-fs.multiple";
  ASSERT_TRUE(UnpackOnce(sample, disk));
  std::string error;
  const auto first = fse::DriveTable::Instance().AddImage(disk.string(), 0, error);
  ASSERT_TRUE(first.has_value()) << error;
  std::set<std::string> names;
  for (const auto& drive : fse::DriveTable::Instance().List()) {
    if (drive.path == fs::absolute(disk).lexically_normal().string()) {
      names.insert(fse::FileSystemName(drive));
      fse::DriveTable::Instance().Remove(drive.letter);
    }
  }
  EXPECT_TRUE(names.contains("exFAT"));
  EXPECT_TRUE(names.contains("NTFS"));
}

// Deleted files written in turns, two clusters at a time, whose chains are gone: their clusters are
// dealt out in turns again when the first clusters fit that exactly, and guessed contiguous (and rated
// low where the guesses collide) when they do not.
TEST_F(ExfatVolumeTest, FilesWrittenInTurnsComeBackFromTheirPieces) {
  if (!testsupport::HaveTool("mkfs.exfat")) GTEST_SKIP() << "exfatprogs is not installed";
  struct File {
    std::u16string name;
    std::vector<std::int64_t> clusters;
  };
  // Pieces of two clusters from cluster 40 on: a, b, c (one cluster), d; then a, b, d; then a.
  const std::vector<File> turns = {
      {u"a.bin", {40, 41, 47, 48, 52}}, {u"b.bin", {42, 43, 49}}, {u"c.bin", {44}}, {u"d.bin", {45, 46, 50, 51}}};
  // d said to start one cluster late: the turns no longer reach the first clusters the entries name.
  std::vector<File> misfit = turns;
  misfit[3].clusters = {46, 47, 50, 51};
  for (const auto& [label, files] : {std::pair{"turns", turns}, std::pair{"misfit", misfit}}) {
    SCOPED_TRACE(label);
    const fs::path image = testsupport::ScratchDir(std::string("exfat-turns-") + label) / "exfat.img";
    ASSERT_EQ(Shell("truncate -s 4M '" + image.string() + "' && mkfs.exfat -c 4096 '" + image.string() + "' >/dev/null")
                  .exitCode,
              0);
    std::string bytes = ReadFile(image);
    std::string why;
    const auto geometry =
        fse::ParseExfatBootSector(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), 512), why);
    ASSERT_TRUE(geometry.has_value()) << why;
    std::size_t slot = static_cast<std::size_t>(geometry->ClusterOffset(geometry->rootCluster));
    while (bytes[slot] != 0) slot += 32;
    std::map<std::string, std::string> written;
    for (const File& file : files) {
      const std::int64_t length = static_cast<std::int64_t>(file.clusters.size()) * 4096 - 100;
      std::vector<std::uint8_t> set =
          EntrySet(file.name, static_cast<std::uint32_t>(file.clusters[0]), static_cast<std::uint64_t>(length));
      for (std::size_t at = 0; at < set.size(); at += 32) set[at] &= 0x7F;
      bytes.replace(slot, set.size(), reinterpret_cast<const char*>(set.data()), set.size());
      slot += set.size();
      std::string content;
      for (std::size_t i = 0; i < file.clusters.size(); ++i) {
        std::string piece(4096, static_cast<char>('a' + file.name[0] - u'a' + 4 * i));
        bytes.replace(static_cast<std::size_t>(geometry->ClusterOffset(turns[&file - files.data()].clusters[i])),
                      piece.size(), piece);
        content += piece;
      }
      written[fse::ToUtf8(file.name)] = content.substr(0, static_cast<std::size_t>(length));
    }
    std::ofstream(image, std::ios::binary | std::ios::trunc) << bytes;
    const auto volume = Open(image);
    int checked = 0;
    for (const PItemData item : Tree(*volume)) {
      const auto file = written.find(fse::ToUtf8(item->strFileName));
      if (file == written.end()) continue;
      ++checked;
      const std::vector<std::uint8_t> got = Bytes(item);
      const bool same = std::string(got.begin(), got.end()) == file->second;
      EXPECT_LE(+item->wQuality, 98) << file->first;
      if (label == std::string("turns")) {
        EXPECT_TRUE(same) << file->first;
        EXPECT_GE(+item->wQuality, 90) << file->first;
      } else if (file->first == "a.bin") {
        EXPECT_FALSE(same);
      }
    }
    EXPECT_EQ(checked, 4);
  }
}

// A volume written by exfat-fuse (which clears a deleted file's FAT chain) in rounds, with folders
// deleted whole and new files written after: committed as a fixture, so that no FUSE is needed here.
TEST_F(ExfatVolumeTest, FuseWrittenVolumeAgainstItsManifest) {
  REQUIRE_FIXTURE(image, "exfat-fuse");
  std::map<std::string, testsupport::ManifestRow> rows;
  for (const auto& row : testsupport::LoadManifest("exfat-fuse")) {
    std::string path = row.path.substr(1);
    for (char& c : path) c = c == '\\' ? '/' : c;
    if (row.kind == "file") rows[path] = row;
  }
  const std::string before = testsupport::Sha256OfFile(image);
  const auto volume = Open(image);
  int untouched = 0;
  int recovered = 0;
  // Deleted and neither overwritten nor given up by its folder (the driver reuses deleted sets' slots).
  const auto untouchedRow = [](const testsupport::ManifestRow& row) {
    return row.state == "deleted" && !row.HasNote("entrylost");
  };
  for (const auto& [path, row] : rows) untouched += untouchedRow(row) ? 1 : 0;
  for (const PItemData item : Tree(*volume)) {
    const auto row = rows.find(Relative(item));
    if (item->bisDirectory != 0 || row == rows.end()) continue;
    const std::string& notes = row->second.notes;
    const std::size_t mtime = notes.find("mtime=");
    ASSERT_NE(mtime, std::string::npos);
    EXPECT_EQ(+item->lModifiedTime, fse::UnixSecondsToFileTime(std::stoll(notes.substr(mtime + 6)))) << row->first;
    if (item->bisDeleted == 0) continue;
    const bool same = testsupport::Sha256Hex(Bytes(item)) == row->second.sha256;
    if (same && untouchedRow(row->second)) ++recovered;
    if (item->wQuality >= 99) {
      EXPECT_TRUE(same) << row->first << " rated " << item->wQuality << " differs";
    }
  }
  EXPECT_GE(untouched, 8);
  EXPECT_GE(4 * recovered, 3 * untouched) << recovered << " of " << untouched;
  EXPECT_EQ(testsupport::Sha256OfFile(image), before);
}

}  // namespace
