// A monolithic sparse VMDK of its own (one hosted sparse extent, no parent, grains not compressed) read
// straight from the file through its grain directory and tables. libvmdk opens and checks it, but it
// builds a list of ranges for a whole grain table whenever a read leaves the 32 MiB the last table
// covered, which scattered reads pay again and again; here each table is read once and kept.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "fsengine/le_reader.h"
#include "source/image_source.h"
#include "source/library_support.h"
#include "source/vmdk_sparse_layout.h"

namespace fse {
namespace {

constexpr std::int64_t kSector = 512;
constexpr std::uint32_t kCompressedGrains = 1U << 16;
constexpr std::uint32_t kMarkers = 1U << 17;
constexpr std::uint64_t kDirectoryAtEnd = ~std::uint64_t{0};
constexpr std::int64_t kLargestGrain = std::int64_t{1} << 24;
constexpr std::uint32_t kMostTableEntries = 1 << 16;
// Grain table entries that hold no sector: never written, or written as zeros.
constexpr std::uint32_t kUnallocated = 0;
constexpr std::uint32_t kZeroGrain = 1;

struct Layout {
  std::int64_t grainBytes = 0;
  std::int64_t tableEntries = 0;         // grains per grain table
  std::vector<std::uint32_t> directory;  // the sector of each grain table, 0: none
};

class VmdkSparseSource final : public ImageSource {
 public:
  VmdkSparseSource(int fd, std::string name, std::int64_t size, std::int64_t fileSize, Layout layout)
      : fd_(fd),
        name_(std::move(name)),
        size_(size),
        fileSize_(fileSize),
        layout_(std::move(layout)),
        tables_(layout_.directory.size()) {}
  ~VmdkSparseSource() override { close(fd_); }

  [[nodiscard]] std::string Kind() const override { return "VMDK"; }
  [[nodiscard]] std::int64_t MediaSize() const override { return size_; }
  [[nodiscard]] int Descriptor() const override { return fd_; }

  std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& damage) override {
    if (offset < 0 || offset >= size_) return KeepReadPrefix(out, 0);
    const std::int64_t end = offset + std::min<std::int64_t>(std::ssize(out), size_ - offset);
    for (std::int64_t at = offset; at < end;) {
      const std::int64_t grain = at / layout_.grainBytes;
      const std::int64_t to = std::min(end, (grain + 1) * layout_.grainBytes);
      std::uint8_t* into = out.data() + (at - offset);
      const std::optional<std::int64_t> stored = GrainStart(grain);
      const std::int64_t from = stored.value_or(0) + at - grain * layout_.grainBytes;
      if (stored == 0) {
        std::memset(into, 0, static_cast<std::size_t>(to - at));
      } else if (!stored || !PreadAll(fd_, into, to - at, from)) {
        damage.push_back(
            {at, to - at,
             "cannot read " + name_ +
                 (stored ? " at byte " + std::to_string(from) : ": its grain table for these bytes is damaged")});
        return KeepReadPrefix(out, static_cast<std::size_t>(at - offset));
      }
      at = to;
    }
    return KeepReadPrefix(out, static_cast<std::size_t>(end - offset));
  }

 private:
  // The file offset of a grain's data; 0 when it holds none (zeros), nothing when its table cannot be
  // read or points outside the file.
  std::optional<std::int64_t> GrainStart(std::int64_t grain) {
    const auto table = static_cast<std::size_t>(grain / layout_.tableEntries);
    const std::uint32_t tableSector = layout_.directory[table];
    if (tableSector == kUnallocated) return 0;
    std::vector<std::uint32_t>& entries = tables_[table];
    if (entries.empty()) {
      std::vector<std::uint8_t> raw(static_cast<std::size_t>(layout_.tableEntries) *
                                    vmdk_sparse_header_layout::kEntrySize);
      if (!PreadAll(fd_, raw.data(), std::ssize(raw), std::int64_t{tableSector} * kSector)) return std::nullopt;
      entries.resize(static_cast<std::size_t>(layout_.tableEntries));
      for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = ReadLEOr<std::uint32_t>(raw, i * vmdk_sparse_header_layout::kEntrySize);
    }
    const std::uint32_t sector = entries[static_cast<std::size_t>(grain % layout_.tableEntries)];
    if (sector == kUnallocated || sector == kZeroGrain) return 0;
    const std::int64_t start = std::int64_t{sector} * kSector;
    if (start > fileSize_ - layout_.grainBytes) return std::nullopt;
    return start;
  }

