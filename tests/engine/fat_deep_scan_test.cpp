// The deep scan: after a quick format the old directories are unreachable from the new root; the pass
// over the data area finds records with full eight-character names and, through the folders among them,
// their contents.
#include <gtest/gtest.h>

#include <map>

#include "fat_test_support.h"
#include "support/run_command.h"
#include "support/sha256.h"

namespace {

namespace fs = std::filesystem;
using fattest::Enumerate;
using fattest::OpenImage;
using fattest::Options;

std::string StreamSha256(PItemData item) {
  auto* stream = static_cast<fse::TCommonStream*>(item->Reserved3)->GetStream();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(item->lStreamDataSize));
  stream->Seek(0, fse::SeekOrigin::Begin);
  EXPECT_EQ(stream->Read(bytes.data(), static_cast<std::int64_t>(bytes.size())), +item->lStreamDataSize);
  return testsupport::Sha256Hex(bytes);
}

std::string Sha256Of(const std::string& text) {
  return testsupport::Sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

constexpr const char* kFormattedReport = "quarterly figures, kept in a folder the format forgot\n";
constexpr const char* kFormattedDeep = "two levels down\n";

// A FAT32 volume with \Projects\ARCHIVE1\{report.txt, SUBDIR99\deep.txt}, quick-formatted again.
class FatDeepScanFormatted : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveTool("mkfs.fat") || !testsupport::HaveTool("mcopy"))
      GTEST_SKIP() << "dosfstools/mtools missing";
    work_ = testsupport::ScratchDir("fat-deep-formatted");
    image_ = work_ / "formatted.img";
    const std::string script =
        "set -e; export MTOOLS_SKIP_CHECK=1; mkfs.fat -F 32 -s 1 -C \"$0\" 36864 >/dev/null; "
        "printf '%s' \"$2\" > \"$1/report.txt\"; printf '%s' \"$3\" > \"$1/deep.txt\"; "
        "mmd -i \"$0\" ::/Projects ::/Projects/ARCHIVE1 ::/Projects/ARCHIVE1/SUBDIR99; "
        "mcopy -i \"$0\" \"$1/report.txt\" ::/Projects/ARCHIVE1/; "
        "mcopy -i \"$0\" \"$1/deep.txt\" ::/Projects/ARCHIVE1/SUBDIR99/; "
        "mkfs.fat -F 32 -s 1 \"$0\" >/dev/null";
    ASSERT_EQ(
        testsupport::RunCommand({"sh", "-c", script, image_.string(), work_.string(), kFormattedReport, kFormattedDeep})
            .exitCode,
        0);
  }

  fs::path work_;
  fs::path image_;
};

std::string Name(PItemData item) {
  return fattest::Utf8(item->strFileName);
}

// The old folders' clusters are free and read as directory records: the normal scan gives them back
// below the folder of unknown files and folders, the nameless top one as "Unknown Folder (cluster)".
void ExpectLostTree(fse::TFATVolume& volume) {
  EXPECT_TRUE(fattest::ListTree(volume).empty()) << "nothing of it belongs to the new root";
  const auto lost = Enumerate(volume, Options(-1, -1, false));
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_TRUE(Name(lost[0]).starts_with("Unknown Folder (")) << Name(lost[0]);
  EXPECT_TRUE(lost[0]->bisDirectory && lost[0]->bisDeleted);
  EXPECT_EQ(+lost[0]->lParentFolderID, FSE_PARENT_UNKNOWN_FILES);
  EXPECT_EQ(+lost[0]->lParentFolderIDEx, +volume.UnknownFilesAndFolders()->lEntryIDEx);
  std::map<std::string, PItemData> contents;
  for (const PItemData item : Enumerate(volume, Options(-1, -1, true))) {
    EXPECT_TRUE(item->bisDeleted) << fattest::RelativePath(item);
    const std::string path = fattest::RelativePath(item);
    contents[path.substr(path.find("/ARCHIVE1") + 1)] = item;
  }
  ASSERT_EQ(contents.size(), 5u) << "the placeholder, ARCHIVE1, SUBDIR99 and two files, each once";
  ASSERT_EQ(contents.count("ARCHIVE1/report.txt"), 1u);
  ASSERT_EQ(contents.count("ARCHIVE1/SUBDIR99/deep.txt"), 1u);
  EXPECT_EQ(StreamSha256(contents["ARCHIVE1/report.txt"]), Sha256Of(kFormattedReport));
  EXPECT_EQ(StreamSha256(contents["ARCHIVE1/SUBDIR99/deep.txt"]), Sha256Of(kFormattedDeep));
  EXPECT_EQ(+contents["ARCHIVE1/report.txt"]->wQuality, 100);
  // The path a listing shows leads back to the entry.
  const PItemData deep = contents["ARCHIVE1/SUBDIR99/deep.txt"];
  const std::u16string shown = deep->strFullPath;
  EXPECT_TRUE(shown.find(u":\\Unknown Files and Folders\\Unknown Folder (") != std::u16string::npos);
  std::int64_t id = 0;
  std::int64_t idx = 0;
  ASSERT_TRUE(volume.PathToID(shown, id, idx));
  EXPECT_EQ(id, +deep->lEntryID);
  EXPECT_EQ(idx, +deep->lEntryIDEx);
}

