// Whole disks: the volumes of a partition table become drives of their own, read at their offsets, and
// give the same entries and bytes as the bare volumes; a bare volume stays one drive.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <map>

#include "disk_test_support.h"
#include "drive/DriveInfos.h"
#include "fat/fat_volume.h"
#include "ntfs_test_support.h"
#include "platform/commonfs_funcs.h"
#include "platform/drive_table.h"
#include "platform/path_on_drive.h"

namespace {

using namespace ntfstest;
namespace fs = std::filesystem;

using disktest::AddedDisk;
using disktest::kMiB;
using disktest::kSector;
using disktest::MakeDisk;

// Every deleted entry of a volume with its streams: full path without the drive -> SHA-256 of its bytes.
template <typename Volume>
std::map<std::string, std::string> DeletedContent(char16_t drive) {
  // Opens the drive as the given volume type and lists every entry of the whole volume, alternate
  // data streams included, into a map so that two volumes compare equal whatever order their
  // entries come in.
  Volume volume;
  const int code = volume.OpenVolume(drive, false, true);
  EXPECT_EQ(code, 0);
  _EnumOptions o = Options(FSE_PARENT_WHOLE_VOLUME);
  o.enumalternatedatastreams = 1;
  std::map<std::string, std::string> content;
  for (PItemData item : testsupport::Enumerate(volume, o)) {
    std::string path = Utf8(item->strFullPath);
    // Drops the drive prefix ("E:\docs\a.txt" becomes "\docs\a.txt") so the same volume seen under
    // two letters gives the same keys.
    if (path.size() > 2 && path[1] == ':') path = path.substr(2);
    // A stream is keyed as "path:stream", so each stream of a file gets its own entry instead of
    // replacing the file's main data.
    path += item->strDataStreamName != nullptr ? ":" + Utf8(item->strDataStreamName) : std::string();
    // The key joins path and file name with "|"; two entries with the same key keep only the hash
    // of the one listed last.
    content[path + "|" + Utf8(item->strFileName)] = testsupport::Sha256Hex(ReadAll(*item));
  }
  return content;
}

// One partition table to build: an NTFS volume first, then a FAT one, either as primaries or with
// FAT as a logical partition.
struct TableCase {
  const char* name;
  const char* label;            // sfdisk label
  const char* ntfsType;         // sfdisk type of the NTFS partition
  const char* fatType;          // and of the FAT one
  bool extended;                // FAT inside an extended partition
  // Partition numbers the two drives must report, in disk order; a logical partition of an MBR
  // extended chain is numbered from 5.
  std::vector<int> partitions;  // the numbers the volumes get
};

class WholeDisk : public testing::TestWithParam<TableCase> {};

TEST_P(WholeDisk, EachVolumeIsADriveWithTheEntriesAndBytesOfTheBareVolume) {
  const TableCase& c = GetParam();
  REQUIRE_FIXTURE(ntfs, "ntfs-basic");
  REQUIRE_FIXTURE(fat, "fat16-basic");
  // Sizes in whole sectors; the integer division assumes each image is a multiple of kSector
  // bytes.
  const std::int64_t ntfsSectors = static_cast<std::int64_t>(fs::file_size(ntfs)) / kSector;
  const std::int64_t fatSectors = static_cast<std::int64_t>(fs::file_size(fat)) / kSector;
  // The NTFS partition starts 1 MiB into the disk, expressed in sectors.
  const std::int64_t ntfsStart = kMiB / kSector;
  // A further 1 MiB gap separates the NTFS partition from what follows it.
  const std::int64_t extendedStart = ntfsStart + ntfsSectors + kMiB / kSector;
  // A logical partition lies one track-sized gap behind its extended boot record.
  const std::int64_t fatStart = extendedStart + (c.extended ? kMiB / kSector : 0);
  // The disk ends 1 MiB after the FAT partition, so neither partition touches the disk's last
  // sector.
  const std::int64_t total = fatStart + fatSectors + kMiB / kSector;
  // sfdisk script: the label line, then one line per partition in the order they are numbered.
  std::string script = std::string("label: ") + c.label + "\n" + "start=" + std::to_string(ntfsStart) +
                       ", size=" + std::to_string(ntfsSectors) + ", type=" + c.ntfsType + "\n";
  if (c.extended) {
    // Type 5 is the DOS extended partition; it runs from extendedStart to one sector short of the
    // disk's end, enclosing the logical FAT partition and its gap.
    script +=
        "start=" + std::to_string(extendedStart) + ", size=" + std::to_string(total - extendedStart - 1) + ", type=5\n";
  }
  script += "start=" + std::to_string(fatStart) + ", size=" + std::to_string(fatSectors) + ", type=" + c.fatType + "\n";
  // Writes each bare image at its start sector inside a disk of total sectors laid out by the
  // script.
  const fs::path disk = MakeDisk(c.name, total, script, {{ntfs, ntfsStart}, {fat, fatStart}});
  // Hash taken before the disk is added, compared again at the end to prove that reading the disk
  // never writes to it.
  const std::string before = testsupport::Sha256OfFile(disk);

  // Drives come back in disk order, so index 0 is the NTFS partition and index 1 the FAT one.
  const AddedDisk added(disk);
  ASSERT_EQ(added.Drives().size(), 2u);
  const fse::DriveSource& ntfsDrive = added.Drives()[0];
  const fse::DriveSource& fatDrive = added.Drives()[1];
  EXPECT_EQ(ntfsDrive.offset, ntfsStart * kSector);
  EXPECT_EQ(ntfsDrive.length, ntfsSectors * kSector);
  EXPECT_EQ(fatDrive.offset, fatStart * kSector);
  EXPECT_EQ(fse::FileSystemName(ntfsDrive), "NTFS");
  EXPECT_EQ(fse::FileSystemName(fatDrive), "FAT");
  EXPECT_EQ(ntfsDrive.partitionNumber, c.partitions[0]);
  EXPECT_EQ(fatDrive.partitionNumber, c.partitions[1]);
  EXPECT_EQ(fatDrive.description, disk.filename().string() + ", partition " + std::to_string(c.partitions[1]));
  EXPECT_EQ(fse::TDriveInfo(fatDrive.letter).PartitionNumber(), c.partitions[1]);
  EXPECT_NE(fse::TDriveInfo(fatDrive.letter).DriveLabel().find("partition"), std::string::npos);

  // Reads start at the partition and end with it.
  fse::RawVolumeHandle handle = fse::kInvalidVolumeHandle;
  ASSERT_EQ(fse::OpenVolumeHandle(handle, ntfsDrive.letter), 0);
  EXPECT_EQ(fse::VolumeSizeBytes(handle), ntfsSectors * kSector);
  // Two sectors, prefilled with 0xEE, are read from the partition's last sector: only one sector
  // may be returned, and the byte past the end must not stay 0xEE nor come from the next
  // partition.
  std::vector<std::uint8_t> tail(2 * kSector, 0xEE);
  EXPECT_EQ(fse::ReadVolumeBytes(handle, (ntfsSectors - 1) * kSector, tail), static_cast<std::size_t>(kSector));
  EXPECT_EQ(tail.back(), 0);
  fse::CloseVolumeHandle(handle);

  // Each partition's content, read through its drive, must match the bare image read on its own
  // letter.
  const auto ntfsFromDisk = DeletedContent<fse::TNTFSVolume>(ntfsDrive.letter);
  const auto fatFromDisk = DeletedContent<fse::TFATVolume>(fatDrive.letter);
  // Lower bounds so that two empty maps cannot pass the equality checks below.
  EXPECT_GT(ntfsFromDisk.size(), 10u);
  EXPECT_GT(fatFromDisk.size(), 3u);
  EXPECT_EQ(ntfsFromDisk, DeletedContent<fse::TNTFSVolume>(testsupport::DriveLetterFor(ntfs)));
  EXPECT_EQ(fatFromDisk, DeletedContent<fse::TFATVolume>(testsupport::DriveLetterFor(fat)));
  EXPECT_EQ(testsupport::Sha256OfFile(disk), before);
}

INSTANTIATE_TEST_SUITE_P(Tables, WholeDisk,
                         testing::Values(TableCase{"gpt",
                                                   "gpt",
                                                   "EBD0A0A2-B9E5-4433-87C0-68B6B72699C7",
                                                   "EBD0A0A2-B9E5-4433-87C0-68B6B72699C7",
                                                   false,
                                                   {1, 2}},
                                         TableCase{"mbr-extended", "dos", "7", "6", true, {1, 5}}),
                         [](const auto& tested) { return std::string(tested.param.extended ? "MbrExtended" : "Gpt"); });

TEST(WholeDisk, ExtendedPartitionChainOfDftt1) {
  REQUIRE_CORPUS(disk, "dftt01-mbr-extended/ext-part-test-2.dd.gz");
  // Images of earlier tests in this process hold letters; the six volumes need six free ones.
  if (fse::DriveTable::Instance().List().size() > 24 - 6) GTEST_SKIP() << "fewer than six drive letters are free";
  const AddedDisk added(disk);
  // As mmls shows the table: three primary partitions and three logical ones in the extended chain.
  const std::vector<std::pair<int, std::int64_t>> expected{{1, 63},     {2, 52416},  {3, 104832},
                                                           {5, 157311}, {6, 209727}, {7, 262143}};
  ASSERT_EQ(added.Drives().size(), expected.size());
  // Each of the six drives must carry its table number, a byte offset of its start sector times
  // kSector, and a FAT volume that opens with no error.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const fse::DriveSource& drive = added.Drives()[i];
    EXPECT_EQ(drive.partitionNumber, expected[i].first);
    EXPECT_EQ(drive.offset, expected[i].second * kSector);
    EXPECT_EQ(fse::FileSystemName(drive), "FAT");
    fse::TFATVolume volume;
    EXPECT_EQ(volume.OpenVolume(drive.letter, false, true), 0) << drive.description;
  }
}

