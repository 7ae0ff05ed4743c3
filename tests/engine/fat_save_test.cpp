// Saving FAT entries: files and folder trees land below the destination with the bytes the volume holds,
// failures are reported and the save goes on, and the scanned image is never changed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "fat/fat_data_stream.h"
#include "fat_test_support.h"
#include "support/run_command.h"
#include "support/sha256.h"

namespace {

namespace fs = std::filesystem;
using fattest::OpenImage;

// One progress report as the callback received it: the status, its text, and the byte position
// against the total.
struct Report {
  int status;
  std::string text;
  std::int64_t current;
  std::int64_t total;
};

// Gathers every report of a save. stopAtStatus names the status at which the callback asks the
// save to stop; with the default of -1, only a report of status -1 would stop it.
struct ProgressLog {
  std::vector<Report> reports;
  int stopAtStatus = -1;
};

// The user pointer must be a ProgressLog. Returns 1, asking the save to stop, only when the status
// equals stopAtStatus, and otherwise 0 so the save goes on.
FseBool FSE_CALL LogProgress(int32_t status, const char16* data, int64_t current, int64_t total, void* user) {
  auto* log = static_cast<ProgressLog*>(user);
  log->reports.push_back({status, fattest::Utf8(data), current, total});
  return status == log->stopAtStatus ? 1 : 0;
}

// Lists the whole tree and looks the item up by its slash-separated path. A miss is a non-fatal
// failure naming the path, and nullptr is returned so each caller can ASSERT on it.
PItemData Find(fse::TFATVolume& volume, const std::string& relative) {
  const auto items = fattest::ListTree(volume);
  PItemData item = fattest::FindByPath(items, relative);
  EXPECT_NE(item, nullptr) << relative;
  return item;
}

std::string Md5(const fs::path& file) {
  // md5sum prints the hex digest, then a space, then the file name, so the digest is everything
  // before the first space.
  const std::string out = testsupport::RunCommand({"md5sum", file.string()}).output;
  return out.substr(0, out.find(' '));
}

// Every regular file below the folder, as "relative path" -> size.
std::map<std::string, std::uintmax_t> FilesBelow(const fs::path& folder) {
  // A std::map keeps its keys sorted, so a test can compare against an expected map whatever order
  // the walk visits files in. Folders, empty or not, never appear.
  std::map<std::string, std::uintmax_t> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = e.file_size();
  }
  return files;
}

// One parameter set: the corpus image, the item's path as the listing spells it, and the expected
// digest of the saved bytes.
struct Expectation {
  std::string image;
  std::string path;  // as we list it
  std::string md5;   // what the image's publisher documents
};

class FatPublisherContent : public ::testing::TestWithParam<Expectation> {};

TEST_P(FatPublisherContent, SavedFileHasTheDocumentedMd5) {
  const Expectation& e = GetParam();
  REQUIRE_CORPUS(image, e.image);
  auto volume = OpenImage(image);
  const PItemData item = Find(*volume, e.path);
  ASSERT_NE(item, nullptr);
  const fs::path target = testsupport::ScratchDir("fat-publisher");
  // The return value is the count of bytes written. With a single file saved, it must equal that
  // file's stream size.
  EXPECT_EQ(volume->RecycleEntry(item, target.u16string(), true), +item->lStreamDataSize);
  EXPECT_EQ(volume->SaveErrorCode(), 0);
  const auto files = FilesBelow(target);
  // Exactly one file must land in the fresh scratch folder, so the digest can be taken without
  // knowing the saved name.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(Md5(target / files.begin()->first), e.md5) << e.path;
}

