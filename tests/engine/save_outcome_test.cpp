// What a save leaves on disk and what it reports, for both readers: a file counts as saved only when
// all its bytes were written; one cut short by a read or write error is removed (or kept as
// NAME.partial when asked) and reported once as partial; saved files carry the entry's times.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <tuple>

#include "fat/fat_volume.h"
#include "fsengine/filetime.h"
#include "fsengine/wide_string.h"
#include "ntfs/ntfs_volume.h"
#include "support/enumeration.h"
#include "support/test_images.h"

namespace {

namespace fs = std::filesystem;

struct Report {
  int status;
  std::vector<std::string> parts;  // data split at its zero terminators
  std::int64_t current;
  std::int64_t total;
};

// Status 3 and 4 carry a list of zero-terminated strings; the others one string.
std::vector<std::string> SplitData(int status, const char16* data) {
  const int count = status == fse::kProgressFileSaved ? 4 : status == fse::kProgressFilePartial ? 8 : 1;
  std::vector<std::string> parts;
  for (int i = 0; i < count; ++i) {
    const std::u16string part(data);
    parts.push_back(fse::ToUtf8(part));
    data += part.size() + 1;
  }
  return parts;
}

FseBool FSE_CALL Log(int32_t status, const char16* data, int64_t current, int64_t total, void* user) {
  if (status != 0)
    static_cast<std::vector<Report>*>(user)->push_back({status, SplitData(status, data), current, total});
  return 0;
}

std::unique_ptr<fse::TCommonVolume> OpenVolume(const fs::path& image, bool ntfs) {
  std::unique_ptr<fse::TCommonVolume> volume;
  if (ntfs) {
    volume = std::make_unique<fse::TNTFSVolume>();
  } else {
    volume = std::make_unique<fse::TFATVolume>();
  }
  const int code = volume->OpenVolume(testsupport::DriveLetterFor(image), false, true);
  EXPECT_TRUE(code == fse::kErrorNone || code == fse::kErrorSectorCorrupt) << image << ": " << code;
  return volume;
}

// The entry at that path below the root ("docs\report.txt"), case ignored.
PItemData Find(fse::TCommonVolume& volume, const std::string& path) {
  _EnumOptions options = DefaultEnumOptions();
  options.lParentFolderID = volume.RootEntry()->lEntryID;
  options.lParentFolderIDEx = volume.RootEntry()->lEntryIDEx;
  options.bRecurseFolders = 1;
  for (const PItemData item : testsupport::Enumerate(volume, options)) {
    std::u16string full = item->strFullPath != nullptr ? item->strFullPath : u"";
    if (full.size() > 3 && full[1] == u':') full = full.substr(3);
    if (fse::EqualsIgnoreCase(full, fse::ToUtf16(path))) return item;
  }
  ADD_FAILURE() << "not found: " << path;
  return nullptr;
}

// The last part of a path on the volume ("docs\report.txt" -> "report.txt").
std::string NameOf(const std::string& volumePath) {
  return volumePath.substr(volumePath.find_last_of('\\') + 1);
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A copy of the image that ends `into` bytes after the start of the file's data (found by its first
// bytes, as a whole save of the intact image wrote them).
fs::path CutInsideFile(const fs::path& image, bool ntfs, const std::string& path, std::int64_t into,
                       const std::string& name) {
  const fs::path work = testsupport::ScratchDir(name);
  std::string content;
  {
    auto whole = OpenVolume(image, ntfs);
    const PItemData item = Find(*whole, path);
    if (item == nullptr) return {};
    EXPECT_GT(whole->RecycleEntry(item, (work / "whole").u16string(), true), into);
    content = ReadText(work / "whole" / NameOf(path));
  }
  const std::string bytes = ReadText(image);
  const std::size_t at = bytes.find(content.substr(0, 2048));
  EXPECT_NE(at, std::string::npos) << path;
  EXPECT_EQ(bytes.find(content.substr(0, 2048), at + 1), std::string::npos) << "the start of " << path << " repeats";
  const fs::path cut = work / "cut.img";
  std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(at) + into);
  return cut;
}

struct CutCase {
  std::string fixture;
  bool ntfs;
  std::string path;
  std::int64_t size;
  bool keepPartial;
};

class SaveOfACutImage : public ::testing::TestWithParam<CutCase> {};

TEST_P(SaveOfACutImage, FileIsRemovedOrKeptAsPartialAndReportedOnce) {
  const CutCase& c = GetParam();
  REQUIRE_FIXTURE(image, c.fixture);
  const std::string tag = c.fixture + (c.keepPartial ? "-keep" : "-drop");
  const fs::path cut = CutInsideFile(image, c.ntfs, c.path, 1000, "save-cut-" + tag);
  ASSERT_FALSE(cut.empty());
  auto volume = OpenVolume(cut, c.ntfs);
  volume->SetSaveOptions(c.keepPartial ? FSE_SAVE_KEEP_PARTIAL : 0);
  std::vector<Report> reports;
  volume->SetOnProgressCallBack(&Log);
  volume->SetCallBackUserData(&reports);
  const PItemData item = Find(*volume, c.path);
  ASSERT_NE(item, nullptr);
  const fs::path out = testsupport::ScratchDir("save-cut-out-" + tag);
  const std::string name = NameOf(c.path);

  EXPECT_EQ(volume->RecycleEntry(item, out.u16string(), true), c.keepPartial ? 1000 : 0);
  EXPECT_EQ(volume->SaveErrorCode(), fse::kErrorReadData);
  EXPECT_FALSE(fs::exists(out / name)) << "an incomplete file under the entry's own name";
  ASSERT_EQ(reports.size(), 1u) << "one report, and only as partial";
  const Report& r = reports.front();
  ASSERT_EQ(r.status, fse::kProgressFilePartial);
  EXPECT_EQ(r.current, 1000);
  EXPECT_EQ(r.total, c.size);
  const fs::path kept = out / (name + ".partial");
  EXPECT_EQ(r.parts[0], c.keepPartial ? kept.string() : "");
  EXPECT_EQ(r.parts[1], fse::ToUtf8(item->strFullPath));
  EXPECT_EQ(r.parts[2], std::to_string(+item->lEntryID));
  EXPECT_EQ(r.parts[3], std::to_string(+item->lEntryIDEx));
  EXPECT_EQ(r.parts[4], "1000");
  EXPECT_EQ(r.parts[5], std::to_string(c.size));
  EXPECT_FALSE(r.parts[6].empty());
  EXPECT_EQ(r.parts[7], std::to_string(fse::kErrorReadData));
  if (c.keepPartial) {
    EXPECT_EQ(fs::file_size(kept), 1000u);
    // A second save keeps both partial files apart.
    volume->RecycleEntry(item, out.u16string(), true);
    EXPECT_TRUE(fs::exists(out / (name + "(1).partial")));
  } else {
    EXPECT_TRUE(fs::is_empty(out));
  }
}

INSTANTIATE_TEST_SUITE_P(BothReaders, SaveOfACutImage,
                         ::testing::Values(CutCase{"fat16-basic", false, "Docs\\2023\\Q1\\plan.txt", 5000, false},
                                           CutCase{"fat16-basic", false, "Docs\\2023\\Q1\\plan.txt", 5000, true},
                                           CutCase{"ntfs-basic", true, "docs\\2023\\q1\\plan.txt", 5000, false},
                                           CutCase{"ntfs-basic", true, "docs\\2023\\q1\\plan.txt", 5000, true}),
                         [](const auto& param) {
                           return param.param.fixture.substr(0, 4) + (param.param.keepPartial ? "Keep" : "Drop");
                         });

// A destination that fills up: the file that did not fit is partial, with the system's reason.
TEST(SaveOutcome, FullDestinationGivesAPartialFile) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  const fs::path mountPoint = testsupport::ScratchDir("save-full-disk");
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=16k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << std::strerror(errno);
  }
  auto volume = OpenVolume(image, true);
  volume->SetSaveOptions(FSE_SAVE_KEEP_PARTIAL);
  std::vector<Report> reports;
  volume->SetOnProgressCallBack(&Log);
  volume->SetCallBackUserData(&reports);
  const PItemData item = Find(*volume, "docs\\report.txt");
  if (item != nullptr) volume->RecycleEntry(item, mountPoint.u16string(), true);
  const bool partial = fs::exists(mountPoint / "report.txt.partial") && !fs::exists(mountPoint / "report.txt");
  umount(mountPoint.c_str());
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(partial);
  EXPECT_EQ(volume->SaveErrorCode(), fse::kErrorWriteFile);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front().status, fse::kProgressFilePartial);
  EXPECT_GT(reports.front().current, 0);
  EXPECT_LT(reports.front().current, 40000);
  EXPECT_NE(reports.front().parts[6].find("No space left"), std::string::npos) << reports.front().parts[6];
  EXPECT_EQ(reports.front().parts[7], std::to_string(fse::kErrorWriteFile));
}

