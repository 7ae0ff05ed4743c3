// Fixed and dynamic VHDs, sparse VMDKs and QCOW2 disks read through their own block, grain and cluster
// tables give exactly what libvhdi, libvmdk and libqcow (or QEMU) read from them: unallocated blocks read as
// zeros, the last block is cut by the disk's end, reads cross blocks; QCOW2 clusters the tables do not
// place themselves (compressed ones) are read through libqcow in the same read. EWF images read through their chunk
// tables give what libewf reads, damaged chunks included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libewf.h>
#include <libqcow.h>
#include <libvhdi.h>
#include <libvmdk.h>

#include <fstream>

#include "source/ewf_chunk_reader.h"
#include "source/image_source.h"
#include "source/qcow_cluster_map.h"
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

std::vector<std::uint8_t> ReadWithLibqcow(const fs::path& path, std::int64_t size) {
  libqcow_file_t* file = nullptr;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  EXPECT_EQ(libqcow_file_initialize(&file, nullptr), 1);
  EXPECT_EQ(libqcow_file_open(file, path.c_str(), LIBQCOW_OPEN_READ, nullptr), 1);
  EXPECT_EQ(libqcow_file_read_buffer_at_offset(file, bytes.data(), bytes.size(), 0, nullptr), size);
  libqcow_file_close(file, nullptr);
  libqcow_file_free(&file, nullptr);
  return bytes;
}