INSTANTIATE_TEST_SUITE_P(
    Documented, FatPublisherContent,
    ::testing::Values(
        // DFTT #6: deleted contiguous files come back right ...
        Expectation{"dftt06-fat-undel/6-fat-undel.dd.gz", "_ing.dat", "59b20779f69ff9f0ac5fcd2c38835a79"},
        Expectation{"dftt06-fat-undel/6-fat-undel.dd.gz", "_ult1.dat", "ffd27bd782bdce67750b6b9ee069d2ef"},
        Expectation{"dftt06-fat-undel/6-fat-undel.dd.gz", "_ir1/mult2.dat", "59cf0e9cd107bc1e75afb7374f6e05bb"},
        // ... and fragmented ones as the publisher's "copied contiguously" answer, for want of a chain.
        Expectation{"dftt06-fat-undel/6-fat-undel.dd.gz", "_rag1.dat", "c4f3b9a0f17d464f4fc61b94ecf6cc21"},
        Expectation{"dftt06-fat-undel/6-fat-undel.dd.gz", "_ir1/dir2/frag3.dat", "a7a14ac62f79fdea4056ed5e8bcf97ef"},
        // DFTT #9: volume-label records that own clusters are files with content.
        Expectation{"dftt09-fat-label/9-fat-label.dd.gz", "LABEL2", "8071eeaa52cd372a9bbb093e348e605c"},
        Expectation{"dftt09-fat-label/9-fat-label.dd.gz", "dir1/FILE2.DLL", "8aeca328aa6fbb7d2ec01f8c2f3e4bbd"},
        Expectation{"gofat-fat12-lfn/fat12.dd", "a/b/alice.txt", "7e56f48cb7671ceba58e48bf232a379c"},
        Expectation{"dfirntfs-fat12/fat12.raw.gz", "265/find_me.txt", "9e8a67f2660ce8d13491b3ad61810fc9"},
        Expectation{"dfirntfs-fat16/fat16.raw.gz", "265/find_me.txt", "9e8a67f2660ce8d13491b3ad61810fc9"},
        // 64 KiB clusters, and a FAT32 layout with only 254 clusters.
        Expectation{"dfirntfs-fat32-small/fat32_small.raw.gz", "test/1.TXT", "3e7705498e8be60520841409ebc69bc1"}));

TEST(FatSave, FolderWithDeletedOnlyWritesDeletedFilesAndTheFoldersToThem) {
  REQUIRE_FIXTURE(image, "fat16-basic");
  auto volume = OpenImage(image);
  const PItemData docs = Find(*volume, "Docs");
  ASSERT_NE(docs, nullptr);
  ProgressLog log;
  volume->SetOnProgressCallBack(LogProgress);
  volume->SetCallBackUserData(&log);
  const fs::path target = testsupport::ScratchDir("fat-save-deleted");
  // The save is expected to take only the deleted files below Docs here, so the count is their
  // sizes, 6000 + 4500 + 3500 = 14000, while the zero-length empty-old.txt is still written but
  // adds nothing.
  EXPECT_EQ(volume->RecycleEntry(docs, target.u16string(), false), 6000 + 4500 + 3500);
  const std::map<std::string, std::uintmax_t> expected = {{"Docs/_etter.txt", 6000},
                                                          {"Docs/Meeting Minutes 2023.txt", 4500},
                                                          {"Docs/2023/Q2/_raft.txt", 3500},
                                                          {"Docs/empty-old.txt", 0}};
  EXPECT_EQ(FilesBelow(target), expected);
  // Q1 holds no deleted file, so no folder is made for it. Only folders on the way to a saved file
  // are created.
  EXPECT_FALSE(fs::exists(target / "Docs" / "2023" / "Q1"));
  // Byte progress runs against the size of the whole save and ends there.
  std::int64_t last = 0;
  for (const Report& r : log.reports) {
    // Status 0 marks byte progress. Other reports, such as file saved or failed, are skipped here.
    if (r.status != 0) continue;
    EXPECT_EQ(r.total, 14000);
    EXPECT_GE(r.current, last);
    last = r.current;
  }
  // The last byte report must reach the full 14000, so progress ends at the total.
  EXPECT_EQ(last, 14000);
  // CurrentData names the last item handled, the deepest deleted file, as the folder's full path
  // followed by backslash-separated parts.
  EXPECT_EQ(fse::ToUtf8(volume->CurrentData()), fattest::Utf8(docs->strFullPath) + "\\2023\\Q2\\_raft.txt");
}

