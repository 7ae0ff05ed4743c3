// Recycle bins that are empty, damaged or odd, made on the spot as mounted drives (and, where the way
// matters, behind the fake library too).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "recycler_test_support.h"
#include "support/test_images.h"

namespace recyclertest {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, so a nested bin path can be written in one call.
void Write(const fs::path& file, const std::string& data) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << data;
}

std::string Le(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
  return out;
}

// A version-1 index file for a 10-byte item deleted at time 0: three 8-byte fields and a 260-unit
// path, 544 bytes in all.
std::string DollarI(const std::u16string& path) {
  std::string file = Le(1, 8) + Le(10, 8) + Le(0, 8);
  for (std::size_t i = 0; i < 260; ++i) file += Le(i < path.size() ? path[i] : 0, 2);
  return file;
}

// A 20-byte header with 5 in the first four bytes and the record size at 12, followed by the
// records as given.
std::string Info2(std::uint16_t recordSize, const std::vector<std::string>& records) {
  std::string file = Le(5, 4) + Le(0, 8) + Le(recordSize, 4) + Le(0, 4);
  for (const auto& record : records) file += record;
  return file;
}

// An 800-byte record with an empty ANSI name, drive 2 and size 1. Drive 2 is the letter c, so the
// bin item is named Dc, then the number, then the extension.
std::string Info2Record(const std::u16string& path, std::uint32_t number) {
  std::string record(260, '\0');
  record += Le(number, 4) + Le(2, 4) + Le(0, 8) + Le(1, 4);
  for (std::size_t i = 0; i < 260; ++i) record += Le(i < path.size() ? path[i] : 0, 2);
  return record;
}

class DamagedBins : public ::testing::Test {
 protected:
  // Each test gets its own scratch folder, named after the test, and E inside it stands for the
  // drive root.
  void SetUp() override {
    drive_ = testsupport::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name()) / "E";
    fs::create_directories(drive_);
  }

  void ReadMounted() {
    recycler_.EnumFiles(u'E', MakeMountedRecycleSource(u'E', QString::fromStdString(drive_.string())));
  }

  // Held for the fixture's lifetime, so time conversions inside EnumFiles do not depend on the
  // machine's zone.
  TimeZoneScope zone_{"UTC"};
  fs::path drive_;
  TZRRecycler recycler_;
};

TEST_F(DamagedBins, DriveWithoutRecycleBinGivesNothing) {
  Write(drive_ / "Users/a.txt", "a");
  ReadMounted();
  EXPECT_TRUE(recycler_.Files().empty());
  FakeVolume fake(drive_);
  recycler_.EnumFiles(u'E', MakeVolumeRecycleSource(fake.Library(), 1, u'E'));
  EXPECT_TRUE(recycler_.Files().empty());
}

// Every case rebuilds the drive from nothing. Dc0 is written each time, so an empty list shows
// that the INFO2 walk itself was refused.
TEST_F(DamagedBins, Info2ThatCannotBeWalkedGivesNothing) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"record size 0", Info2(0, {std::string(800, 'x')})},
      {"record size too small for the fields", Info2(100, {std::string(800, 'x')})},
      {"header cut short", Info2(800, {}).substr(0, 13)},
      {"empty", ""},
  };
  for (const auto& [name, info2] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(drive_);
    Write(drive_ / "RECYCLER/S-1/INFO2", info2);
    Write(drive_ / "RECYCLER/S-1/Dc0", "item of a record made of zeros");
    ReadMounted();
    EXPECT_TRUE(recycler_.Files().empty());
  }
}

TEST_F(DamagedBins, ShortLastInfo2RecordIsReadZeroFilled) {
  const std::string whole = Info2Record(u"C:\\a.txt", 1);
  // The second record is only 270 bytes, inside the ANSI name area. Zero-filled, it has no name,
  // so only the whole record yields a file.
  Write(drive_ / "RECYCLED/INFO2", Info2(800, {whole, whole.substr(0, 270)}));
  Write(drive_ / "RECYCLED/Dc1.txt", "one");
  ReadMounted();
  ASSERT_EQ(recycler_.Files().size(), 1u);
  EXPECT_EQ(recycler_.Files()[0]->Origfilename(), "C:\\a.txt");
}