// What QEMU itself reads from an image. libqcow reads the data still stored under a cluster marked
// "reads as zeros", which QEMU and the cluster tables read as zeros.
std::vector<std::uint8_t> ReadWithQemu(const fs::path& path, std::int64_t size) {
  const fs::path raw = path.string() + ".raw";
  EXPECT_EQ(testsupport::RunCommand({"qemu-img", "convert", "-q", "-O", "raw", path.string(), raw.string()}).exitCode,
            0);
  std::ifstream in(raw, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  EXPECT_EQ(in.gcount(), size);
  return bytes;
}

// True when the QCOW2 image's own cluster tables are taken (not everything left to libqcow).
bool QcowTablesTaken(const fs::path& path, std::int64_t size) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool taken = fd >= 0 && QcowClusterMap::Read(fd, static_cast<std::int64_t>(fs::file_size(path)), size);
  if (fd >= 0) close(fd);
  return taken;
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
    bool compressed = false;
    const char* qemuIo = nullptr;  // a change made to the image afterwards
  };
  const Case cases[] = {{"fixed.vhd", "vpc", "subformat=fixed,force_size=on", ReadWithLibvhdi},
                        {"dynamic.vhd", "vpc", "subformat=dynamic,force_size=on", ReadWithLibvhdi},
                        {"sparse.vmdk", "vmdk", "subformat=monolithicSparse", ReadWithLibvmdk},
                        {"v3.qcow2", "qcow2", "compat=1.1", ReadWithLibqcow},
                        {"v2.qcow2", "qcow2", "compat=0.10", ReadWithLibqcow},
                        // L2 tables of 512 entries: the disk spans several, more than the tables kept at once
                        {"small-clusters.qcow2", "qcow2", "cluster_size=512", ReadWithLibqcow},
                        {"compressed.qcow2", "qcow2", "compat=1.1", ReadWithLibqcow, true},
                        // written clusters marked "reads as zeros" (version 3) over stored data
                        {"zero-flag.qcow2", "qcow2", "compat=1.1", ReadWithQemu, false, "write -z 65536 196608"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path image = folder / c.file;
    std::vector<std::string> convert{"qemu-img", "convert", "-q", "-f", "raw", "-O", c.format, "-o", c.options};
    if (c.compressed) convert.emplace_back("-c");
    convert.insert(convert.end(), {raw.string(), image.string()});
    ASSERT_EQ(testsupport::RunCommand(convert).exitCode, 0);
    if (c.qemuIo != nullptr) {
      ASSERT_EQ(testsupport::RunCommand({"qemu-io", "-f", "qcow2", "-c", c.qemuIo, image.string()}).exitCode, 0);
    }
    if (std::string(c.format) == "qcow2") {
      EXPECT_TRUE(QcowTablesTaken(image, size));
    }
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

// What libewf reads from an EWF image: the media with damaged chunks as zeros, the byte ranges of those
// chunks, and the geometry and segment files to open the chunk reader with.
struct LibewfView {
  std::vector<std::uint8_t> bytes;
  std::vector<std::pair<std::int64_t, std::int64_t>> damaged;  // [from, to)
  EwfGeometry geometry;
  std::vector<std::string> segments;
};

LibewfView ReadWithLibewf(const fs::path& path) {
  LibewfView view;
  char** segments = nullptr;
  int count = 0;
  EXPECT_EQ(libewf_glob(path.c_str(), path.string().size(), LIBEWF_FORMAT_UNKNOWN, &segments, &count, nullptr), 1);
  view.segments.assign(segments, segments + count);
  libewf_handle_t* handle = nullptr;
  EXPECT_EQ(libewf_handle_initialize(&handle, nullptr), 1);
  EXPECT_EQ(libewf_handle_open(handle, segments, count, LIBEWF_OPEN_READ, nullptr), 1);
  libewf_glob_free(segments, count, nullptr);
  std::uint64_t size = 0;
  std::uint32_t sectorBytes = 0;
  std::uint32_t chunkBytes = 0;
  EXPECT_EQ(libewf_handle_get_media_size(handle, &size, nullptr), 1);
  EXPECT_EQ(libewf_handle_get_bytes_per_sector(handle, &sectorBytes, nullptr), 1);
  EXPECT_EQ(libewf_handle_get_chunk_size(handle, &chunkBytes, nullptr), 1);
  EXPECT_EQ(libewf_handle_set_read_zero_chunk_on_error(handle, 1, nullptr), 1);
  view.geometry = {static_cast<std::int64_t>(size), chunkBytes, sectorBytes};
  view.bytes.resize(size);
  EXPECT_EQ(libewf_handle_read_random(handle, view.bytes.data(), size, 0, nullptr), static_cast<ssize_t>(size));
  std::uint32_t errors = 0;
  EXPECT_EQ(libewf_handle_get_number_of_checksum_errors(handle, &errors, nullptr), 1);
  for (std::uint32_t i = 0; i < errors; ++i) {
    std::uint64_t first = 0;
    std::uint64_t sectors = 0;
    EXPECT_EQ(libewf_handle_get_checksum_error(handle, i, &first, &sectors, nullptr), 1);
    view.damaged.emplace_back(first * sectorBytes, (first + sectors) * sectorBytes);
  }
  libewf_handle_close(handle, nullptr);
  libewf_handle_free(&handle, nullptr);
  return view;
}

// Damaged ranges joined where they touch, in order.
std::vector<std::pair<std::int64_t, std::int64_t>> Joined(std::vector<std::pair<std::int64_t, std::int64_t>> ranges) {
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<std::int64_t, std::int64_t>> joined;
  for (const auto& range : ranges) {
    if (!joined.empty() && range.first <= joined.back().second) {
      joined.back().second = std::max(joined.back().second, range.second);
    } else {
      joined.push_back(range);
    }
  }
  return joined;
}

// The chunk reader against libewf on one image: pieces that cross chunks and end past the media, each
// read as stored up to its first damaged byte; single chunks, a damaged one as zeros; small reads back
// and forth over the same chunks (as file records between file data).
void ExpectChunksAsLibewfReads(const fs::path& image) {
  const LibewfView expected = ReadWithLibewf(image);
  const std::int64_t size = expected.geometry.mediaSize;
  const std::int64_t chunk = expected.geometry.chunkBytes;
  const auto reader = OpenEwfChunkReader(expected.segments, expected.geometry, image.filename().string());
  ASSERT_TRUE(reader) << "the chunk tables were not taken";
  const auto firstDamaged = [&](std::int64_t from, std::int64_t to) {
    for (const auto& range : expected.damaged)
      if (range.first < to && range.second > from) return std::max(from, range.first);
    return to;
  };
  std::vector<std::pair<std::int64_t, std::int64_t>> damaged;
  std::vector<SourceDamage> damage;
  const auto readPieces = [&](std::int64_t step, std::int64_t length, std::int64_t start) {
    for (std::int64_t at = start; at < size; at += step) {
      std::vector<std::uint8_t> piece(static_cast<std::size_t>(length), 0xEE);
      const std::int64_t end = std::min(size, at + length);
      const auto good = static_cast<std::int64_t>(reader->Read(at, piece, damage));
      ASSERT_EQ(good, firstDamaged(at, end) - at) << "at " << at;
      EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + good, expected.bytes.begin() + at)) << "at " << at;
      EXPECT_TRUE(std::all_of(piece.begin() + good, piece.end(), [](std::uint8_t b) { return b == 0; })) << "at " << at;
    }
  };
  readPieces(300000, 300000, 0);
  readPieces(chunk, chunk, 0);
  readPieces(3 * chunk + 512, 1024, chunk - 512);
  readPieces(2 * chunk, 1024, 7 * 512);
  for (const SourceDamage& found : damage) {
    EXPECT_NE(found.what.find("damaged chunk (checksum)"), std::string::npos) << found.what;
    damaged.emplace_back(found.offset, found.offset + found.length);
  }
  EXPECT_EQ(Joined(damaged), Joined(expected.damaged));
}

