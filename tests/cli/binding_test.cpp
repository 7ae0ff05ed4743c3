// libfsengine.so as the programs use it: bound by name through the binding, then driven through the
// exported functions only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include <map>
#include "cli_runner.h"
#include "fsengine/error_codes.h"
#include "fsengine/wide_string.h"
#include "library_fixture.h"
#include "support/run_command.h"
#include "support/sha256.h"
#include "support/test_images.h"

namespace {

using clitest::Lib;
using clitest::OpenedVolume;

// Codes the library reports, as the tests below use them: 1 when a drive cannot be opened, 3 for a
// handle that names no open volume, 15 for a volume with neither NTFS nor FAT.
constexpr int kOpenVolumeFailed = 1;
constexpr int kInvalidHandle = 3;
constexpr int kUnsupportedFileSystem = 15;

// Compares the library's dynamic symbol table with the API set exactly, so any extra export fails
// the test, and so does any missing one.
TEST(CliLibraryExports, ExportsOnlyTheApi) {
  if (!testsupport::HaveTool("nm")) GTEST_SKIP() << "nm (binutils) is not installed";
  // --defined-only leaves out the symbols the library imports from other libraries, so only its
  // own exports are listed.
  const auto nm =
      testsupport::RunCommand({"nm", "-D", "--defined-only", (clitest::BinDir() / "libfsengine.so").string()});
  ASSERT_EQ(nm.exitCode, 0);
  std::set<std::string> exported;
  std::istringstream lines(nm.output);
  std::string address, type, name;
  while (lines >> address >> type >> name) exported.insert(name);
  // The 24 functions the binding looks up by name.
  const std::set<std::string> api = {"OpenVolume",      "CloseVolume",       "EnumSubItems",
                                     "IsFolderEmpty",   "HasDeletedChilds",  "GetSubFolderCount",
                                     "GetBaseEntries",  "SaveEntry",         "EntryIsIndirectChildOf",
                                     "GetErrorText",    "AddImageDrive",     "GetDriveLetters",
                                     "DescribeDrive",   "IsPathOnDrive",     "GetDamageNoteCount",
                                     "GetDamageNote",   "SetSaveOptions",    "StartCarve",
                                     "WaitCarve",       "StopCarve",         "HashDriveSource",
                                     "GetEntryDetails", "GetDamageNoteSite", "SearchLostVolumes"};
  EXPECT_EQ(exported, api);
}

TEST(CliBinding, MissingLibrarySaysWhichFile) {
  std::string error;
  // A path that cannot be loaded gives no binding, and the error text names that path.
  EXPECT_EQ(fse::LoadFileSystemLibrary(error, "/nonexistent/libfsengine.so"), nullptr);
  EXPECT_NE(error.find("cannot load the file-system library /nonexistent/libfsengine.so"), std::string::npos) << error;
}

TEST(CliBinding, LibraryWithoutAFunctionSaysWhichOne) {
  std::string error;
  // This library lacks one exported function, so binding fails, and the error names the missing
  // function.
  EXPECT_EQ(fse::LoadFileSystemLibrary(error, RETRIEVO_PARTIAL_LIBRARY), nullptr);
  EXPECT_NE(error.find("no function CloseVolume"), std::string::npos) << error;
}

TEST(CliBinding, ProgramWithoutLibraryStopsWithAMessage) {
  const auto folder = testsupport::ScratchDir("cli-without-library");
  const auto program = folder / "retrievo-cli";
  // The copy has no library beside it, so the program's lookup of libfsengine.so by bare name
  // fails and it exits with code 2.
  std::filesystem::copy_file(clitest::CliPath(), program);
  const auto run = clitest::RunCli({"drives"}, program);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("cannot load the file-system library libfsengine.so"), std::string::npos) << run.err;
}

TEST(CliLibraryVolume, UnknownDriveGivesCode1AndNoHandle) {
  // 'B', '#' and 0 are drives the library has no volume for.
  for (const uint32_t drive : {uint32_t{'B'}, uint32_t{'#'}, uint32_t{0}}) {
    _EnumResult result{};
    // Preset to a nonzero value, so the check below proves that a failed open writes 0 into the
    // handle.
    VolumeID handle = 77;
    Lib().OpenVolume(&result, drive, &handle, 0, 1, 0, nullptr, nullptr);
    EXPECT_EQ(result.errorcode, kOpenVolumeFailed) << drive;
    EXPECT_EQ(handle, 0) << drive;
  }
}

