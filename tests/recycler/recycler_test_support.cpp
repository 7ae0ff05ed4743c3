/*
 * Sets up the drives for the recycler tests. Open unpacks a fixture's folder tree for the Mounted
 * and FakeVolume ways; for Library it loads the file-system library, unpacks the image, adds it as
 * a drive and opens the volume. Source then gives the recycler a RecycleSource for the chosen way,
 * so Open has to come first. The destructor clears the registered recycler before it closes the
 * volume. TimeZoneScope sets TZ for its lifetime and restores or unsets it afterwards.
 */
#include "recycler_test_support.h"

#include <cstdlib>
#include <ctime>

#include "fsengine/filesystemDllLoader.h"
#include "fsengine/filetime.h"
#include "support/run_command.h"
#include "support/test_images.h"

namespace recyclertest {
namespace {

constexpr int kUnsupportedFileSystem = 15;

}  // namespace

// Serves as gtest's parameter-name generator and as a suffix for scratch folders; "Unknown" is
// returned only for a value outside the enum.
std::string WayName(const ::testing::TestParamInfo<Way>& info) {
  switch (info.param) {
    case Way::Mounted: return "Mounted";
    case Way::FakeVolume: return "FakeVolume";
    case Way::Library: return "Library";
  }
  return "Unknown";
}

// A failed tar records a non-fatal failure but still returns the folder, which is then empty, so
// later reads find no files.
std::filesystem::path UnpackTree(const std::string& fixture, const std::string& scratchName) {
  const auto archive = testsupport::SourceDir() / "tests/fixtures/recycle" / (fixture + ".tree.tar.gz");
  auto folder = testsupport::ScratchDir(scratchName);
  const auto result = testsupport::RunCommand({"tar", "-xzf", archive.string(), "-C", folder.string()});
  if (result.exitCode != 0) ADD_FAILURE() << "could not unpack " << archive;
  return folder;
}

std::int64_t FileTime(int year, int month, int day, int hour, int minute) {
  // Seconds and milliseconds are zero; a calendar time the conversion rejects gives -1, which
  // matches no real deletion time.
  return fse::CalendarToFileTime({year, month, day, hour, minute, 0, 0}).value_or(-1);
}

// Records whether TZ was set at all, so the destructor can unset it instead of setting it empty;
// tzset makes the C time functions use the new zone.
TimeZoneScope::TimeZoneScope(const char* zone) {
  if (const char* old = std::getenv("TZ")) {
    old_ = old;
    hadOld_ = true;
  }
  setenv("TZ", zone, 1);
  tzset();
}

TimeZoneScope::~TimeZoneScope() {
  if (hadOld_) {
    setenv("TZ", old_.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// Clear comes first because the recycler may still hold records of the open volume; the volume is
// closed only if OpenVolume succeeded.
DriveUnderTest::~DriveUnderTest() {
  if (recycler_ != nullptr) recycler_->Clear();
  if (volumeOpen_) library_->CloseVolume(volume_);
}

// Every non-empty return is a reason to skip the test. An OpenVolume error other than an
// unsupported file system also records a test failure.
std::string DriveUnderTest::Open(Way way, const std::string& fixture, const std::string& scratchName) {
  way_ = way;
  if (way != Way::Library) {
    tree_ = UnpackTree(fixture, scratchName);
    if (way == Way::FakeVolume) fake_ = std::make_unique<FakeVolume>(tree_);
    return {};
  }
  std::string error;
  library_ = fse::LoadFileSystemLibrary(error, RECYCLER_TEST_LIBRARY);
  if (library_ == nullptr) return "the file-system library is not built yet: " + error;
  auto folder = testsupport::ScratchDir(scratchName);
  const auto packed = testsupport::SourceDir() / "tests/fixtures/recycle" / (fixture + ".img.gz");
  const auto image = folder / (fixture + ".img");
  // The paths are passed as $0 and $1 instead of being written into the script text, so spaces and
  // quotes in them are not interpreted by the shell.
  if (testsupport::RunCommand({"sh", "-c", "gzip -dc \"$0\" > \"$1\"", packed.string(), image.string()}).exitCode !=
      0) {
    return "could not unpack " + packed.string();
  }
  char16 letter = 0;
  char16 text[256] = {};
  if (library_->AddImageDrive(image.c_str(), 0, &letter, text, 256) != 0) return "the image was not taken as a drive";
  letter_ = QChar(letter);
  _EnumResult result{};
  library_->OpenVolume(&result, letter, &volume_, 0, 1, 0, nullptr, nullptr);
  // A file system the library cannot read yet is a reason to skip, not a failure.
  if (result.errorcode == kUnsupportedFileSystem) return "the library has no reader for this file system yet";
  if (result.errorcode != 0) {
    ADD_FAILURE() << "OpenVolume failed with code " << result.errorcode;
    return "the volume did not open";
  }
  volumeOpen_ = true;
  return {};
}

// Mounted reads the unpacked tree under the drive letter, FakeVolume reads volume 1 of the fake
// library, and Library reads the volume Open opened. The FakeVolume case dereferences fake_, which
// only Open creates.
std::unique_ptr<RecycleSource> DriveUnderTest::Source() {
  switch (way_) {
    case Way::Mounted: return MakeMountedRecycleSource(letter_, QString::fromStdString(tree_.string()));
    case Way::FakeVolume: return MakeRecycleSource(fake_->Library(), 1, letter_);
    case Way::Library: return MakeVolumeRecycleSource(*library_, volume_, letter_);
  }
  return nullptr;
}

}  // namespace recyclertest