TEST_F(FatDeepScanFormatted, NormalScanGivesBackTheLostFoldersOutsideTheTree) {
  auto volume = OpenImage(image_);
  ExpectLostTree(*volume);
}

TEST_F(FatDeepScanFormatted, DeepScanMakesNothingTwice) {
  auto volume = OpenImage(image_, true);
  ExpectLostTree(*volume);
}

struct ProgressCount {
  int calls = 0;
  int status = -1;
  std::int64_t last = -1;
  std::int64_t total = 0;
  bool stop = false;
};

// Within one run of a phase the count only grows; the byte passes (status 0) run over the data area.
FseBool FSE_CALL CountProgress(int32_t status, const char16*, int64_t current, int64_t total, void* user) {
  auto* count = static_cast<ProgressCount*>(user);
  ++count->calls;
  if (status != count->status) count->last = -1;
  count->status = status;
  EXPECT_GT(current, count->last);
  count->last = current;
  if (status == 0) count->total = total;
  return count->stop ? 1 : 0;
}

TEST_F(FatDeepScanFormatted, ProgressRunsOverTheDataAreaAndAStopEndsThePass) {
  for (const bool stop : {false, true}) {
    fse::TFATVolume volume;
    ProgressCount count;
    count.stop = stop;
    volume.SetOnProgressCallBack(CountProgress);
    volume.SetCallBackUserData(&count);
    const char16_t letter = testsupport::DriveLetterFor(image_);
    // A stop is no success: the open says so, and keeps what it found before.
    EXPECT_EQ(volume.OpenVolume(letter, true, true), stop ? fse::kErrorCancelled : fse::kErrorNone);
    fse::DriveTable::Instance().Remove(letter);
    volume.SetCallBackUserData(nullptr);
    const auto& g = volume.Geometry();
    EXPECT_EQ(count.total, static_cast<std::int64_t>(g.clusterCount) * g.bytesPerCluster);
    EXPECT_EQ(count.calls > 1, !stop);
    EXPECT_EQ(Enumerate(volume, Options(-1, -1, false)).size(), 1u) << "the normal scan's finds stay";
  }
}

TEST(FatDeepScan, ReformattedFixtureGivesBackAnEightCharacterName) {
  REQUIRE_FIXTURE(image, "fat32-reformatted");
  auto volume = OpenImage(image, true);
  PItemData jpeg = nullptr;
  for (const PItemData item : Enumerate(*volume, Options(-1, -1, true))) {
    if (Name(item) == "IMG_1001.JPG") jpeg = item;
  }
  ASSERT_NE(jpeg, nullptr);
  for (const auto& row : testsupport::LoadManifest("fat32-reformatted")) {
    if (row.path == "\\Photos\\2021\\IMG_1001.JPG") {
      EXPECT_EQ(StreamSha256(jpeg), row.sha256);
    }
  }
  // The new files are live and where they belong.
  std::vector<std::string> live;
  for (const PItemData item : fattest::ListTree(*volume)) live.push_back(fattest::RelativePath(item));
  EXPECT_EQ(live, (std::vector<std::string>{"NEWFILE.TXT", "Setup Notes.txt"}));
}

// On FAT16 the pass reads live ground too: what the normal walk made is neither made again nor moved.
TEST(FatDeepScan, LiveVolumeKeepsItsTree) {
  REQUIRE_FIXTURE(image, "fat16-basic");
  auto plain = OpenImage(image);
  auto deep = OpenImage(image, true);
  std::vector<std::string> before;
  std::vector<std::string> after;
  for (const PItemData item : fattest::ListTree(*plain)) before.push_back(fattest::RelativePath(item));
  for (const PItemData item : fattest::ListTree(*deep)) after.push_back(fattest::RelativePath(item));
  EXPECT_EQ(before, after);
  for (const PItemData item : Enumerate(*deep, Options(-1, -1, false))) {
    ADD_FAILURE() << "deep find on a volume whose directories are all reachable: " << fattest::RelativePath(item);
  }
}

}  // namespace