TEST(FatSave, ExistingNamesGetACounter) {
  REQUIRE_FIXTURE(image, "fat12-basic");
  auto volume = OpenImage(image);
  const PItemData readme = Find(*volume, "README.TXT");
  ASSERT_NE(readme, nullptr);
  const fs::path target = testsupport::ScratchDir("fat-save-unique");
  // Each repeated save of the same file into the same folder must still write all 700 bytes, each
  // time under a new name.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(volume->RecycleEntry(readme, target.u16string(), true), 700);
  const std::map<std::string, std::uintmax_t> expected = {
      {"README.TXT", 700}, {"README(1).TXT", 700}, {"README(2).TXT", 700}};
  EXPECT_EQ(FilesBelow(target), expected);
}

TEST(FatSave, UnresolvedRecordWritesNothing) {
  REQUIRE_FIXTURE(image, "fat12-basic");
  auto volume = OpenImage(image);
  // A zeroed record with an entry ID the test expects the volume not to resolve. The save must
  // write nothing and report 0 bytes.
  _ItemData stranger{};
  stranger.lEntryID = 999999;
  stranger.lEntryIDEx = 32;
  const fs::path target = testsupport::ScratchDir("fat-save-unresolved");
  EXPECT_EQ(volume->RecycleEntry(&stranger, target.u16string(), true), 0);
  EXPECT_TRUE(FilesBelow(target).empty());
}

TEST(FatSave, DestinationThatCannotBeMadeIsReported) {
  REQUIRE_FIXTURE(image, "fat12-basic");
  auto volume = OpenImage(image);
  ProgressLog log;
  volume->SetOnProgressCallBack(LogProgress);
  volume->SetCallBackUserData(&log);
  // A regular file at this path means no folder can ever be made below it.
  const fs::path blocker = testsupport::ScratchDir("fat-save-blocked") / "file";
  std::ofstream(blocker) << "x";
  // Saving the root into file/sub fails up front: 0 bytes, kErrorCreateFile, and the failure is
  // the last report.
  EXPECT_EQ(volume->RecycleEntry(volume->RootEntry(), (blocker / "sub").u16string(), true), 0);
  EXPECT_EQ(volume->SaveErrorCode(), fse::kErrorCreateFile);
  ASSERT_FALSE(log.reports.empty());
  EXPECT_EQ(log.reports.back().status, fse::kProgressSaveFailed);
}

TEST(FatSave, FileThatCannotBeCreatedIsReportedAndTheSaveGoesOn) {
  REQUIRE_FIXTURE(image, "fat16-basic");
  auto volume = OpenImage(image);
  ProgressLog log;
  volume->SetOnProgressCallBack(LogProgress);
  volume->SetCallBackUserData(&log);
  const PItemData docs = Find(*volume, "Docs");
  ASSERT_NE(docs, nullptr);
  const fs::path target = testsupport::ScratchDir("fat-save-partial");
  // A folder of the target's name where a subfolder of Docs is to go: that branch fails, the rest goes on.
  fs::create_directories(target / "Docs");
  // The regular file Docs/2023 stands where the saved folder 2023 must go, so Q2/_raft.txt (3500
  // bytes) cannot be written and the count drops to 6000 + 4500.
  std::ofstream(target / "Docs" / "2023") << "in the way";
  EXPECT_EQ(volume->RecycleEntry(docs, target.u16string(), false), 6000 + 4500);
  EXPECT_EQ(volume->SaveErrorCode(), fse::kErrorCreateFile);
  int failures = 0;
  int saved = 0;
  // Expected outcome: one failure for the blocked branch, and three saved-file reports, the
  // zero-length file included.
  for (const Report& r : log.reports) {
    failures += r.status == fse::kProgressSaveFailed ? 1 : 0;
    saved += r.status == fse::kProgressFileSaved ? 1 : 0;
  }
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(saved, 3) << "two files and an empty one";
}

TEST(FatSave, StopFromTheCallerEndsTheSave) {
  REQUIRE_FIXTURE(image, "fat16-basic");
  auto volume = OpenImage(image);
  ProgressLog log;
  // The callback returns 1 at the first saved-file report, so the save stops after exactly one
  // file and records kErrorCancelled. The byte count it returns is not checked.
  log.stopAtStatus = fse::kProgressFileSaved;
  volume->SetOnProgressCallBack(LogProgress);
  volume->SetCallBackUserData(&log);
  const fs::path target = testsupport::ScratchDir("fat-save-stop");
  volume->RecycleEntry(volume->RootEntry(), target.u16string(), true);
  EXPECT_EQ(FilesBelow(target).size(), 1u);
  EXPECT_EQ(volume->SaveErrorCode(), fse::kErrorCancelled);
}