TEST(CliLibraryVolume, VolumeWithoutNtfsOrFatGivesCode15) {
  const auto image = testsupport::ScratchDir("cli-zero-image") / "zeros.img";
  // The temporary stream is flushed and closed at the end of this statement, before OpenVolume
  // reads the 1 MiB (1 << 20 bytes) of zeros.
  std::ofstream(image) << std::string(1 << 20, '\0');
  _EnumResult result{};
  VolumeID handle = 77;
  Lib().OpenVolume(&result, clitest::LibraryDriveOf(image), &handle, 0, 1, 0, nullptr, nullptr);
  EXPECT_EQ(result.errorcode, kUnsupportedFileSystem);
  EXPECT_EQ(handle, 0);
}

// Counts each entry through the user pointer; returning 0 lets the enumeration go on, where
// RecordSave below returns 1 to stop.
FseBool FSE_CALL CountEntries(PItemData, int64_t, int64_t, void* user) {
  ++*static_cast<int*>(user);
  return 0;
}

// Every function that takes a volume, bound by name, answers a handle that names none as its header says.
TEST(CliLibraryVolume, HandlesThatNameNoVolumeAreRejected) {
  // Three handles that no open call has returned: zero, a negative value and a large positive one.
  for (const VolumeID handle : {0, -1, 12345}) {
    EXPECT_EQ(Lib().CloseVolume(handle), kInvalidHandle);
    _EnumResult result{};
    _EnumOptions options = clitest::AllEntriesOf(5, -1);
    int calls = 0;
    Lib().EnumSubItems(&result, handle, &options, &CountEntries, &calls);
    EXPECT_EQ(result.errorcode, kInvalidHandle);
    EXPECT_EQ(calls, 0);
    _ItemData entry{};
    EXPECT_EQ(Lib().SaveEntry(handle, &entry, u"/tmp", 1, nullptr, nullptr), kInvalidHandle);
    // Both outputs start out non-null, so the checks below prove that GetBaseEntries clears them
    // for an unknown handle.
    PItemData root = &entry;
    PItemData unknown = &entry;
    Lib().GetBaseEntries(handle, &root, &unknown);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(unknown, nullptr);
    // For an unknown handle, each query gives the answer that claims nothing: empty, no deleted
    // children, no subfolders, not a child, no details.
    EXPECT_TRUE(Lib().IsFolderEmpty(handle, &entry));
    EXPECT_FALSE(Lib().HasDeletedChilds(handle, &entry));
    EXPECT_EQ(Lib().GetSubFolderCount(handle, &entry), 0);
    EXPECT_FALSE(Lib().EntryIsIndirectChildOf(handle, &entry, 5, -1));
    _EntryDetails details{};
    details.cbSize = sizeof details;
    EXPECT_FALSE(Lib().GetEntryDetails(handle, &entry, &details));
    // SetSaveOptions returns nothing; here it only has to come back without touching any volume.
    Lib().SetSaveOptions(handle, FSE_SAVE_KEEP_PARTIAL);
    if (handle == 0) continue;  // handle 0 reads the notes of the last failed open
    EXPECT_EQ(Lib().GetDamageNoteCount(handle), 0);
    // Both buffers start with a nonzero first character, so the check below shows that the library
    // writes an empty string into each.
    char16 where[8] = {1};
    char16 what[8] = {1};
    EXPECT_FALSE(Lib().GetDamageNote(handle, 0, where, what, 8));
    EXPECT_EQ(where[0] + what[0], 0);
    _DamageSite site{};
    site.cbSize = sizeof site;
    // Preset so the check below proves that a failed lookup resets the field.
    site.structure = 99;
    EXPECT_FALSE(Lib().GetDamageNoteSite(handle, 0, &site));
    const uint32_t structure = site.structure;  // copied out of the packed record
    EXPECT_EQ(structure, 0u);
  }
}

