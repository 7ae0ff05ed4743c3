// Fixed and dynamic VHDs and sparse VMDKs read through their own block and grain tables give exactly
// what libvhdi and libvmdk read from them: unallocated blocks read as zeros, the last block is cut by
// the disk's end, reads cross blocks.
#include <gtest/gtest.h>
#include <libvhdi.h>
#include <libvmdk.h>

#include <fstream>

#include "source/image_source.h"
#include "support/run_command.h"
#include "support/test_images.h"

namespace {

using namespace fse;
namespace fs = std::filesystem;

constexpr std::int64_t kBlock = 2 << 20;  // a VHD block as qemu-img writes it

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

std::vector<std::uint8_t> ReadWithLibvmdk(const fs::path& path, std::int64_t size) {
  libvmdk_handle_t* handle = nullptr;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  const std::string folder = path.parent_path().string();
  EXPECT_EQ(libvmdk_handle_initialize(&handle, nullptr), 1);
  EXPECT_EQ(libvmdk_handle_open(handle, path.c_str(), LIBVMDK_OPEN_READ, nullptr), 1);
  EXPECT_EQ(libvmdk_handle_set_extent_data_files_path(handle, folder.c_str(), folder.size(), nullptr), 1);
  EXPECT_EQ(libvmdk_handle_open_extent_data_files(handle, nullptr), 1);
  EXPECT_EQ(libvmdk_handle_read_buffer_at_offset(handle, bytes.data(), bytes.size(), 0, nullptr), size);
  libvmdk_handle_close(handle, nullptr);
  libvmdk_handle_free(&handle, nullptr);
  return bytes;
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

TEST(ContainerTables, ReadWhatTheLibrariesRead) {
  if (!testsupport::HaveTool("qemu-img")) GTEST_SKIP() << "needs qemu-img (qemu-utils)";
  const fs::path folder = testsupport::ScratchDir("container-tables");
  const std::int64_t size = 3 * kBlock + 7 * 512;
  const fs::path raw = PatternDisk(folder, size);
  struct Case {
    const char* file;
    const char* format;
    const char* options;
    std::vector<std::uint8_t> (*read)(const fs::path&, std::int64_t);
  };
  const Case cases[] = {{"fixed.vhd", "vpc", "subformat=fixed,force_size=on", ReadWithLibvhdi},
                        {"dynamic.vhd", "vpc", "subformat=dynamic,force_size=on", ReadWithLibvhdi},
                        {"sparse.vmdk", "vmdk", "subformat=monolithicSparse", ReadWithLibvmdk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path image = folder / c.file;
    ASSERT_EQ(testsupport::RunCommand({"qemu-img", "convert", "-q", "-f", "raw", "-O", c.format, "-o", c.options,
                                       raw.string(), image.string()})
                  .exitCode,
              0);
    const std::vector<std::uint8_t> expected = c.read(image, size);
    std::string error;
    const auto source = OpenImageSource(image.string(), error);
    ASSERT_TRUE(source) << error;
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