void Overwrite(const fs::path& file, std::int64_t at, std::size_t length) {
  std::fstream segment(file, std::ios::in | std::ios::out | std::ios::binary);
  segment.seekp(at);
  const std::string spoilt(length, 'X');
  segment.write(spoilt.data(), std::ssize(spoilt));
}

TEST(ContainerTables, EwfChunksReadWhatLibewfReads) {
  if (!testsupport::HaveTool("ewfacquire")) GTEST_SKIP() << "needs ewfacquire (ewf-tools)";
  const fs::path folder = testsupport::ScratchDir("container-tables-ewf");
  const std::int64_t size = 3 * kBlock + 7 * 512;  // the last chunk holds 7 sectors
  const fs::path raw = PatternDisk(folder, size);
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const char* spoilt;  // the segment whose middle is overwritten afterwards, or none
  };
  const Case cases[] = {
      {"fast", {"-c", "deflate:fast"}, nullptr},
      {"best", {"-c", "deflate:best"}, nullptr},
      {"stored", {"-c", "none"}, nullptr},
      {"split", {"-c", "none", "-S", "1MiB"}, nullptr},
      {"split-fast", {"-c", "deflate:fast", "-S", "1MiB"}, nullptr},
      {"fast-spoilt", {"-c", "deflate:fast"}, "fast-spoilt.E01"},
      {"stored-spoilt", {"-c", "none"}, "stored-spoilt.E01"},
      {"split-spoilt", {"-c", "none", "-S", "1MiB"}, "split-spoilt.E03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> command{"ewfacquire", "-u", "-q", "-t", (folder / c.name).string()};
    command.insert(command.end(), c.options.begin(), c.options.end());
    command.push_back(raw.string());
    ASSERT_EQ(testsupport::RunCommand(command).exitCode, 0);
    if (c.spoilt != nullptr)
      Overwrite(folder / c.spoilt, static_cast<std::int64_t>(fs::file_size(folder / c.spoilt) / 2), 16);
    ExpectChunksAsLibewfReads(folder / (std::string(c.name) + ".E01"));
    // The spoilt bytes lie in chunk data, so that the damaged reads above were compared.
    EXPECT_EQ(ReadWithLibewf(folder / (std::string(c.name) + ".E01")).damaged.empty(), c.spoilt == nullptr);
  }
}

}  // namespace
