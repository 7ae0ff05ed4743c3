// Fixed and dynamic VHD data read straight from the file through the disk's block table. libvhdi opens
// and checks every VHD, but its reads search the sector ranges of a block for every sector (some tens
// of MB/s); through the table a read is one pread per block it touches. Differencing disks stay with
// libvhdi, which joins them to their parents.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <optional>

#include "fsengine/le_reader.h"
#include "source/image_source.h"
#include "source/library_support.h"
#include "source/vhd_layout.h"

namespace fse {
namespace {

constexpr std::int64_t kSector = 512;
constexpr std::uint32_t kUnallocated = 0xFFFFFFFF;
constexpr std::int64_t kLargestBlock = std::int64_t{1} << 28;

// Where each block of a dynamic disk lies: the sector of the bitmap in front of its data, or
// unallocated (zeros). A fixed disk is one block at the file's start. The bitmaps are not consulted:
// a dynamic disk's block is zeros where nothing was written (as qemu-img reads it too), and libvhdi
// itself honours only some of the clear bits of a bitmap.
struct BlockTable {
  std::int64_t blockBytes = 0;
  std::int64_t bitmapBytes = 0;
  std::vector<std::uint32_t> sectors;  // empty: fixed
};

class VhdBlockSource final : public ImageSource {
 public:
  VhdBlockSource(int fd, std::string name, std::int64_t size, BlockTable table)
      : fd_(fd), name_(std::move(name)), size_(size), table_(std::move(table)) {}
  ~VhdBlockSource() override { close(fd_); }

  [[nodiscard]] std::string Kind() const override { return "VHD"; }
  [[nodiscard]] std::int64_t MediaSize() const override { return size_; }
  [[nodiscard]] int Descriptor() const override { return fd_; }

  std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& damage) override {
    if (offset < 0 || offset >= size_) return KeepReadPrefix(out, 0);
    const std::int64_t end = offset + std::min<std::int64_t>(std::ssize(out), size_ - offset);
    if (table_.sectors.empty()) return KeepReadPrefix(out, FromFile(out.data(), end - offset, offset, offset, damage));
    for (std::int64_t at = offset; at < end;) {
      const std::int64_t block = at / table_.blockBytes;
      const std::int64_t to = std::min(end, (block + 1) * table_.blockBytes);
      std::uint8_t* into = out.data() + (at - offset);
      const std::uint32_t sector = table_.sectors[static_cast<std::size_t>(block)];
      if (sector == kUnallocated) {
        std::memset(into, 0, static_cast<std::size_t>(to - at));
      } else {
        const std::int64_t stored = static_cast<std::int64_t>(sector) * kSector + table_.bitmapBytes;
        const std::size_t got = FromFile(into, to - at, stored + at - block * table_.blockBytes, at, damage);
        if (got == 0) return KeepReadPrefix(out, static_cast<std::size_t>(at - offset));
      }
      at = to;
    }
    return KeepReadPrefix(out, static_cast<std::size_t>(end - offset));
  }

 private:
  // Reads length bytes of the file at fileOffset (media offset at): length, or 0 and the damage named.
  std::size_t FromFile(std::uint8_t* into, std::int64_t length, std::int64_t fileOffset, std::int64_t at,
                       std::vector<SourceDamage>& damage) {
    if (PreadAll(fd_, into, length, fileOffset)) return static_cast<std::size_t>(length);
    damage.push_back({at, length, "cannot read " + name_ + " at byte " + std::to_string(fileOffset)});
    return 0;
  }

  int fd_;
  std::string name_;
  std::int64_t size_;
  BlockTable table_;
};

// The block table of the dynamic disk whose header lies at headerOffset; nothing when it does not fit
// the file or the disk.
std::optional<BlockTable> ReadBlockTable(int fd, std::int64_t fileSize, std::int64_t headerOffset,
                                         std::int64_t mediaSize) {
  std::array<std::uint8_t, vhd_dynamic_header_layout::kSize> header{};
  if (headerOffset < 0 || headerOffset > fileSize - std::ssize(header) ||
      !PreadAll(fd, header.data(), std::ssize(header), headerOffset) ||
      std::memcmp(header.data() + vhd_dynamic_header_layout::kCookie, "cxsparse", 8) != 0)
    return std::nullopt;
  const auto tableOffset = ReadBE<std::int64_t>(header, vhd_dynamic_header_layout::kTableOffset).value_or(-1);
  const std::int64_t entries = ReadBE<std::uint32_t>(header, vhd_dynamic_header_layout::kMaxTableEntries).value_or(0);
  const std::int64_t blockBytes = ReadBE<std::uint32_t>(header, vhd_dynamic_header_layout::kBlockSize).value_or(0);
  if (blockBytes < kSector || blockBytes > kLargestBlock || (blockBytes & (blockBytes - 1)) != 0) return std::nullopt;
  if (entries < (mediaSize + blockBytes - 1) / blockBytes || tableOffset < 0 ||
      tableOffset > fileSize - entries * std::int64_t{vhd_dynamic_header_layout::kTableEntrySize})
    return std::nullopt;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(entries) * vhd_dynamic_header_layout::kTableEntrySize);
  if (!PreadAll(fd, raw.data(), std::ssize(raw), tableOffset)) return std::nullopt;
  BlockTable table;
  table.blockBytes = blockBytes;
  table.bitmapBytes = (blockBytes / kSector / 8 + kSector - 1) / kSector * kSector;
  table.sectors.resize(static_cast<std::size_t>((mediaSize + blockBytes - 1) / blockBytes));
  for (std::size_t i = 0; i < table.sectors.size(); ++i) {
    const std::uint32_t sector =
        ReadBE<std::uint32_t>(raw, i * vhd_dynamic_header_layout::kTableEntrySize).value_or(kUnallocated);
    // A block that would reach past the file's end is not trusted: the library reads it.
    if (sector != kUnallocated &&
        static_cast<std::int64_t>(sector) * kSector + table.bitmapBytes + blockBytes > fileSize)
      return std::nullopt;
    table.sectors[i] = sector;
  }
  return table;
}

}  // namespace

std::unique_ptr<ImageSource> OpenVhdBlockSource(const std::string& path, std::int64_t mediaSize) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0) return nullptr;
  std::array<std::uint8_t, vhd_footer_layout::kSize> footer{};
  const bool readable = fstat(fd, &info) == 0 && info.st_size >= kSector &&
                        PreadAll(fd, footer.data(), kSector, info.st_size - kSector) &&
                        std::memcmp(footer.data() + vhd_footer_layout::kCookie, "conectix", 8) == 0 &&
                        ReadBE<std::int64_t>(footer, vhd_footer_layout::kCurrentSize).value_or(-1) == mediaSize;
  const std::uint32_t diskType = readable ? ReadBE<std::uint32_t>(footer, vhd_footer_layout::kDiskType).value_or(0) : 0;
  std::optional<BlockTable> table;
  if (diskType == vhd_footer_layout::kFixedDisk && mediaSize <= info.st_size - kSector) table = BlockTable{};
  if (diskType == vhd_footer_layout::kDynamicDisk)
    table = ReadBlockTable(fd, info.st_size, ReadBE<std::int64_t>(footer, vhd_footer_layout::kDataOffset).value_or(-1),
                           mediaSize);
  if (!table) {
    close(fd);
    return nullptr;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return std::make_unique<VhdBlockSource>(fd, std::filesystem::path(path).filename().string(), mediaSize,
                                          std::move(*table));
}

}  // namespace fse