// A copy of the image cut short in the middle of a live file: the missing part is reported, never
// filled with stale bytes, and what was there is kept as a partial file when asked.
TEST(FatSave, UnreadableDataIsReportedAndThePartialFileHoldsWhatWasRead) {
  REQUIRE_FIXTURE(image, "fat16-basic");
  // A copy is truncated, never the fixture, so the fixture stays whole.
  const fs::path cut = testsupport::ScratchDir("fat-save-cut") / "cut.img";
  fs::copy_file(image, cut);
  std::int64_t cutAt = 0;
  {
    auto whole = OpenImage(image);
    const PItemData plan = Find(*whole, "Docs/2023/Q1/PLAN.TXT");
    ASSERT_NE(plan, nullptr);
    // Reserved3 holds the item's common stream wrapper. GetStream yields the underlying stream,
    // which for this volume is a TFATDataStream.
    auto* stream = static_cast<fse::TCommonStream*>(plan->Reserved3)->GetStream();
    ASSERT_NE(stream, nullptr);
    const auto* fat = static_cast<fse::TFATDataStream*>(stream);
    // Sectors are taken as 512 bytes, so the cut keeps exactly the file's first 1000 bytes. For
    // example, start sector 300 gives 153600 + 1000 = 154600.
    cutAt = fat->Entry()->StartSector() * 512 + 1000;
  }
  fs::resize_file(cut, static_cast<std::uintmax_t>(cutAt));
  auto volume = OpenImage(cut);
  ProgressLog log;
  volume->SetOnProgressCallBack(LogProgress);
  volume->SetCallBackUserData(&log);
  const PItemData plan = Find(*volume, "Docs/2023/Q1/PLAN.TXT");
  ASSERT_NE(plan, nullptr);
  auto* stream = static_cast<fse::TCommonStream*>(plan->Reserved3)->GetStream();
  std::vector<std::uint8_t> buffer(5000, 0xAA);
  // Of the 5000 bytes asked for, only the 1000 before the cut come back, and the stream flags the
  // read error instead of padding the rest.
  EXPECT_EQ(stream->Read(buffer.data(), 5000), 1000);
  EXPECT_TRUE(stream->HadReadError());
  const fs::path target = testsupport::ScratchDir("fat-save-cut-out");
  // FSE_SAVE_KEEP_PARTIAL is set so the 1000 bytes read are kept, in a file whose name gains
  // .partial.
  volume->SetSaveOptions(FSE_SAVE_KEEP_PARTIAL);
  EXPECT_EQ(volume->RecycleEntry(plan, target.u16string(), true), 1000);
  // The byte count reports what was written, while the error code still records the failed read.
  EXPECT_EQ(volume->SaveErrorCode(), fse::kErrorReadData);
  EXPECT_EQ(fs::file_size(target / "plan.txt.partial"), 1000u);
  ASSERT_FALSE(log.reports.empty());
  EXPECT_EQ(log.reports.back().status, fse::kProgressFilePartial);
}

TEST(FatSave, ScanningListingAndSavingLeaveTheImageUnchanged) {
  REQUIRE_FIXTURE(image, "fat32-basic");
  // The image is hashed before it is opened, so any byte the scan, listing or save writes shows as
  // a changed digest.
  const std::string before = testsupport::Sha256OfFile(image);
  {
    auto volume = OpenImage(image, true);
    fattest::ListTree(*volume);
    const fs::path target = testsupport::ScratchDir("fat-save-readonly");
    EXPECT_GT(volume->RecycleEntry(volume->RootEntry(), target.u16string(), true), 0);
  }
  EXPECT_EQ(testsupport::Sha256OfFile(image), before);
}

}  // namespace

