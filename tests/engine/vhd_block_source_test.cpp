// Fixed and dynamic VHDs read through their block table give exactly what libvhdi reads from them:
// an unallocated block reads as zeros, the last block is cut by the disk's end, reads cross blocks.
#include <gtest/gtest.h>
#include <libvhdi.h>

#include <fstream>

#include "source/image_source.h"
#include "support/run_command.h"
#include "support/test_images.h"

namespace {

using namespace fse;
namespace fs = std::filesystem;

constexpr std::int64_t kBlock = 2 << 20;  // what qemu-img writes

// Every sector but those of the second block carries its number; that block is zeros, which qemu-img
// leaves unallocated.
fs::path PatternDisk(const fs::path& folder, std::int64_t size) {
  const fs::path path = folder / "disk.raw";
  std::ofstream out(path, std::ios::binary);
  std::vector<char> sector(512);
  for (std::int64_t at = 0; at < size; at += 512) {
    const bool zero = at >= kBlock && at < 2 * kBlock;
    for (std::size_t i = 0; i < sector.size(); ++i) sector[i] = zero ? 0 : static_cast<char>((at / 512 + i) & 0xFF);
    out.write(sector.data(), std::ssize(sector));
  }
  return path;
}

std::vector<std::uint8_t> ReadWithLibvhdi(const fs::path& path, std::int64_t size) {
  libvhdi_file_t* file = nullptr;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  EXPECT_EQ(libvhdi_file_initialize(&file, nullptr), 1);
  EXPECT_EQ(libvhdi_file_open(file, path.c_str(), LIBVHDI_OPEN_READ, nullptr), 1);
  EXPECT_EQ(libvhdi_file_read_buffer_at_offset(file, bytes.data(), bytes.size(), 0, nullptr), size);
  libvhdi_file_close(file, nullptr);
  libvhdi_file_free(&file, nullptr);
  return bytes;
}

TEST(VhdBlockSource, ReadsWhatLibvhdiReads) {
  if (!testsupport::HaveTool("qemu-img")) GTEST_SKIP() << "needs qemu-img (qemu-utils)";
  const fs::path folder = testsupport::ScratchDir("vhd-blocks");
  const std::int64_t size = 3 * kBlock + 7 * 512;
  const fs::path raw = PatternDisk(folder, size);
  for (const std::string subformat : {"fixed", "dynamic"}) {
    SCOPED_TRACE(subformat);
    const fs::path vhd = folder / (subformat + ".vhd");
    ASSERT_EQ(testsupport::RunCommand({"qemu-img", "convert", "-q", "-f", "raw", "-O", "vpc", "-o",
                                       "subformat=" + subformat + ",force_size=on", raw.string(), vhd.string()})
                  .exitCode,
              0);
    const std::vector<std::uint8_t> expected = ReadWithLibvhdi(vhd, size);
    std::string error;
    const auto source = OpenImageSource(vhd.string(), error);
    ASSERT_TRUE(source) << error;
    EXPECT_EQ(source->Kind(), "VHD");
    ASSERT_EQ(source->MediaSize(), size);
    std::vector<std::uint8_t> seen;
    std::vector<SourceDamage> damage;
    for (std::int64_t at = 0; at < size; at += 300000) {  // pieces that cross blocks and end past the disk
      std::vector<std::uint8_t> piece(300000);
      const std::size_t got = source->Read(at, piece, damage);
      EXPECT_EQ(static_cast<std::int64_t>(got), std::min<std::int64_t>(300000, size - at));
      seen.insert(seen.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    }
    EXPECT_TRUE(damage.empty());
    EXPECT_TRUE(seen == expected);
  }
}

}  // namespace