TEST(WholeDisk, DiskCutShortKeepsThePartOfItsVolumeItHolds) {
  // The NTFS partition of this disk image is longer than the image; its volume lies inside.
  REQUIRE_CORPUS(disk, "grr-ntfs-ads/ntfs_img-disk.dd.gz");
  REQUIRE_CORPUS(bare, "grr-ntfs-ads/ntfs_img-p1.dd.gz");
  const AddedDisk added(disk);
  ASSERT_EQ(added.Drives().size(), 1u);
  // The volume lies 63 sectors into the disk.
  EXPECT_EQ(added.Drives()[0].offset, 63 * kSector);
  Opened fromDisk = Open(disk);
  Opened fromBare = Open(bare);
  ASSERT_EQ(fromDisk.code, 0);
  ASSERT_EQ(fromBare.code, 0);
  _EnumOptions o = Options(5);
  o.bRecurseFolders = 1;
  o.enumalternatedatastreams = 1;
  // Both lists keep enumeration order, so equality also demands the same order from the disk and
  // the bare image.
  std::vector<std::string> a, b;
  for (PItemData i : testsupport::Enumerate(*fromDisk.volume, o))
    a.push_back(FlsPath(*i) + " " + testsupport::Sha256Hex(ReadAll(*i)));
  for (PItemData i : testsupport::Enumerate(*fromBare.volume, o))
    b.push_back(FlsPath(*i) + " " + testsupport::Sha256Hex(ReadAll(*i)));
  EXPECT_GT(a.size(), 10u);
  EXPECT_EQ(a, b);
}