  int fd_;
  std::string name_;
  std::int64_t size_;
  std::int64_t fileSize_;
  Layout layout_;
  std::vector<std::vector<std::uint32_t>> tables_;  // read when first needed
};

// The grain layout of the extent header at the file's start; nothing for another kind of extent or a
// header that does not fit the file or the disk.
std::optional<Layout> ReadLayout(int fd, std::int64_t fileSize, std::int64_t mediaSize) {
  std::array<std::uint8_t, kSector> header{};
  if (fileSize < kSector || !PreadAll(fd, header.data(), kSector, 0) ||
      ReadLEOr<std::uint32_t>(header, vmdk_sparse_header_layout::kMagic) != vmdk_sparse_header_layout::kMagicValue)
    return std::nullopt;
  const std::uint32_t flags = ReadLEOr<std::uint32_t>(header, vmdk_sparse_header_layout::kFlags);
  const auto capacity = ReadLEOr<std::uint64_t>(header, vmdk_sparse_header_layout::kCapacity);
  const auto grainSectors = ReadLEOr<std::uint64_t>(header, vmdk_sparse_header_layout::kGrainSize);
  const std::uint32_t tableEntries = ReadLEOr<std::uint32_t>(header, vmdk_sparse_header_layout::kTableEntries);
  const auto directoryOffset = ReadLEOr<std::uint64_t>(header, vmdk_sparse_header_layout::kDirectoryOffset);
  if ((flags & (kCompressedGrains | kMarkers)) != 0 || directoryOffset == kDirectoryAtEnd) return std::nullopt;
  if (grainSectors == 0 || grainSectors > kLargestGrain / kSector || (grainSectors & (grainSectors - 1)) != 0 ||
      tableEntries == 0 || tableEntries > kMostTableEntries ||
      capacity != static_cast<std::uint64_t>(mediaSize) / kSector)
    return std::nullopt;
  Layout layout;
  layout.grainBytes = static_cast<std::int64_t>(grainSectors) * kSector;
  layout.tableEntries = tableEntries;
  const std::int64_t tableBytes = layout.grainBytes * tableEntries;
  const std::int64_t tables = (mediaSize + tableBytes - 1) / tableBytes;
  if (directoryOffset > static_cast<std::uint64_t>(fileSize / kSector) ||
      static_cast<std::int64_t>(directoryOffset) * kSector >
          fileSize - tables * std::int64_t{vmdk_sparse_header_layout::kEntrySize})
    return std::nullopt;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(tables) * vmdk_sparse_header_layout::kEntrySize);
  if (!PreadAll(fd, raw.data(), std::ssize(raw), static_cast<std::int64_t>(directoryOffset) * kSector))
    return std::nullopt;
  layout.directory.resize(static_cast<std::size_t>(tables));
  for (std::size_t i = 0; i < layout.directory.size(); ++i) {
    layout.directory[i] = ReadLEOr<std::uint32_t>(raw, i * vmdk_sparse_header_layout::kEntrySize);
    if (std::int64_t{layout.directory[i]} * kSector >
        fileSize - std::int64_t{tableEntries} * std::int64_t{vmdk_sparse_header_layout::kEntrySize})
      return std::nullopt;
  }
  return layout;
}

}  // namespace

std::unique_ptr<ImageSource> OpenVmdkSparseSource(const std::string& path, std::int64_t mediaSize) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  std::optional<Layout> layout;
  if (fstat(fd, &info) == 0) layout = ReadLayout(fd, info.st_size, mediaSize);
  if (!layout) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<VmdkSparseSource>(fd, std::filesystem::path(path).filename().string(), mediaSize,
                                            info.st_size, std::move(*layout));
}

}  // namespace fse
