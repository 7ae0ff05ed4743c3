/*
 * Checks the drive information read from FAT and NTFS images that mkfs.fat and mkntfs build in
 * scratch folders: geometry figures, file-system type and names, sizes, free space and label from
 * TDriveInfo, plus the boot-sector parser on hand-built sectors. Each image starts as a
 * zero-filled file of the wanted size, is formatted, and is then opened through the letter
 * testsupport::DriveLetterFor returns for it. Tests whose formatting tool is missing are skipped
 * rather than failed.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "drive/DriveInfos.h"
#include "support/run_command.h"
#include "support/test_images.h"

namespace {

using namespace fse;
namespace fs = std::filesystem;

// A FAT image made by mkfs.fat with the given arguments, in a fresh scratch folder.
fs::path MakeFatImage(const std::string& name, std::int64_t bytes, const std::vector<std::string>& arguments) {
  // An empty path means no image; REQUIRE_IMAGE turns it into a skip, and a failing mkfs.fat run
  // gives the same empty path.
  if (!testsupport::HaveTool("mkfs.fat")) return {};
  const fs::path path = testsupport::ScratchDir(name) / (name + ".img");
  { std::ofstream(path, std::ios::binary).flush(); }
  // Growing the empty file gives a zero-filled image of exactly this size for mkfs.fat to format
  // in place.
  fs::resize_file(path, static_cast<std::uintmax_t>(bytes));
  std::vector<std::string> argv{"mkfs.fat"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(path.string());
  return testsupport::RunCommand(argv).exitCode == 0 ? path : fs::path();
}

// Expands to a bare if statement, so it must stand as a whole statement of its own.
#define REQUIRE_IMAGE(path) \
  if ((path).empty()) GTEST_SKIP() << "mkfs.fat is needed to make this image"

// Worked figures: the root directory starts after 1 reserved sector and 2 FATs of 32 sectors, at
// sector 65. Its 512 entries of 32 bytes fill 32 sectors, so data starts at 97. The 32671
// remaining sectors at 4 per cluster give 8167 whole clusters.
TEST(DriveInfo, Fat16GeometryOfARealVolume) {
  // 32768 sectors of 512 bytes, 4 per cluster, 1 reserved, 2 FATs of 32 sectors, 512 root entries.
  const fs::path image =
      MakeFatImage("fat16geo", 32768LL * 512,
                   {"-a", "-F", "16", "-S", "512", "-s", "4", "-R", "1", "-f", "2", "-r", "512", "-n", "GEOMETRY"});
  REQUIRE_IMAGE(image);
  const TDriveInfo info(testsupport::DriveLetterFor(image));
  ASSERT_NE(info.FATInfos(), nullptr);
  const TFATInfos& fat = *info.FATInfos();
  // Asserted first, since every other figure follows from the FAT size that mkfs.fat chose.
  ASSERT_EQ(fat.SectorsofFAT(), 32u) << "mkfs.fat chose another FAT size";
  EXPECT_EQ(fat.RootDirSectorCount(), 32u);
  EXPECT_EQ(fat.FirstdataSector(), 97u);
  EXPECT_EQ(fat.ClusterCount(), 8167u);
  EXPECT_EQ(fat.FATType(), dfst_FAT16);
  EXPECT_EQ(fat.RootDirStartSector(), 65u);
  EXPECT_EQ(fat.RootDirStartCluster(), 0u);
  EXPECT_EQ(info.DriveFileSystem(), dfst_FAT16);
  EXPECT_EQ(info.DriveFileSystemString(), "FAT16");
  EXPECT_EQ(info.DriveFileSystemStringShort(), "FAT");
  EXPECT_EQ(info.BytesPerCluster(), 2048u);
  EXPECT_EQ(info.SectorsPerCluster(), 4);
  EXPECT_EQ(info.TotalSizeBytes(), 8167LL * 2048);
  EXPECT_EQ(info.TotalFreeBytes(), 8167LL * 2048);  // empty: every cluster free
  EXPECT_EQ(info.DriveType(), DRIVE_FIXED);
  EXPECT_EQ(info.DriveIcon(), DriveIconKind::Image);
  EXPECT_EQ(info.DriveLabel(), std::string("GEOMETRY (") + static_cast<char>(info.Drive()) + ":)");
  EXPECT_EQ(info.DeviceNumber(), -1);
}

TEST(DriveInfo, SmallFat32IsTypedByItsClusterCount) {
  // With 4 KiB clusters, 64 MiB holds at most 16384 clusters, far below 65525, so the type comes
  // out FAT16 even though the layout is FAT32.
  const fs::path image = MakeFatImage("fat32small", 64LL << 20, {"-F", "32", "-s", "8"});
  REQUIRE_IMAGE(image);
  const TDriveInfo info(testsupport::DriveLetterFor(image));
  ASSERT_NE(info.FATInfos(), nullptr);
  const TFATInfos& fat = *info.FATInfos();
  EXPECT_TRUE(fat.Fat32Layout());
  EXPECT_LT(fat.ClusterCount(), 65525u);
  EXPECT_EQ(fat.FATType(), dfst_FAT16);  // the count decides, not the layout
  // The root directory lives in a cluster here, so its start sector is the first data sector
  // rather than a fixed area after the FATs.
  EXPECT_EQ(fat.RootDirStartCluster(), 2u);
  EXPECT_EQ(fat.RootDirStartSector(), fat.FirstdataSector());
}

TEST(DriveInfo, FourKilobyteSectorsAreReadWithTheirRealSize) {
  const fs::path image = MakeFatImage("fat4k", 32LL << 20, {"-S", "4096", "-s", "1"});
  REQUIRE_IMAGE(image);
  const TDriveInfo info(testsupport::DriveLetterFor(image));
  ASSERT_NE(info.FATInfos(), nullptr);
  EXPECT_EQ(info.FATInfos()->BytesPerSector(), 4096);
  EXPECT_EQ(info.FATInfos()->ClusterCount() * 4096LL, info.TotalSizeBytes());
  EXPECT_EQ(info.TotalFreeBytes(), info.TotalSizeBytes());
}

// Boot sectors that are no FAT geometry, and the cluster size that needs more than 16 bits.
TEST(FatBootSector, DamagedAndExtremeGeometry) {
  std::array<std::uint8_t, 512> boot{};
  // Stores the value little-endian, in the byte order the boot sector fields use.
  auto put16 = [&](std::size_t at, std::uint16_t v) {
    boot[at] = static_cast<std::uint8_t>(v);
    boot[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put16(0x0B, 512);
  // 512 bytes times 128 sectors per cluster gives 65536, which does not fit in 16 bits.
  boot[0x0D] = 128;
  put16(0x0E, 32);
  boot[0x10] = 2;
  put16(0x16, 0);
  boot[0x20] = 0x00;
  boot[0x22] = 0x40;  // 0x400000 sectors
  boot[0x24] = 0x00;
  boot[0x25] = 0x04;  // 1024 sectors per FAT
  boot[0x2C] = 2;
  FatGeometry g = ParseFatBootSector(boot);
  EXPECT_EQ(g.bytesPerCluster, 65536u);
  EXPECT_NE(g.fatType, dfst_UNKNOWN);

  // Each of the three reads below breaks a single precondition: zero sectors per cluster, zero
  // bytes per sector, and a sector cut to 100 bytes.
  boot[0x0D] = 0;  // no sectors per cluster: no geometry, and no division by zero
  g = ParseFatBootSector(boot);
  EXPECT_EQ(g.fatType, dfst_UNKNOWN);
  boot[0x0D] = 8;
  put16(0x0B, 0);
  EXPECT_EQ(ParseFatBootSector(boot).fatType, dfst_UNKNOWN);
  EXPECT_EQ(ParseFatBootSector(std::span(boot).first(100)).fatType, dfst_UNKNOWN);
}

TEST(NtfsBootSector, FiguresOfARealVolume) {
  if (!testsupport::HaveTool("mkntfs")) GTEST_SKIP() << "mkntfs is needed to make this image";
  const fs::path path = testsupport::ScratchDir("ntfsboot") / "ntfs.img";
  { std::ofstream(path, std::ios::binary).flush(); }
  fs::resize_file(path, 16 << 20);
  ASSERT_EQ(
      testsupport::RunCommand({"mkntfs", "-F", "-f", "-q", "-s", "512", "-c", "2048", "-L", "NTFSVOL", path.string()})
          .exitCode,
      0);
  const TDriveInfo info(testsupport::DriveLetterFor(path));
  ASSERT_EQ(info.DriveFileSystem(), dfst_NTFS);
  ASSERT_NE(info.NTFSInfos(), nullptr);
  const TNTFSInfos& ntfs = *info.NTFSInfos();
  EXPECT_EQ(ntfs.BytesPerSector(), 512u);
  EXPECT_EQ(ntfs.BytesPerCluster(), 2048u);
  EXPECT_EQ(ntfs.BytesPerFileRecordSegment(), 1024u);
  // 16 MiB is 32768 sectors; one fewer gives 32767.
  EXPECT_EQ(ntfs.NumberSectors(), (16 << 20) / 512 - 1);  // the backup boot sector is outside
  // 2048-byte clusters of 512-byte sectors are 4 sectors each, so 32767 / 4 gives 8191 clusters by
  // integer division.
  EXPECT_EQ(ntfs.TotalClusters(), ntfs.NumberSectors() / 4);
  EXPECT_GT(ntfs.MftStartLcn(), 0);
  EXPECT_EQ(info.SectorsPerCluster(), 4);
  EXPECT_EQ(info.DriveFileSystemString(), "NTFS");
  EXPECT_EQ(info.DriveLabel(), std::string("NTFSVOL (") + static_cast<char>(info.Drive()) + ":)");
}

TEST(DriveInfo, UnknownDriveAndForeignFileSystem) {
  // The test never adds letter B, and every figure falls back to unknown, empty or zero.
  const TDriveInfo missing(u'B');
  EXPECT_EQ(missing.DriveFileSystem(), dfst_UNKNOWN);
  EXPECT_EQ(missing.DriveFileSystemString(), "?");
  EXPECT_EQ(missing.DriveFileSystemStringShort(), "");
  EXPECT_EQ(missing.TotalSizeBytes(), 0);
  EXPECT_EQ(missing.FATInfos(), nullptr);

  const fs::path blank = testsupport::ScratchDir("blank") / "blank.img";
  { std::ofstream(blank, std::ios::binary).flush(); }
  // An all-zero 1 MiB image carries no boot sector, so neither FAT nor NTFS may be detected.
  fs::resize_file(blank, 1 << 20);
  const TDriveInfo info(testsupport::DriveLetterFor(blank));
  EXPECT_EQ(info.DriveFileSystem(), dfst_UNKNOWN);
  EXPECT_FALSE(IsFATVolume(info.Drive()));
  EXPECT_FALSE(IsNTFSVolume(info.Drive()));
}

}  // namespace