// Every file written whole has the entry's modified and access times, to the tick the destination keeps.
TEST(SaveOutcome, SavedFilesCarryTheEntrysTimes) {
  for (const auto& [fixture, ntfs, path] :
       {std::tuple{"ntfs-basic", true, "docs\\report.txt"}, std::tuple{"ntfs-basic", true, "readme.txt"},
        std::tuple{"fat16-basic", false, "Docs\\report.txt"}}) {
    REQUIRE_FIXTURE(image, fixture);
    auto volume = OpenVolume(image, ntfs);
    const PItemData item = Find(*volume, path);
    ASSERT_NE(item, nullptr);
    const fs::path out = testsupport::ScratchDir(std::string("save-times-") + fixture);
    ASSERT_GT(volume->RecycleEntry(item, out.u16string(), true), 0);
    ASSERT_FALSE(fs::is_empty(out));
    struct stat info {};
    ASSERT_EQ(stat(fs::directory_iterator(out)->path().c_str(), &info), 0);
    const auto asFileTime = [](const timespec& t) { return fse::UnixSecondsToFileTime(t.tv_sec) + t.tv_nsec / 100; };
    // The listing hands times out as local wall-clock time.
    EXPECT_EQ(asFileTime(info.st_mtim), fse::LocalFileTimeToUtc(item->lModifiedTime)) << fixture << " " << path;
    EXPECT_EQ(asFileTime(info.st_atim) / fse::kFileTimeTicksPerSecond,
              fse::LocalFileTimeToUtc(item->lLastReadTime) / fse::kFileTimeTicksPerSecond)
        << fixture << " " << path;
  }
}

}  // namespace