// A "/" is no part of a Windows name; on Linux it would reach into another folder.
TEST_F(DamagedBins, Info2NamesWithASlashFindNothing) {
  // The item name built from this path is Dc1./inner, which on Linux is the path of the file
  // written next.
  Write(drive_ / "RECYCLER/S-1/INFO2", Info2(800, {Info2Record(u"C:\\x./inner", 1)}));
  Write(drive_ / "RECYCLER/S-1/Dc1./inner", "not an item of the bin");
  ReadMounted();
  EXPECT_TRUE(recycler_.Files().empty());
}

TEST_F(DamagedBins, IndexFileThatCannotBeOpenedIsPassedOver) {
  const fs::path bin = drive_ / "$Recycle.Bin/S-1";
  // Only the third index file is complete: the first is a folder, and the second is 12 bytes, too
  // short for the fixed fields.
  fs::create_directories(bin / "$IAAAAAA.txt");  // a folder where the index file should be
  Write(bin / "$IBBBBBB.txt", std::string(12, '\0'));
  Write(bin / "$ICCCCCC.txt", DollarI(u"C:\\c.txt"));
  Write(bin / "$RCCCCCC.txt", "c");
  ReadMounted();
  ASSERT_EQ(recycler_.Files().size(), 1u);
  EXPECT_EQ(recycler_.Files()[0]->Origfilename(), "C:\\c.txt");
}

TEST_F(DamagedBins, NamesAreFoundWhateverTheirCase) {
  // The $R file is matched to its $i file regardless of case. The expected bin name is built from
  // the index file's name with an upper-case $R prefix, yet the stream still opens the lower-case
  // file on disk.
  Write(drive_ / "$RECYCLE.BIN/s-1/$iAAAAAA.TXT", DollarI(u"C:\\a.txt"));
  Write(drive_ / "$RECYCLE.BIN/s-1/$Raaaaaa.txt", "a");
  ReadMounted();
  ASSERT_EQ(recycler_.Files().size(), 1u);
  const TRecylceEntry& entry = *recycler_.Files()[0];
  EXPECT_EQ(entry.BinFilename(), "E:\\$RECYCLE.BIN\\s-1\\$RAAAAAA.TXT");
  EXPECT_TRUE(entry.BinFileExists());
  EXPECT_EQ(entry.OpenStream()->readAll(), "a");
}

TEST_F(DamagedBins, LinksInsideARecycledFolderAreNotFollowed) {
  const fs::path bin = drive_ / "$Recycle.Bin/S-1";
  Write(bin / "$ILOOP01", DollarI(u"C:\\loop"));
  Write(bin / "$RLOOP01/a.txt", "a");
  // "up" points back to the bin folder. Both children are expected as plain entries, so the link
  // is listed but not entered.
  fs::create_directory_symlink("..", bin / "$RLOOP01/up");
  ReadMounted();
  ASSERT_EQ(recycler_.Files().size(), 1u);
  const auto& children = recycler_.Files()[0]->Files();
  ASSERT_EQ(children.size(), 2u);
  for (const auto& child : children) EXPECT_FALSE(child->isDirectory()) << child->BinFilename().toStdString();
}

// 250 index files with no $R files, and the hook is expected to run three times. It tries a second
// EnumFiles and a Clear, and the final count of 250 shows neither one disturbed the read in
// progress.
TEST_F(DamagedBins, MessageHookRunsEveryHundredAndCannotStartASecondRead) {
  const fs::path bin = drive_ / "$Recycle.Bin/S-1";
  for (int i = 0; i < 250; ++i) {
    const std::string name = "$I" + std::to_string(100000 + i) + ".txt";
    Write(bin / name, DollarI(u"C:\\f.txt"));
  }
  int calls = 0;
  recycler_.SetProcessMessagesHook([&] {
    ++calls;
    recycler_.EnumFiles(u'E', MakeMountedRecycleSource(u'E', QStringLiteral("/nonexistent")));
    recycler_.Clear();
  });
  ReadMounted();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(recycler_.Files().size(), 250u);
}

}  // namespace
}  // namespace recyclertest
