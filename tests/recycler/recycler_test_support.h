// Drives for the recycler tests: a fixture's folder tree standing for the mounted drive, the same
// tree behind a fake library, or the fixture image scanned by the real library.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "fake_volume.h"
#include "zrrecycler.h"

namespace recyclertest {

enum class Way { Mounted, FakeVolume, Library };
std::string WayName(const ::testing::TestParamInfo<Way>& info);

// The files of tests/fixtures/recycle/NAME.tree.tar.gz unpacked into a fresh scratch folder.
std::filesystem::path UnpackTree(const std::string& fixture, const std::string& scratchName);

// UTC FILETIME of a calendar time.
std::int64_t FileTime(int year, int month, int day, int hour = 12, int minute = 0);

// Sets the process's time zone for one test and puts the old one back.
class TimeZoneScope {
 public:
  explicit TimeZoneScope(const char* zone);
  ~TimeZoneScope();

 private:
  std::string old_;
  bool hadOld_ = false;
};

// A drive of one fixture reached one way. Tests reading through the real library skip (saying why)
// when the library has not been built.
class DriveUnderTest {
 public:
  DriveUnderTest() = default;
  DriveUnderTest(const DriveUnderTest&) = delete;
  DriveUnderTest& operator=(const DriveUnderTest&) = delete;
  ~DriveUnderTest();

  // Empty text when the drive is ready, else why it is not (the test then skips).
  std::string Open(Way way, const std::string& fixture, const std::string& scratchName);
  [[nodiscard]] std::unique_ptr<RecycleSource> Source();
  [[nodiscard]] QChar Letter() const { return letter_; }
  [[nodiscard]] FakeVolume* Fake() const { return fake_.get(); }
  // Reading through the library hands out records of the open volume: the recycler must let go of
  // them before the volume is closed.
  void CloseAfter(TZRRecycler& recycler) { recycler_ = &recycler; }

 private:
  Way way_ = Way::Mounted;
  QChar letter_ = u'E';
  std::filesystem::path tree_;
  std::unique_ptr<FakeVolume> fake_;
  const fse::FileSystemLibrary* library_ = nullptr;
  VolumeID volume_ = 0;
  bool volumeOpen_ = false;
  TZRRecycler* recycler_ = nullptr;
};

}  // namespace recyclertest
