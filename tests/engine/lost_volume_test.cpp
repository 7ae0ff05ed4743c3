// Lost volumes: a disk whose partition table is gone, damaged or leaves a volume out offers each volume
// it holds at its true offset, found by its boot sector (or the copy when that is gone too), and each
// lists what the bare volume lists; copies of boot sectors make no volumes of their own.
#include <gtest/gtest.h>

#include "disk_test_support.h"
#include "platform/lost_volumes.h"

namespace {

using namespace disktest;

struct Placed {
  const char* fixture;
  const char* fileSystem;
  const char* type;  // sfdisk's partition type
};

// FAT32, NTFS, exFAT and FAT16, one MiB apart.
const Placed kVolumes[] = {{"fat32-basic", "FAT32", "c"},
                           {"ntfs-basic", "NTFS", "7"},
                           {"exfat-fuse", "exFAT", "7"},
                           {"fat16-basic", "FAT", "6"}};

enum class Damage : std::uint8_t { TableZeroed, TableGarbage, TableLeavesNtfsOut, TableAndNtfsStartZeroed };

struct LostCase {
  const char* name;
  Damage damage;
  std::vector<bool> lost;  // which of kVolumes are found by the search, not named by the table
};

class LostVolumes : public testing::TestWithParam<LostCase> {};

TEST_P(LostVolumes, EveryVolumeAtItsOffsetListsWhatTheBareVolumeLists) {
  const LostCase& c = GetParam();
  const disktest::DriveTableScope drives;
  std::vector<fs::path> images;
  std::vector<std::int64_t> starts;
  std::vector<std::int64_t> lengths;
  std::vector<std::pair<fs::path, std::int64_t>> placed;
  std::string script = "label: dos\n";
  std::int64_t next = kMiB / kSector;
  for (const Placed& volume : kVolumes) {
    REQUIRE_FIXTURE(image, volume.fixture);
    const auto sectors = static_cast<std::int64_t>(fs::file_size(image)) / kSector;
    images.push_back(image);
    starts.push_back(next * kSector);
    lengths.push_back(sectors * kSector);
    placed.emplace_back(image, next);
    if (c.damage != Damage::TableLeavesNtfsOut || volume.fileSystem != std::string("NTFS")) {
      script += "start=" + std::to_string(next) + ", size=" + std::to_string(sectors) + ", type=" + volume.type + "\n";
    }
    next += sectors + kMiB / kSector;
  }
  const fs::path disk = MakeDisk(std::string("lost-") + c.name, next, script, placed);
  switch (c.damage) {
    case Damage::TableZeroed: Overwrite(disk, 0, kSector); break;
    case Damage::TableGarbage: Overwrite(disk, 0, kSector, '\x5A'); break;
    case Damage::TableLeavesNtfsOut: break;
    case Damage::TableAndNtfsStartZeroed:
      Overwrite(disk, 0, kSector);
      Overwrite(disk, starts[1], kSector);
      break;
  }
  const std::string before = testsupport::Sha256OfFile(disk);

  const AddedDisk added(disk);
  ASSERT_EQ(added.Drives().size(), std::size(kVolumes));
  for (std::size_t i = 0; i < std::size(kVolumes); ++i) {
    const fse::DriveSource& drive = added.Drives()[i];
    SCOPED_TRACE(kVolumes[i].fixture);
    EXPECT_EQ(drive.offset, starts[i]);
    EXPECT_EQ(drive.length, lengths[i]);
    EXPECT_EQ(fse::FileSystemName(drive), kVolumes[i].fileSystem);
    const bool lost = c.lost[i];
    EXPECT_EQ(drive.description.find(", lost volume at ") != std::string::npos, lost) << drive.description;
    const Scan want = ScanWhole(kVolumes[i].fileSystem, testsupport::DriveLetterFor(images[i]));
    const Scan got = ScanWhole(kVolumes[i].fileSystem, drive.letter);
    EXPECT_EQ(got.code, want.code);
    EXPECT_GT(want.entries.size(), 10u);
    EXPECT_EQ(got.entries, want.entries);
  }
  EXPECT_EQ(testsupport::Sha256OfFile(disk), before);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, LostVolumes,
    testing::Values(LostCase{"TableZeroed", Damage::TableZeroed, {true, true, true, true}},
                    LostCase{"TableGarbage", Damage::TableGarbage, {true, true, true, true}},
                    LostCase{"TableLeavesNtfsOut", Damage::TableLeavesNtfsOut, {false, true, false, false}},
                    LostCase{"TableAndNtfsStartZeroed", Damage::TableAndNtfsStartZeroed, {true, true, true, true}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(LostVolumes, NameGivesTheOffsetInGroupedBytes) {
  const disktest::DriveTableScope drives;
  REQUIRE_FIXTURE(fat, "fat16-basic");
  const auto sectors = static_cast<std::int64_t>(fs::file_size(fat)) / kSector;
  const fs::path disk = MakeDisk("lost-name", 2048 + sectors + 8, "", {{fat, 2048}});
  const AddedDisk added(disk);
  ASSERT_EQ(added.Drives().size(), 1u);
  EXPECT_EQ(added.Drives()[0].description, "lost-name.img, lost volume at 1,048,576 bytes");
}

// A search asked for on a disk whose table names every volume finds nothing new; on a bare volume,
// nothing either: its own boot sector and the copies in it are no volumes of their own.
TEST(LostVolumes, SearchAskedForAddsNothingThatIsThere) {
  const disktest::DriveTableScope drives;
  REQUIRE_FIXTURE(fat32, "fat32-basic");
  REQUIRE_FIXTURE(exfat, "exfat-fuse");
  const auto fatSectors = static_cast<std::int64_t>(fs::file_size(fat32)) / kSector;
  const auto exfatSectors = static_cast<std::int64_t>(fs::file_size(exfat)) / kSector;
  const std::int64_t exfatStart = 2048 + fatSectors + 2048;
  const fs::path disk = MakeDisk("lost-asked", exfatStart + exfatSectors + 2048,
                                 "label: dos\nstart=2048, size=" + std::to_string(fatSectors) +
                                     ", type=c\nstart=" + std::to_string(exfatStart) +
                                     ", size=" + std::to_string(exfatSectors) + ", type=7\n",
                                 {{fat32, 2048}, {exfat, exfatStart}});
  AddedDisk added(disk);
  ASSERT_EQ(added.Drives().size(), 2u);
  EXPECT_EQ(fse::DriveTable::Instance().AddLostVolumes(added.Drives()[0].letter), 0);
  for (const fs::path& bare : {fat32, exfat}) {
    SCOPED_TRACE(bare.filename().string());
    std::string error;
    const auto image = fse::OpenImageSource(bare.string(), error);
    ASSERT_TRUE(image) << error;
    const auto found = fse::SearchLostVolumes(*image, 0, image->MediaSize());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].start, 0);
    EXPECT_EQ(found[0].bootOffset, 0);
  }
}

}  // namespace
