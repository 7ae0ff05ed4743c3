// libfsengine.so as the programs use it: bound by name through the binding, then driven through the
// exported functions only.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "cli_runner.h"
#include "library_fixture.h"
#include "support/run_command.h"
#include "support/sha256.h"
#include "support/test_images.h"

namespace {

using clitest::Lib;
using clitest::OpenedVolume;

constexpr int kOpenVolumeFailed = 1;
constexpr int kInvalidHandle = 3;
constexpr int kUnsupportedFileSystem = 15;

TEST(CliLibraryExports, ExportsOnlyTheApi) {
  if (!testsupport::HaveTool("nm")) GTEST_SKIP() << "nm (binutils) is not installed";
  const auto nm =
      testsupport::RunCommand({"nm", "-D", "--defined-only", (clitest::BinDir() / "libfsengine.so").string()});
  ASSERT_EQ(nm.exitCode, 0);
  std::set<std::string> exported;
  std::istringstream lines(nm.output);
  std::string address, type, name;
  while (lines >> address >> type >> name) exported.insert(name);
  const std::set<std::string> api = {
      "OpenVolume",        "CloseVolume",     "EnumSubItems",  "IsFolderEmpty",          "HasDeletedChilds",
      "GetSubFolderCount", "GetBaseEntries",  "SaveEntry",     "EntryIsIndirectChildOf", "GetErrorText",
      "AddImageDrive",     "GetDriveLetters", "DescribeDrive", "IsPathOnDrive"};
  EXPECT_EQ(exported, api);
}

TEST(CliBinding, BindsEveryFunctionByName) {
  const auto& lib = Lib();
  const std::vector<const void*> functions = {reinterpret_cast<const void*>(lib.OpenVolume),
                                              reinterpret_cast<const void*>(lib.CloseVolume),
                                              reinterpret_cast<const void*>(lib.EnumSubItems),
                                              reinterpret_cast<const void*>(lib.IsFolderEmpty),
                                              reinterpret_cast<const void*>(lib.HasDeletedChilds),
                                              reinterpret_cast<const void*>(lib.GetSubFolderCount),
                                              reinterpret_cast<const void*>(lib.GetBaseEntries),
                                              reinterpret_cast<const void*>(lib.SaveEntry),
                                              reinterpret_cast<const void*>(lib.EntryIsIndirectChildOf),
                                              reinterpret_cast<const void*>(lib.GetErrorText),
                                              reinterpret_cast<const void*>(lib.AddImageDrive),
                                              reinterpret_cast<const void*>(lib.GetDriveLetters),
                                              reinterpret_cast<const void*>(lib.DescribeDrive),
                                              reinterpret_cast<const void*>(lib.IsPathOnDrive)};
  for (std::size_t i = 0; i < functions.size(); ++i) EXPECT_NE(functions[i], nullptr) << "function " << i;
}

TEST(CliBinding, MissingLibrarySaysWhichFile) {
  std::string error;
  EXPECT_EQ(fse::LoadFileSystemLibrary(error, "/nonexistent/libfsengine.so"), nullptr);
  EXPECT_NE(error.find("cannot load the file-system library /nonexistent/libfsengine.so"), std::string::npos) << error;
}

TEST(CliBinding, LibraryWithoutAFunctionSaysWhichOne) {
  std::string error;
  EXPECT_EQ(fse::LoadFileSystemLibrary(error, RETRIEVO_PARTIAL_LIBRARY), nullptr);
  EXPECT_NE(error.find("no function CloseVolume"), std::string::npos) << error;
}

TEST(CliBinding, ProgramWithoutLibraryStopsWithAMessage) {
  const auto folder = testsupport::ScratchDir("cli-without-library");
  const auto program = folder / "retrievo-cli";
  std::filesystem::copy_file(clitest::CliPath(), program);
  const auto run = clitest::RunCli({"drives"}, program);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("cannot load the file-system library libfsengine.so"), std::string::npos) << run.err;
}

TEST(CliLibraryVolume, UnknownDriveGivesCode1AndNoHandle) {
  for (const uint32_t drive : {uint32_t{'B'}, uint32_t{'#'}, uint32_t{0}}) {
    _EnumResult result{};
    TVolumeID handle = 77;
    Lib().OpenVolume(&result, drive, &handle, 0, 1, 0, nullptr, nullptr);
    EXPECT_EQ(result.errorcode, kOpenVolumeFailed) << drive;
    EXPECT_EQ(handle, 0) << drive;
  }
}

TEST(CliLibraryVolume, VolumeWithoutNtfsOrFatGivesCode15) {
  const auto image = testsupport::ScratchDir("cli-zero-image") / "zeros.img";
  std::ofstream(image) << std::string(1 << 20, '\0');
  _EnumResult result{};
  TVolumeID handle = 77;
  Lib().OpenVolume(&result, clitest::LibraryDriveOf(image), &handle, 0, 1, 0, nullptr, nullptr);
  EXPECT_EQ(result.errorcode, kUnsupportedFileSystem);
  EXPECT_EQ(handle, 0);
}

FseBool FSE_CALL CountEntries(PItemData, int64_t, int64_t, void* user) {
  ++*static_cast<int*>(user);
  return 0;
}

TEST(CliLibraryVolume, HandlesThatNameNoVolumeAreRejected) {
  for (const TVolumeID handle : {0, -1, 12345}) {
    EXPECT_EQ(Lib().CloseVolume(handle), kInvalidHandle);
    _EnumResult result{};
    _EnumOptions options = clitest::AllEntriesOf(5, -1);
    int calls = 0;
    Lib().EnumSubItems(&result, handle, &options, &CountEntries, &calls);
    EXPECT_EQ(result.errorcode, kInvalidHandle);
    EXPECT_EQ(calls, 0);
    _ItemData entry{};
    EXPECT_EQ(Lib().SaveEntry(handle, &entry, u"/tmp", 1, nullptr, nullptr), kInvalidHandle);
    PItemData root = &entry;
    PItemData unknown = &entry;
    Lib().GetBaseEntries(handle, &root, &unknown);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(unknown, nullptr);
    EXPECT_TRUE(Lib().IsFolderEmpty(handle, &entry));
    EXPECT_FALSE(Lib().HasDeletedChilds(handle, &entry));
    EXPECT_EQ(Lib().GetSubFolderCount(handle, &entry), 0);
    EXPECT_FALSE(Lib().EntryIsIndirectChildOf(handle, &entry, 5, -1));
  }
}

TEST(CliLibraryVolume, ErrorTextsOfTheLibrarysOwnCodes) {
  for (const int code : {11, 12, 13, 14, 15, 16, 17}) EXPECT_FALSE(Lib().ErrorText(code).empty()) << code;
  EXPECT_EQ(Lib().ErrorText(10), u"");
  char16 small[6] = {1, 1, 1, 1, 1, 1};
  Lib().GetErrorText(1, small, 6);
  EXPECT_EQ(std::u16string(small), u"Error");
}

}  // namespace
