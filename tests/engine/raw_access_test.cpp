/*
 * Tests the raw volume layer on images attached as drive letters: sector reads, byte reads, volume
 * size, handle closing, device numbers and DriveTable's letter rules. Each test builds a scratch
 * image whose 512-byte sectors begin with their own index and end with 0xAA, so a filled buffer
 * shows which sectors landed where. Handles go through OpenVolumeHandle, then reads, then
 * CloseVolumeHandle, which sets the handle to -1; a second close returns 3. The loop-device test
 * needs root and skips itself otherwise.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <fstream>
#include <vector>

#include "ntfs/volume_data.h"
#include "platform/commonfs_funcs.h"
#include "platform/drive_table.h"
#include "support/run_command.h"
#include "support/test_images.h"

namespace {

using namespace fse;
namespace fs = std::filesystem;

// A small image whose every 512-byte sector starts with its own number, so reads can be checked.
fs::path NumberedImage(int sectors) {
  // Every call writes to the same path, so a later image replaces the earlier one; the index is
  // stored in one byte and would wrap past 255.
  const fs::path path = testsupport::ScratchDir("numbered") / "numbered.img";
  std::ofstream out(path, std::ios::binary);
  for (int s = 0; s < sectors; ++s) {
    std::array<char, 512> sector{};
    sector[0] = static_cast<char>(s);
    sector[511] = static_cast<char>(0xAA);
    out.write(sector.data(), sector.size());
  }
  return path;
}

TEST(RawAccess, ReadsWholeSectorsAtTheirPlace) {
  const char16_t drive = testsupport::DriveLetterFor(NumberedImage(64));
  RawVolumeHandle handle = kInvalidVolumeHandle;
  ASSERT_EQ(OpenVolumeHandle(handle, drive), 0);
  std::vector<std::uint8_t> buffer(3 * 512, 0xEE);
  // Three sectors of 512 bytes starting at sector 10; byte 1535 is sector 12's closing 0xAA.
  ASSERT_TRUE(ReadSectors(handle, 3, 512, 10, buffer.data()));
  EXPECT_EQ(buffer[0], 10);
  EXPECT_EQ(buffer[512], 11);
  EXPECT_EQ(buffer[1024], 12);
  EXPECT_EQ(buffer[1535], 0xAA);
  EXPECT_TRUE(ReadSectors(handle, 0, 512, 10, buffer.data()));  // nothing requested, nothing delivered
  EXPECT_EQ(VolumeSizeBytes(handle), 64 * 512);
  EXPECT_EQ(CloseVolumeHandle(handle), 0);
  // Closing twice returns 3 and leaves the handle at -1.
  EXPECT_EQ(CloseVolumeHandle(handle), 3);
  EXPECT_EQ(handle, -1);
}

TEST(RawAccess, ShortReadFailsAndNeverShowsStaleBytes) {
  const char16_t drive = testsupport::DriveLetterFor(NumberedImage(16));
  RawVolumeHandle handle = kInvalidVolumeHandle;
  ASSERT_EQ(OpenVolumeHandle(handle, drive), 0);
  std::vector<std::uint8_t> buffer(4 * 512, 0xEE);
  // Sectors 14 and 15 exist, 16 and 17 do not: the read returns false, copies the two that exist
  // and zeroes the rest instead of leaving the 0xEE filler.
  EXPECT_FALSE(ReadSectors(handle, 4, 512, 14, buffer.data()));  // two sectors lie past the end
  EXPECT_EQ(buffer[0], 14);
  EXPECT_EQ(buffer[512], 15);
  EXPECT_EQ(std::count(buffer.begin() + 1024, buffer.end(), 0xEE), 0);
  EXPECT_EQ(std::count(buffer.begin() + 1024, buffer.end(), 0), 1024);
  CloseVolumeHandle(handle);
}

TEST(RawAccess, InvalidHandlesAndDrives) {
  std::array<std::uint8_t, 512> buffer{};
  EXPECT_FALSE(ReadSectors(kInvalidVolumeHandle, 1, 512, 0, buffer.data()));
  RawVolumeHandle handle = kInvalidVolumeHandle;
  EXPECT_EQ(CloseVolumeHandle(handle), 3);
  handle = 0;
  // A handle of 0 that was never opened is refused the same way and also set to -1.
  EXPECT_EQ(CloseVolumeHandle(handle), 3);
  EXPECT_EQ(handle, -1);
  // Assumes no image is attached as B.
  EXPECT_EQ(OpenVolumeHandle(handle, u'B'), 1);  // no such drive
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(VolumeDevicePath(u'B'), "");
  EXPECT_FALSE(ReadDriveSectors(u'B', 1, 512, 0, buffer.data()));
  std::vector<std::uint8_t> bitmap;
  EXPECT_EQ(GetVolumeBitmap(kInvalidVolumeHandle, bitmap), 6);
}

TEST(RawAccess, ImagesHaveNoDeviceNumbers) {
  const char16_t drive = testsupport::DriveLetterFor(NumberedImage(8));
  RawVolumeHandle handle = kInvalidVolumeHandle;
  ASSERT_EQ(OpenVolumeHandle(handle, drive), 0);
  int type = 0, number = 0, partition = 0;
  // An image file reports -1 for type, number and partition.
  GetDeviceNumber(handle, type, number, partition);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(partition, -1);
  CloseVolumeHandle(handle);
}

// A real block device, read unbuffered: a loop device over an image (needs root and losetup).
TEST(RawAccess, BlockDeviceIsReadUnbuffered) {
  if (geteuid() != 0 || !testsupport::HaveTool("losetup")) GTEST_SKIP() << "needs root and losetup for a loop device";
  const fs::path image = NumberedImage(256);
  const auto attach = testsupport::RunCommand({"losetup", "--find", "--show", "--read-only", image.string()});
  if (attach.exitCode != 0) GTEST_SKIP() << "no loop device could be attached here";
  std::string device = attach.output;
  while (!device.empty() && device.back() == '\n') device.pop_back();

  std::string error;
  // Letter 0 lets the table choose a free letter.
  const auto drive = DriveTable::Instance().AddImage(device, 0, error);
  ASSERT_TRUE(drive.has_value()) << error;
  RawVolumeHandle handle = kInvalidVolumeHandle;
  ASSERT_EQ(OpenVolumeHandle(handle, *drive), 0);
  std::vector<std::uint8_t> buffer(1000);  // neither aligned in length nor in memory
  // Offset 512 * 7 + 100 leaves 412 bytes of sector 7, so the span's byte 412, buffer[413], is
  // sector 8's first byte.
  EXPECT_EQ(ReadVolumeBytes(handle, 512 * 7 + 100, std::span(buffer).subspan(1, 999)), 999u);
  EXPECT_EQ(buffer[1 + 412], 8);  // first byte of sector 8
  std::array<std::uint8_t, 1024> sectors{};
  EXPECT_TRUE(ReadSectors(handle, 2, 512, 200, sectors.data()));
  EXPECT_EQ(sectors[0], 200);
  EXPECT_EQ(sectors[512], 201);
  int type = 0, number = 0, partition = 0;
  GetDeviceNumber(handle, type, number, partition);
  EXPECT_EQ(type, 7);
  CloseVolumeHandle(handle);
  // Removed from the table before the loop device is detached.
  DriveTable::Instance().Remove(*drive);
  testsupport::RunCommand({"losetup", "-d", device});
}

TEST(DriveTable, LettersAndErrors) {
  auto& table = DriveTable::Instance();
  const fs::path image = NumberedImage(8);
  std::string error;
  const auto chosen = table.AddImage(image.string(), u'y', error);
  ASSERT_TRUE(chosen.has_value()) << error;
  // A lower-case letter is stored and returned in upper case.
  EXPECT_EQ(*chosen, u'Y');
  EXPECT_FALSE(table.AddImage(image.string(), u'Y', error).has_value());
  EXPECT_NE(error.find("already in use"), std::string::npos);
  EXPECT_FALSE(table.AddImage(image.string(), u'1', error).has_value());
  EXPECT_FALSE(table.AddImage("/no/such/image.img", 0, error).has_value());
  EXPECT_NE(error.find("/no/such/image.img"), std::string::npos);
  // A directory is refused as an image.
  EXPECT_FALSE(table.AddImage("/tmp", 0, error).has_value());
  const auto found = table.Find(u'y');
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->isImage);
  EXPECT_EQ(found->description, "numbered.img");
  EXPECT_TRUE(table.Remove(u'Y'));
  EXPECT_FALSE(table.Find(u'Y').has_value());
}

}  // namespace
