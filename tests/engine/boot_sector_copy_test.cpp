// Volumes whose first sector was wiped: the drive table names them by the boot sector's copy (FAT32 in
// sector 6, NTFS in the sector behind the volume, exFAT in the backup boot region), and their readers
// list what the intact volume lists, with one damage note that names the copy.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <sstream>

#include "disk_test_support.h"
#include "platform/backup_boot_sector.h"
#include "platform/drive_table.h"
#include "support/peer_listing.h"

namespace {

using namespace ntfstest;
using disktest::Overwrite;
using disktest::Scan;
using disktest::ScanWhole;
namespace fs = std::filesystem;

struct CopyCase {
  const char* fixture;
  const char* fileSystem;
  std::uint32_t sectorBytes;
  std::int64_t copySector;  // where the copy lies; -1: the volume's last sector
};

class BootSectorCopy : public testing::TestWithParam<CopyCase> {};

TEST_P(BootSectorCopy, WipedFirstSectorListsWhatTheIntactVolumeLists) {
  const CopyCase& c = GetParam();
  const disktest::DriveTableScope drives;
  REQUIRE_FIXTURE(intact, c.fixture);
  const fs::path damaged = testsupport::ScratchDir(std::string("boot-copy-") + c.fixture) / "damaged.img";
  fs::copy_file(intact, damaged, fs::copy_options::overwrite_existing);
  Overwrite(damaged, 0, 512);
  const std::string before = testsupport::Sha256OfFile(damaged);
  const auto size = static_cast<std::int64_t>(fs::file_size(damaged));
  const std::int64_t copySector = c.copySector >= 0 ? c.copySector : size / c.sectorBytes - 1;

  const char16_t drive = testsupport::DriveLetterFor(damaged);
  const auto source = fse::DriveTable::Instance().Find(drive);
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(fse::FileSystemName(*source), c.fileSystem);
  EXPECT_EQ(source->bootSectorOffset, copySector * c.sectorBytes);

  const Scan want = ScanWhole(c.fileSystem, testsupport::DriveLetterFor(intact));
  const Scan got = ScanWhole(c.fileSystem, drive);
  EXPECT_EQ(got.code, want.code);
  EXPECT_GT(want.entries.size(), 10u);
  EXPECT_EQ(got.entries, want.entries);
  ASSERT_EQ(got.notes.size(), want.notes.size() + 1);
  const fse::DamageNote& note = got.notes.front();
  EXPECT_EQ(note.site.structure, fse::DamagedStructure::kBootSector);
  EXPECT_EQ(note.site.offset, 0);
  EXPECT_EQ(note.what, "boot sector damaged, its backup at sector " + std::to_string(copySector) + " was used");
  EXPECT_EQ(testsupport::Sha256OfFile(damaged), before);
  fse::DriveTable::Instance().Remove(drive);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, BootSectorCopy,
                         testing::Values(CopyCase{"fat32-basic", "FAT32", 512, 6},
                                         CopyCase{"ntfs-basic", "NTFS", 512, -1},
                                         CopyCase{"ntfs-4k-sector", "NTFS", 4096, -1},
                                         CopyCase{"exfat-fuse", "exFAT", 512, 12}),
                         [](const auto& tested) {
                           std::string name = tested.param.fixture;
                           std::erase(name, '-');
                           return name;
                         });

// Where no usable copy is: a wiped first sector with its copy damaged too, or a volume that keeps none
// (FAT16), is no volume; a disk's partition table is no damaged boot sector.
TEST(BootSectorCopy, NoCopyNoVolume) {
  struct Case {
    const char* name;
    const char* fixture;
    std::int64_t copyOffset;  // bytes wiped besides sector 0; -1 none; -2 the last sector
  };
  const Case cases[] = {{"fat32-copy-wiped", "fat32-basic", 6 * 512},
                        {"ntfs-copy-wiped", "ntfs-basic", -2},
                        {"exfat-copy-wiped", "exfat-fuse", 12 * 512},
                        {"fat16-keeps-none", "fat16-basic", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    REQUIRE_FIXTURE(intact, c.fixture);
    const fs::path damaged = testsupport::ScratchDir(std::string("boot-copy-") + c.name) / "damaged.img";
    fs::copy_file(intact, damaged, fs::copy_options::overwrite_existing);
    Overwrite(damaged, 0, 512);
    const auto size = static_cast<std::int64_t>(fs::file_size(damaged));
    if (c.copyOffset != -1) Overwrite(damaged, c.copyOffset == -2 ? size - 512 : c.copyOffset, 512, '\x5A');
    std::string error;
    const auto image = fse::OpenImageSource(damaged.string(), error);
    ASSERT_TRUE(image) << error;
    std::array<std::uint8_t, 512> first{};
    std::vector<fse::SourceDamage> damage;
    ASSERT_EQ(image->Read(0, first, damage), first.size());
    EXPECT_FALSE(fse::FindBackupBootSector(*image, 0, 0, first).has_value());
    fse::DriveSource source;
    source.path = damaged.string();
    fse::ProbeFileSystem(source);
    EXPECT_EQ(source.bootSectorOffset, 0);
  }
}

// The Sleuth Kit reads a FAT32 volume from its copy too: it lists the same deleted entries.
TEST(BootSectorCopy, Fat32DeletedEntriesAsTheSleuthKitListsThem) {
  if (!testsupport::HaveTool("fls")) GTEST_SKIP() << "The Sleuth Kit is not installed";
  const disktest::DriveTableScope drives;
  REQUIRE_FIXTURE(intact, "fat32-basic");
  const fs::path damaged = testsupport::ScratchDir("boot-copy-fls") / "damaged.img";
  fs::copy_file(intact, damaged, fs::copy_options::overwrite_existing);
  Overwrite(damaged, 0, 512);
  const auto fls = testsupport::RunCommand({"fls", "-r", "-p", "-d", "-f", "fat32", damaged.string()});
  ASSERT_EQ(fls.exitCode, 0) << fls.output;
  std::set<std::string> theirs;
  std::istringstream lines(fls.output);
  for (std::string line; std::getline(lines, line);) {
    const auto tab = line.find('\t');
    // Its own entries: the FAT copies, the MBR, the label.
    const std::string path = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    if (!path.empty() && path[0] != '$' && !path.ends_with("(Volume Label Entry)")) theirs.insert(path);
  }
  const Scan scan = ScanWhole("FAT32", testsupport::DriveLetterFor(damaged));
  ASSERT_EQ(scan.code, 0);
  std::set<std::string> ours;
  for (const std::string& entry : scan.entries) {
    const auto fields = testsupport::SplitFields(entry, '|');
    if (fields.at(2) == "0") continue;
    std::string path = fields.at(0);
    std::replace(path.begin(), path.end(), '\\', '/');
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (!path.empty()) ours.insert(path);
  }
  EXPECT_GT(theirs.size(), 5u);
  EXPECT_EQ(ours, theirs);
}

}  // namespace