namespace {

// Writes text as the 13 UTF-16 units of the long-name part that now holds the first 13 characters of
// oldName (which must be that long), NUL-ended and 0xFFFF-filled where text is shorter.
void RewriteLongNamePart(const fs::path& image, const std::u16string& oldName, const std::u16string& text) {
  // Opened for reading and writing, because the patched bytes go back over the same file.
  std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
  // The whole image is read into memory, patched there, and written back from offset 0.
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string needle;
  // Only the first five characters are searched for, each as a low byte followed by zero, which
  // holds only below 0x100. A long-name part stores its first five units contiguously from byte 1.
  for (int i = 0; i < 5; ++i) needle += {static_cast<char>(oldName[i]), 0};
  const std::size_t at = std::string_view(bytes.data(), bytes.size()).find(needle);
  ASSERT_NE(at, std::string::npos);
  // The match begins one byte into the 32-byte part, past its sequence byte.
  const std::size_t record = at - 1;
  // Byte 11 of a long-name part is its 0x0F attribute, so a match anywhere else fails here.
  ASSERT_EQ(bytes[record + 11], 0x0F);
  // These are the byte offsets of the 13 units. The bytes between them, 11 to 13 and 26 to 27,
  // hold the attribute, type, checksum and cluster fields and are left alone.
  static constexpr std::size_t kUnits[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  for (std::size_t i = 0; i < 13; ++i) {
    // For example, text ".." writes '.', '.', then 0 in unit 2 and 0xFFFF in units 3 to 12.
    const char16_t unit = i < text.size() ? text[i] : i == text.size() ? 0 : 0xFFFF;
    bytes[record + kUnits[i]] = static_cast<char>(unit & 0xFF);
    bytes[record + kUnits[i] + 1] = static_cast<char>(unit >> 8);
  }
  file.seekp(0);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Long names are outside input: a name that walks up ("..", "../../x") or holds a separator must not lead
// the save out of the destination.
TEST(FatSave, NamesFromTheVolumeNeverLeaveTheDestination) {
  if (!testsupport::HaveTool("mkfs.fat") || !testsupport::HaveTool("mcopy"))
    GTEST_SKIP() << "dosfstools/mtools missing";
  const fs::path work = testsupport::ScratchDir("fat-save-hostile");
  const fs::path image = work / "hostile.img";
  // $0 is the image and $1 the work folder. Two copies of the 7-byte file ("secret" plus a
  // newline) go in under names whose first 13 characters are known, so RewriteLongNamePart can
  // find each name's first long-name part.
  const std::string script =
      "mkfs.fat -C \"$0\" 1440 >/dev/null && echo secret > \"$1/f\" && export MTOOLS_SKIP_CHECK=1 && "
      "mcopy -i \"$0\" \"$1/f\" '::xx_xx_xx_xx_x.txt' && mmd -i \"$0\" '::yy_yy_yy_yy_y' && "
      "mcopy -i \"$0\" \"$1/f\" '::yy_yy_yy_yy_y/inner.txt'";
  ASSERT_EQ(testsupport::RunCommand({"sh", "-c", script, image.string(), work.string()}).exitCode, 0);
  // The file's first part now ends in a NUL after "../../../evil". Its second part still holds
  // ".txt", so the long name read back is "../../../evil.txt".
  RewriteLongNamePart(image, u"xx_xx_xx_xx_x", u"../../../evil");
  // The folder's only part becomes "..", a name that would walk up from the destination.
  RewriteLongNamePart(image, u"yy_yy_yy_yy_y", u"..");
  auto volume = OpenImage(image);
  const fs::path target = work / "out";
  // Both 7-byte files must still be saved: 7 + 7 = 14.
  EXPECT_EQ(volume->RecycleEntry(volume->RootEntry(), target.u16string(), true), 14);
  // Separators become '_' and the bare ".." gets a leading '_', so both items land inside out.
  const std::map<std::string, std::uintmax_t> expected = {{".._.._.._evil.txt", 7}, {"_../inner.txt", 7}};
  EXPECT_EQ(FilesBelow(target), expected);
  // Any regular file outside out other than the image or the helper file f means the save wrote
  // outside its destination.
  for (const auto& e : fs::recursive_directory_iterator(work)) {
    if (e.is_regular_file() && !e.path().string().starts_with(target.string())) {
      EXPECT_TRUE(e.path() == image || e.path() == work / "f") << "written outside: " << e.path();
    }
  }
}

}  // namespace