TEST(CliLibraryVolume, ErrorTextsOfTheLibrarysOwnCodes) {
  // Each code in the library's own table must map to its English text; a code outside the table
  // gives an empty text.
  for (const auto& texts : fse::kErrorCodeTexts) EXPECT_EQ(Lib().ErrorText(texts.code), texts.english) << texts.code;
  EXPECT_EQ(Lib().ErrorText(999), u"");
  // Six slots are filled with nonzero values: the text of code 1 must be cut to five characters
  // plus a terminator, so the u16string stops at the sixth slot.
  char16 small[6] = {1, 1, 1, 1, 1, 1};
  Lib().GetErrorText(1, small, 6);
  EXPECT_EQ(std::u16string(small), u"Error");
}

}  // namespace

namespace {

struct SaveLog {
  std::vector<std::string> written;  // status 3
  std::vector<std::string> failed;   // status 2
  int progressCalls = 0;             // status 0
  bool stopAtFirstProgress = false;
};

// Serves both as a save callback and as an open's progress callback: saved and failed paths are
// recorded as UTF-8, and progress calls are counted.
FseBool FSE_CALL RecordSave(int32_t status, const char16* data, int64_t, int64_t, void* user) {
  auto* log = static_cast<SaveLog*>(user);
  if (status == FSE_PROGRESS_FILE_SAVED) log->written.push_back(clitest::Utf8(data));
  if (status == FSE_PROGRESS_SAVE_FAILED) log->failed.push_back(clitest::Utf8(data));
  if (status == 0) ++log->progressCalls;
  // && binds tighter than ?:, so this returns 1 (stop) only for a progress call with
  // stopAtFirstProgress set; every other call returns 0.
  return status == 0 && log->stopAtFirstProgress ? 1 : 0;
}

struct ScanLog {
  std::set<int> phases;
};

// Records each distinct status seen during an open and never asks to stop.
FseBool FSE_CALL RecordScan(int32_t status, const char16*, int64_t, int64_t, void* user) {
  static_cast<ScanLog*>(user)->phases.insert(status);
  return 0;
}

// The deleted files of the whole volume, by path on the volume ("\docs\a.txt").
std::map<std::string, PItemData> DeletedFiles(const OpenedVolume& volume) {
  _EnumOptions options = clitest::AllEntriesOf(FSE_PARENT_WHOLE_VOLUME, -1);
  std::map<std::string, PItemData> files;
  for (const PItemData entry : volume.Enumerate(options)) {
    // Folders and entries without a path are skipped; substr(2) drops the drive letter and colon,
    // e.g. "E:\docs\a.txt" becomes "\docs\a.txt".
    if (entry->bisDirectory == 0 && entry->strFullPath != nullptr)
      files[clitest::Utf8(entry->strFullPath).substr(2)] = entry;
  }
  return files;
}

TEST(CliLibraryVolume, OpenEnumerateAndSaveAsTheProgramsDo) {
  for (const std::string fixture : {"ntfs-basic", "fat16-basic"}) {
    REQUIRE_FIXTURE(image, fixture);
    const char16 letter = clitest::LibraryDriveOf(image);
    ScanLog scan;
    _EnumResult result{};
    VolumeID handle = 0;
    // RecordScan gathers the statuses the open reports while it scans.
    Lib().OpenVolume(&result, letter, &handle, 0, 1, 0, &RecordScan, &scan);
    ASSERT_EQ(result.errorcode, 0) << fixture;
    ASSERT_NE(handle, 0);
    EXPECT_GT(result.ideletedfiles, 0);
    if (fixture.starts_with("ntfs")) {
      // The phase set is checked only on NTFS, where the open must report exactly statuses 0 and
      // 1.
      EXPECT_EQ(scan.phases, (std::set<int>{0, 1}));
    }
    PItemData root = nullptr;
    PItemData unknown = nullptr;
    Lib().GetBaseEntries(handle, &root, &unknown);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(Lib().HasDeletedChilds(handle, root));

    _EnumOptions options = clitest::AllEntriesOf(FSE_PARENT_WHOLE_VOLUME, -1);
    std::vector<PItemData> deleted;
    // A lambda with no captures converts to the plain callback pointer; it appends every entry to
    // the vector passed as user data.
    Lib().EnumSubItems(
        &result, handle, &options,
        [](PItemData item, int64_t, int64_t, void* user) -> FseBool {
          static_cast<std::vector<PItemData>*>(user)->push_back(item);
          return 0;
        },
        &deleted);
    // The options are passed by pointer and read back after the call.
    EXPECT_EQ(options.eEnumType, FSE_SET_BIT(et_deleted)) << "the whole-volume listing asks for deleted entries";
    std::map<std::string, PItemData> byPath;
    for (const PItemData entry : deleted) {
      if (entry->bisDirectory == 0 && entry->strFullPath != nullptr)
        byPath[clitest::Utf8(entry->strFullPath).substr(2)] = entry;
    }
    const auto out = testsupport::ScratchDir("binding-save-" + fixture);
    int saved = 0;
    for (const auto& row : testsupport::LoadManifest(fixture)) {
      // Only deleted regular files that the manifest does not mark as fragmented, and that the
      // listing found, are saved and hashed.
      if (row.kind != "file" || row.state != "deleted" || row.HasNote("fragmented") || !byPath.contains(row.path))
        continue;
      SaveLog log;
      // Each save gets its own numbered folder, so files from different entries cannot overwrite
      // one another.
      const auto folder = out / std::to_string(saved++);
      EXPECT_EQ(Lib().SaveEntry(handle, byPath[row.path], fse::ToUtf16(folder.string()).c_str(), 1, &RecordSave, &log),
                0)
          << row.path;
      ASSERT_FALSE(log.written.empty()) << row.path;  // then its alternate streams, if any
      EXPECT_TRUE(log.failed.empty()) << row.path;
      // The first file reported written is the entry's main data, compared with the manifest's
      // SHA-256.
      EXPECT_EQ(testsupport::Sha256OfFile(log.written.front()), row.sha256) << row.path;
    }
    // At least five files per fixture must be saved, so a listing that matches few manifest rows
    // still fails.
    EXPECT_GE(saved, 5) << fixture;
    EXPECT_EQ(Lib().CloseVolume(handle), 0);
    // Closing retires the handle: a second close of it is code 3.
    EXPECT_EQ(Lib().CloseVolume(handle), kInvalidHandle);
  }
}

// A stop asked in the first progress call of an open reaches the caller as code 10 from every reader,
// with a handle to what was read so far.
TEST(CliLibraryVolume, StoppedOpenGivesCode10AndAHandleOnEveryReader) {
  for (const std::string fixture : {"ntfs-basic", "fat16-basic", "exfat-fuse"}) {
    REQUIRE_FIXTURE(image, fixture);
    SaveLog log;
    // The open's first progress call returns 1, so the scan is stopped at its start on each
    // reader, exFAT included.
    log.stopAtFirstProgress = true;
    _EnumResult result{};
    VolumeID handle = 0;
    Lib().OpenVolume(&result, clitest::LibraryDriveOf(image), &handle, 0, 1, 0, &RecordSave, &log);
    EXPECT_EQ(result.errorcode, fse::kErrorCancelled) << fixture;
    ASSERT_NE(handle, 0) << fixture;
    PItemData root = nullptr;
    // Null for the second output: only the root is asked for.
    Lib().GetBaseEntries(handle, &root, nullptr);
    ASSERT_NE(root, nullptr) << fixture;
    // Lists the root's children by its two ids, to show the stopped open kept an entry tree.
    _EnumOptions options = clitest::AllEntriesOf(root->lEntryID, root->lEntryIDEx);
    _EnumResult listed{};
    int count = 0;
    Lib().EnumSubItems(&listed, handle, &options, &CountEntries, &count);
    EXPECT_EQ(listed.errorcode, 0) << fixture;
    EXPECT_GT(count, 0) << fixture << ": what was read before the stop is kept";
    EXPECT_EQ(Lib().CloseVolume(handle), 0);
  }
}

TEST(CliLibraryVolume, SaveFailuresAndStopsReachTheCaller) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  const OpenedVolume volume(clitest::LibraryDriveOf(image));
  ASSERT_EQ(volume.Result().errorcode, 0);
  const auto files = DeletedFiles(volume);
  ASSERT_TRUE(files.contains("\\docs\\letter.txt"));
  const PItemData letter = files.at("\\docs\\letter.txt");
  const auto folder = testsupport::ScratchDir("binding-save-failures");
  // A regular file where the destination folder should be, so the save cannot create it and
  // returns 12.
  std::ofstream(folder / "a-file") << "x";