// A partition of the disk image mounted through a loop device with the kernel's partitions: writing
// there would change the volume being read.
TEST(WholeDisk, PartitionMountedThroughALoopDeviceIsOnTheDrive) {
  // Skipped unless running as root with both tools, since attaching a loop device and mounting
  // need them.
  if (geteuid() != 0 || !testsupport::HaveTool("losetup") || !testsupport::HaveTool("ntfs-3g")) {
    GTEST_SKIP() << "needs root, losetup and ntfs-3g";
  }
  REQUIRE_FIXTURE(ntfs, "ntfs-basic");
  const std::int64_t sectors = static_cast<std::int64_t>(fs::file_size(ntfs)) / kSector;
  const std::int64_t start = kMiB / kSector;
  // One spare sector after the partition keeps the disk longer than the partition it holds.
  const fs::path disk =
      MakeDisk("loop-partition", start + sectors + 1,
               "label: dos\nstart=" + std::to_string(start) + ", size=" + std::to_string(sectors) + ", type=7\n",
               {{ntfs, start}});
  const AddedDisk added(disk);
  ASSERT_EQ(added.Drives().size(), 1u);
  // --partscan asks the kernel for per-partition devices (device + "p1"); --show prints the chosen
  // device, taken here as the first output line.
  const auto loop = testsupport::RunCommand({"losetup", "--find", "--show", "--partscan", disk.string()});
  if (loop.exitCode != 0) GTEST_SKIP() << "losetup could not attach " << disk;
  const std::string device = loop.output.substr(0, loop.output.find('\n'));
  if (!fs::exists(device + "p1")) {
    // The loop device is detached before skipping so it is not left attached.
    testsupport::RunCommand({"losetup", "-d", device});
    GTEST_SKIP() << "the kernel made no partition devices of " << device;
  }
  const fs::path mount = disk.parent_path() / "mnt";
  fs::create_directories(mount);
  const bool mounted = testsupport::RunCommand({"ntfs-3g", device + "p1", mount.string()}).exitCode == 0;
  if (mounted) {
    // A path inside the mounted partition counts as on the drive; the disk image's own folder, on
    // the host file system, does not.
    EXPECT_TRUE(fse::IsPathOnDriveSource((mount / "recovered").string(), added.Drives()[0]));
    EXPECT_FALSE(fse::IsPathOnDriveSource(disk.parent_path().string(), added.Drives()[0]));
    testsupport::RunCommand({"umount", mount.string()});
  }
  // Detached whether or not the mount worked; the skip comes only after this cleanup.
  testsupport::RunCommand({"losetup", "-d", device});
  if (!mounted) GTEST_SKIP() << "ntfs-3g could not mount " << device << "p1";
}

// An image with no partition table is one drive at offset 0 with length 0, described by its bare
// file name with no ", partition N" suffix.
TEST(WholeDisk, BareVolumeStaysOneDriveAtOffsetZero) {
  REQUIRE_FIXTURE(image, "fat32-basic");
  const AddedDisk added(image);
  ASSERT_EQ(added.Drives().size(), 1u);
  EXPECT_EQ(added.Drives()[0].offset, 0);
  EXPECT_EQ(added.Drives()[0].length, 0);
  EXPECT_EQ(added.Drives()[0].description, image.filename().string());
}

}  // namespace