  SaveLog blocked;
  EXPECT_EQ(Lib().SaveEntry(volume.Handle(), letter, fse::ToUtf16((folder / "a-file").string()).c_str(), 1, &RecordSave,
                            &blocked),
            12);
  ASSERT_EQ(blocked.failed.size(), 1u);
  // A failure report starts with the entry's full path; the text before the first tab is compared,
  // or the whole report if it has no tab.
  EXPECT_EQ(blocked.failed.front().substr(0, blocked.failed.front().find('\t')), clitest::Utf8(letter->strFullPath));
  EXPECT_TRUE(blocked.written.empty());

  SaveLog stopped;
  stopped.stopAtFirstProgress = true;
  EXPECT_EQ(Lib().SaveEntry(volume.Handle(), letter, fse::ToUtf16((folder / "out").string()).c_str(), 1, &RecordSave,
                            &stopped),
            10);
  // The stop comes with the first progress, after the first piece: a file reported written is whole.
  for (const std::string& written : stopped.written) {
    // Each file reported written must have the stream's full size, even though the save was
    // stopped.
    EXPECT_EQ(std::filesystem::file_size(written), static_cast<std::uintmax_t>(letter->lStreamDataSize)) << written;
  }

  SaveLog quiet;
  // An empty destination also fails with 12 and one failure report.
  EXPECT_EQ(Lib().SaveEntry(volume.Handle(), letter, u"", 1, &RecordSave, &quiet), 12);
  EXPECT_EQ(quiet.failed.size(), 1u);
  // A null entry is rejected with 16, and no callback is given.
  EXPECT_EQ(Lib().SaveEntry(volume.Handle(), nullptr, u"/tmp", 1, nullptr, nullptr), 16);
}

TEST(CliLibraryVolume, InvalidMaskIsCode11WithoutEntries) {
  REQUIRE_FIXTURE(image, "fat12-basic");
  const OpenedVolume volume(clitest::LibraryDriveOf(image));
  ASSERT_EQ(volume.Result().errorcode, 0);
  _EnumOptions options = clitest::AllEntriesOf(FSE_PARENT_WHOLE_VOLUME, -1);
  // The second pattern has an unclosed bracket, so the whole enumeration fails with code 11 and no
  // entry reaches the callback.
  std::u16string mask = u"*.txt;[ab";
  // The mask's buffer has to outlive the call; the local string lives to the end of the test.
  options.strWildMask = mask.data();
  _EnumResult result{};
  EXPECT_TRUE(volume.Enumerate(options, &result).empty());
  EXPECT_EQ(result.errorcode, 11);
}

// A folder path in the options narrows the listing to that folder and below, in any spelling: the same
// entries as the whole-volume listing has below it. A path that names no folder is an error, not the
// whole volume.
TEST(CliLibraryVolume, FolderPathNarrowsTheEnumeration) {
  for (const std::string fixture : {"ntfs-basic", "fat16-basic"}) {
    REQUIRE_FIXTURE(image, fixture);
    const OpenedVolume volume(clitest::LibraryDriveOf(image));
    ASSERT_EQ(volume.Result().errorcode, 0);
    // The drive prefix, such as "E:", that every folder path below starts with.
    const std::u16string drive = std::u16string(1, clitest::LibraryDriveOf(image)) + u":";
    // Lists deleted files below the given parent or path, as lowercase paths without the drive
    // prefix, so that differences in case do not count.
    const auto deletedFiles = [&](std::int64_t parentId, std::u16string path, _EnumResult* result) {
      _EnumOptions options = clitest::AllEntriesOf(parentId, -1);
      options.eEnumType = FSE_SET_BIT(et_deleted);
      options.bRecurseFolders = 1;
      // An empty path passes null, so no folder narrows the listing.
      options.strParentFolderPath = path.empty() ? nullptr : path.data();
      std::set<std::string> found;
      for (const PItemData entry : volume.Enumerate(options, result)) {
        std::string relative = clitest::Utf8(entry->strFullPath);
        if (entry->bisDirectory != 0 || relative.size() < 2) continue;  // records without a name have no path
        relative = relative.substr(2);
        std::transform(relative.begin(), relative.end(), relative.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        found.insert(relative);
      }
      return found;
    };
    _EnumResult result{};
    const std::set<std::string> everything = deletedFiles(FSE_PARENT_WHOLE_VOLUME, u"", &result);
    std::set<std::string> inDocs;
    for (const std::string& path : everything) {
      if (path.starts_with("\\docs\\")) inDocs.insert(path);
    }
    // At least three files, so that a narrowed listing returning nothing, or the wrong folder,
    // cannot match by chance.
    ASSERT_GE(inDocs.size(), 3u) << fixture;
    // Three spellings: no trailing separator, upper case with a trailing backslash, and forward
    // slashes.
    for (const std::u16string& spelling : {drive + u"\\docs", drive + u"\\DOCS\\", drive + u"/docs/"}) {
      EXPECT_EQ(deletedFiles(5, spelling, &result), inDocs) << fixture;
      EXPECT_EQ(result.errorcode, 0) << fixture;
    }
    const std::set<std::string> fromRoot = deletedFiles(5, drive + u"\\", &result);
    EXPECT_EQ(result.errorcode, 0);
    // std::includes needs sorted ranges, which std::set iteration gives.
    EXPECT_TRUE(std::includes(fromRoot.begin(), fromRoot.end(), inDocs.begin(), inDocs.end())) << fixture;
    // The root holds deleted files outside \docs as well, so its set must be strictly larger.
    EXPECT_GT(fromRoot.size(), inDocs.size()) << fixture;

    // A path naming no folder gives code 20 and no entries, rather than falling back to the whole
    // volume.
    EXPECT_TRUE(deletedFiles(5, drive + u"\\nowhere", &result).empty());
    EXPECT_EQ(result.errorcode, 20) << "a folder that is not on the volume";
    EXPECT_TRUE(deletedFiles(5, drive + u"\\docs\\report.txt", &result).empty()) << "a file is no folder";
    EXPECT_EQ(result.errorcode, 20);
  }
}

TEST(CliLibraryVolume, FolderBesideAnImageIsNotOnItsDrive) {
  REQUIRE_FIXTURE(image, "fat12-basic");
  const char16 letter = clitest::LibraryDriveOf(image);
  // Neither the image's own folder nor a path below it that does not exist yet lies on the image's
  // drive.
  EXPECT_FALSE(Lib().IsPathOnDrive(image.parent_path().c_str(), letter));
  EXPECT_FALSE(Lib().IsPathOnDrive((image.parent_path() / "not" / "yet").c_str(), letter));
  // A drive the library has no volume for owns no path.
  EXPECT_FALSE(Lib().IsPathOnDrive("/", u'B'));
  // No place to look at: perhaps on the drive, so the programs warn.
  EXPECT_TRUE(Lib().IsPathOnDrive("", letter));
}

// ntfs-3g reads the image file itself: a folder of that mount is on the image's drive, as writing there
// changes the image.
TEST(CliLibraryVolume, FuseMountOfTheImageIsOnItsDrive) {
  if (!testsupport::HaveTool("ntfs-3g")) GTEST_SKIP() << "ntfs-3g is not installed";
  REQUIRE_FIXTURE(image, "ntfs-basic");
  const char16 letter = clitest::LibraryDriveOf(image);
  const auto mountPoint = testsupport::ScratchDir("binding-fuse-mount");
  // Mounted read-only, so the image the test reads is not written.
  const auto mounted = testsupport::RunCommand({"ntfs-3g", "-o", "ro", image.string(), mountPoint.string()});
  // Without FUSE access, or with a failed mount, the test is skipped rather than failed.
  if (mounted.exitCode != 0) GTEST_SKIP() << "the image cannot be mounted here: " << mounted.output;
  // Both answers are taken while the image is mounted; the unmount comes before the checks, so the
  // mount does not outlive the test.
  const bool onDrive = Lib().IsPathOnDrive((mountPoint / "docs").c_str(), letter);
  const bool besideOnDrive = Lib().IsPathOnDrive(image.parent_path().c_str(), letter);
  testsupport::RunCommand({"fusermount", "-u", mountPoint.string()});
  EXPECT_TRUE(onDrive);
  EXPECT_FALSE(besideOnDrive);
}

}  // namespace
