#include "source/ewf_chunk_reader.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "fsengine/le_reader.h"
#include "source/ewf_layout.h"
#include "source/library_support.h"

namespace fse {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{'E', 'V', 'F', 0x09, 0x0D, 0x0A, 0xFF, 0x00};
constexpr std::int64_t kLargestChunk = std::int64_t{1} << 24;
// Chunks kept inflated, the most recently read. File records and the data of small files share
// chunks; a larger cache would also keep the records a recovery reads a second time, but memory
// written for the first time costs about as much as inflating into it again.
constexpr std::int64_t kCacheBytes = std::int64_t{2} << 20;
constexpr std::size_t kLeastCachedChunks = 16;
constexpr std::uint32_t kOffsetBits = ~ewf_table_layout::kCompressed;
// Large reads (the MFT, big files) inflate the chunks they cover whole straight into the caller's
// buffer, on a second thread as well from this many chunks on: inflating is most of the cost.
constexpr std::int64_t kParallelChunks = 8;

std::uint32_t Adler32(const std::uint8_t* bytes, std::size_t length) {
  return libdeflate_adler32(1, bytes, length);
}

// One "table" section: the chunks [firstChunk, endChunk) of the media lie in a segment's sectors
// section, which ends at dataEnd; the entries count from base.
struct ChunkTable {
  std::int64_t firstChunk = 0;
  std::int64_t endChunk = 0;
  std::int64_t base = 0;
  std::int64_t dataEnd = 0;
  std::size_t segment = 0;
};

struct SegmentFile {
  int fd = -1;
  std::string name;
};

enum class ChunkState : std::uint8_t { Good, Checksum, Unreadable };

struct CachedChunk {
  std::int64_t chunk = -1;
  ChunkState state = ChunkState::Good;
  std::uint8_t* bytes = nullptr;  // its place in the arena, inflated over what it held before
};

// The memory of the cache, one mapping in huge pages where the system has them: a page fault for
// every 4 KiB of a chunk first written costs more than inflating it.
class CacheArena {
 public:
  explicit CacheArena(std::size_t bytes) : size_(bytes + kHugePage) {
    void* mapped = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return;
    mapping_ = static_cast<std::uint8_t*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(mapping_);
    start_ = mapping_ + ((kHugePage - address % kHugePage) % kHugePage);
    madvise(start_, bytes, MADV_HUGEPAGE);
  }
  CacheArena(const CacheArena&) = delete;
  CacheArena& operator=(const CacheArena&) = delete;
  ~CacheArena() {
    if (mapping_ != nullptr) munmap(mapping_, size_);
  }
  [[nodiscard]] std::uint8_t* Start() const { return start_; }

 private:
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  std::size_t size_;
  std::uint8_t* mapping_ = nullptr;
  std::uint8_t* start_ = nullptr;
};

struct DecompressorFree {
  void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// What one thread inflates with: its decompressor and the stored bytes of the chunk at hand.
struct Inflater {
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor{libdeflate_alloc_decompressor()};
  std::vector<std::uint8_t> stored;
};

class TableChunkReader {
 public:
  TableChunkReader(const EwfGeometry& geometry, std::string name)
      : geometry_(geometry),
        name_(std::move(name)),
        chunkCount_((geometry.mediaSize + geometry.chunkBytes - 1) / geometry.chunkBytes),
        slots_(std::max(kLeastCachedChunks, static_cast<std::size_t>(kCacheBytes / geometry.chunkBytes))),
        arena_(slots_ * static_cast<std::size_t>(geometry.chunkBytes)) {}
  TableChunkReader(const TableChunkReader&) = delete;
  TableChunkReader& operator=(const TableChunkReader&) = delete;
  ~TableChunkReader() {
    for (const SegmentFile& file : files_) close(file.fd);
  }

  // Reads the chunk tables of the next segment file; false when its layout is another or does not fit.
  bool AddSegment(const std::string& path, std::uint16_t number) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    files_.push_back({fd, std::filesystem::path(path).filename().string()});
    struct stat info {};
    std::array<std::uint8_t, ewf_file_header_layout::kSize> header{};
    if (fstat(fd, &info) != 0 || !PreadAll(fd, header.data(), std::ssize(header), 0) ||
        !std::equal(kSignature.begin(), kSignature.end(), header.begin()) ||
        ReadLEOr<std::uint16_t>(header, ewf_file_header_layout::kSegmentNumber) != number)
      return false;
    return WalkSections(files_.size() - 1, info.st_size);
  }

  // True when the tables listed every chunk of the media.
  [[nodiscard]] bool Complete() const {
    return inflaters_[0].decompressor != nullptr && inflaters_[1].decompressor != nullptr &&
           arena_.Start() != nullptr && std::ssize(entries_) == chunkCount_;
  }

  std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& damage) {
    if (offset < 0 || offset >= geometry_.mediaSize) return KeepReadPrefix(out, 0);
    const std::int64_t end = offset + std::min<std::int64_t>(std::ssize(out), geometry_.mediaSize - offset);
    // The chunks the read covers whole (the media's last chunk is whole where the media ends).
    const std::int64_t firstWhole = (offset + geometry_.chunkBytes - 1) / geometry_.chunkBytes;
    const std::int64_t endWhole = end == geometry_.mediaSize ? chunkCount_ : end / geometry_.chunkBytes;
    std::vector<ChunkState> wholeStates;
    if (endWhole - firstWhole >= kParallelChunks)
      wholeStates = InflateWhole(firstWhole, endWhole, out.data() + (firstWhole * geometry_.chunkBytes - offset));
    auto good = static_cast<std::size_t>(end - offset);
    for (std::int64_t at = offset; at < end;) {
      const std::int64_t chunk = at / geometry_.chunkBytes;
      const std::int64_t start = chunk * geometry_.chunkBytes;
      const std::int64_t to = std::min(end, start + geometry_.chunkBytes);
      ChunkState state = ChunkState::Good;
      if (!wholeStates.empty() && chunk >= firstWhole && chunk < endWhole) {
        state = wholeStates[static_cast<std::size_t>(chunk - firstWhole)];
      } else {
        const CachedChunk& cached = Fetch(chunk);
        std::memcpy(out.data() + (at - offset), cached.bytes + (at - start), static_cast<std::size_t>(to - at));
        state = cached.state;
      }
      if (state != ChunkState::Good) {
        damage.push_back({at, to - at, DamageText(chunk, state)});
        good = std::min(good, static_cast<std::size_t>(at - offset));
      }
      at = to;
    }
    return KeepReadPrefix(out, good);
  }

 private:
  // Follows the sections of a segment from the first to "next" or "done", taking each "table" (its
  // copy "table2" is left: the table itself must be whole).
  bool WalkSections(std::size_t segment, std::int64_t fileSize) {
    std::int64_t dataStart = -1;
    std::int64_t dataEnd = -1;
    for (std::int64_t at = ewf_file_header_layout::kSize;;) {
      std::array<std::uint8_t, ewf_section_layout::kSize> section{};
      if (at > fileSize - std::ssize(section) ||
          !PreadAll(files_[segment].fd, section.data(), std::ssize(section), at) ||
          Adler32(section.data(), ewf_section_layout::kChecksum) !=
              ReadLEOr<std::uint32_t>(section, ewf_section_layout::kChecksum))
        return false;
      const char* typeBytes = reinterpret_cast<const char*>(section.data() + ewf_section_layout::kType);
      const std::string type(typeBytes, strnlen(typeBytes, ewf_section_layout::kTypeSize));
      if (type == "next" || type == "done") return true;
      const auto size = ReadLEOr<std::uint64_t>(section, ewf_section_layout::kSectionSize);
      const auto next = ReadLEOr<std::uint64_t>(section, ewf_section_layout::kNext);
      if (size < ewf_section_layout::kSize || size > static_cast<std::uint64_t>(fileSize - at)) return false;
      if (type == "sectors") {
        dataStart = at + std::ssize(section);
        dataEnd = at + static_cast<std::int64_t>(size);
      }
      if (type == "table" &&
          !AddTable(segment, {at + std::ssize(section), at + static_cast<std::int64_t>(size)}, {dataStart, dataEnd}))
        return false;
      if (next <= static_cast<std::uint64_t>(at) || next >= static_cast<std::uint64_t>(fileSize)) return false;
      at = static_cast<std::int64_t>(next);
    }
  }

  // The table in the bytes [offset, sectionEnd) of a segment, for the chunks stored in [dataStart, dataEnd).
  bool AddTable(std::size_t segment, std::pair<std::int64_t, std::int64_t> section,
                std::pair<std::int64_t, std::int64_t> data) {
    const auto [offset, sectionEnd] = section;
    const auto [dataStart, dataEnd] = data;
    const int fd = files_[segment].fd;
    std::array<std::uint8_t, ewf_table_layout::kSize> header{};
    if (dataStart < 0 || !PreadAll(fd, header.data(), std::ssize(header), offset) ||
        Adler32(header.data(), ewf_table_layout::kChecksum) !=
            ReadLEOr<std::uint32_t>(header, ewf_table_layout::kChecksum))
      return false;
    const std::int64_t count = ReadLEOr<std::uint32_t>(header, ewf_table_layout::kEntryCount);
    const auto base = ReadLEOr<std::uint64_t>(header, ewf_table_layout::kBaseOffset);
    const auto firstChunk = std::ssize(entries_);
    if (count == 0 || count > chunkCount_ - firstChunk || base > static_cast<std::uint64_t>(dataEnd) ||
        count > (sectionEnd - offset - std::ssize(header) - 4) / std::int64_t{ewf_table_layout::kEntrySize})
      return false;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(count) * ewf_table_layout::kEntrySize + 4);
    const std::int64_t entriesAt = offset + std::ssize(header);
    if (!PreadAll(fd, raw.data(), std::ssize(raw), entriesAt) ||
        Adler32(raw.data(), raw.size() - 4) != ReadLEOr<std::uint32_t>(raw, raw.size() - 4))
      return false;
    const ChunkTable table{firstChunk, firstChunk + count, static_cast<std::int64_t>(base), dataEnd, segment};
    for (std::int64_t i = 0; i < count; ++i)
      entries_.push_back(ReadLEOr<std::uint32_t>(raw, static_cast<std::size_t>(i) * ewf_table_layout::kEntrySize));
    tables_.push_back(table);
    for (std::int64_t chunk = firstChunk; chunk < table.endChunk; ++chunk) {
      const auto [start, end] = StoredRange(table, chunk);
      const bool compressed = (entries_[static_cast<std::size_t>(chunk)] & ewf_table_layout::kCompressed) != 0;
      if (start < dataStart || end <= start || end > dataEnd || end - start > 2 * geometry_.chunkBytes ||
          (!compressed && end - start != ChunkLength(chunk) + 4))
        return false;
    }
    return true;
  }

  // Where a chunk lies in its segment: from its entry to the next entry, the last to the data's end.
  [[nodiscard]] std::pair<std::int64_t, std::int64_t> StoredRange(const ChunkTable& table, std::int64_t chunk) const {
    const auto at = [&](std::int64_t i) {
      return table.base + static_cast<std::int64_t>(entries_[static_cast<std::size_t>(i)] & kOffsetBits);
    };
    return {at(chunk), chunk + 1 < table.endChunk ? at(chunk + 1) : table.dataEnd};
  }

  [[nodiscard]] const ChunkTable& TableOf(std::int64_t chunk) const {
    return *std::prev(std::upper_bound(tables_.begin(), tables_.end(), chunk,
                                       [](std::int64_t c, const ChunkTable& t) { return c < t.firstChunk; }));
  }

  [[nodiscard]] std::int64_t ChunkLength(std::int64_t chunk) const {
    return std::min(geometry_.chunkBytes, geometry_.mediaSize - chunk * geometry_.chunkBytes);
  }

  // The chunk from the cache (moved to its front), or inflated into the place of the least recent one.
  const CachedChunk& Fetch(std::int64_t chunk) {
    if (const auto found = cached_.find(chunk); found != cached_.end()) {
      cache_.splice(cache_.begin(), cache_, found->second);
      return cache_.front();
    }
    if (cache_.size() < slots_) {
      std::uint8_t* place = arena_.Start() + cache_.size() * static_cast<std::size_t>(geometry_.chunkBytes);
      cache_.emplace_front().bytes = place;
    } else {
      cached_.erase(cache_.back().chunk);
      cache_.splice(cache_.begin(), cache_, std::prev(cache_.end()));
    }
    CachedChunk& slot = cache_.front();
    slot.chunk = chunk;
    slot.state = Inflate(chunk, slot.bytes, inflaters_[0]);
    cached_[chunk] = cache_.begin();
    return slot;
  }

  // The chunks [first, last) into `into`, one after the other: from the cache where they are in it,
  // else inflated, on two threads when there are many. The cache is left as it is.
  std::vector<ChunkState> InflateWhole(std::int64_t first, std::int64_t last, std::uint8_t* into) {
    std::vector<ChunkState> states(static_cast<std::size_t>(last - first));
    std::atomic<std::int64_t> next{first};
    const auto work = [&](Inflater& inflater) {
      for (std::int64_t chunk = next++; chunk < last; chunk = next++) {
        std::uint8_t* place = into + (chunk - first) * geometry_.chunkBytes;
        const auto index = static_cast<std::size_t>(chunk - first);
        if (const auto found = cached_.find(chunk); found != cached_.end()) {
          std::memcpy(place, found->second->bytes, static_cast<std::size_t>(ChunkLength(chunk)));
          states[index] = found->second->state;
        } else {
          states[index] = Inflate(chunk, place, inflater);
        }
      }
    };
    std::thread helper;
    if (std::thread::hardware_concurrency() > 1) {
      try {
        helper = std::thread(work, std::ref(inflaters_[1]));
      } catch (const std::system_error&) {
        // No second thread to be had: this one inflates them all.
      }
    }
    work(inflaters_[0]);
    if (helper.joinable()) helper.join();
    return states;
  }

  // The chunk's bytes into `into` (zeros when they cannot be had as stored).
  ChunkState Inflate(std::int64_t chunk, std::uint8_t* into, Inflater& inflater) const {
    const ChunkTable& table = TableOf(chunk);
    const auto [start, end] = StoredRange(table, chunk);
    const auto length = static_cast<std::size_t>(ChunkLength(chunk));
    std::vector<std::uint8_t>& stored = inflater.stored;
    stored.resize(static_cast<std::size_t>(end - start));
    ChunkState state = ChunkState::Unreadable;
    if (PreadAll(files_[table.segment].fd, stored.data(), end - start, start)) {
      std::size_t inflated = 0;
      const bool good = (entries_[static_cast<std::size_t>(chunk)] & ewf_table_layout::kCompressed) != 0
                            ? libdeflate_zlib_decompress(inflater.decompressor.get(), stored.data(), stored.size(),
                                                         into, length, &inflated) == LIBDEFLATE_SUCCESS &&
                                  inflated == length
                            : (std::memcpy(into, stored.data(), length),
                               Adler32(into, length) == ReadLEOr<std::uint32_t>(stored, length));
      state = good ? ChunkState::Good : ChunkState::Checksum;
    }
    if (state != ChunkState::Good) std::memset(into, 0, length);
    return state;
  }

  [[nodiscard]] std::string DamageText(std::int64_t chunk, ChunkState state) const {
    const std::int64_t sectorsPerChunk = geometry_.chunkBytes / geometry_.sectorBytes;
    const std::int64_t first = chunk * sectorsPerChunk;
    const std::int64_t last = first + ChunkLength(chunk) / geometry_.sectorBytes - 1;
    const std::string sectors = std::to_string(first) + "-" + std::to_string(last);
    if (state == ChunkState::Checksum) return name_ + ": damaged chunk (checksum) in sectors " + sectors;
    return name_ + ": cannot read the chunk of sectors " + sectors + " from " + files_[TableOf(chunk).segment].name;
  }

  EwfGeometry geometry_;
  std::string name_;
  std::int64_t chunkCount_;
  std::size_t slots_;
  CacheArena arena_;
  std::array<Inflater, 2> inflaters_;  // this thread's, and the helper's of a large read
  std::vector<SegmentFile> files_;
  std::vector<ChunkTable> tables_;
  std::vector<std::uint32_t> entries_;  // the table entries of all chunks, as stored
  std::list<CachedChunk> cache_;        // the most recently read first
  std::unordered_map<std::int64_t, std::list<CachedChunk>::iterator> cached_;
};

struct SharedTables {
  SharedTables(const EwfGeometry& geometry, std::string name) : reader(geometry, std::move(name)) {}
  std::mutex reading;
  TableChunkReader reader;
};

// Every handle on an image opens a source of its own (the probes, the volume, each recovery); they
// share one reader of its chunks, so that the tables are read once and a chunk is inflated once for all.
class SharedChunkReader final : public EwfChunkReader {
 public:
  explicit SharedChunkReader(std::shared_ptr<SharedTables> tables) : tables_(std::move(tables)) {}
  std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& damage) override {
    const std::scoped_lock lock(tables_->reading);
    return tables_->reader.Read(offset, out, damage);
  }

 private:
  std::shared_ptr<SharedTables> tables_;
};

// What tells an image's readers apart: the geometry and each segment file's identity and state (an
// image written again under the same names is another).
std::vector<std::int64_t> ImageKey(const std::vector<std::string>& segments, const EwfGeometry& geometry) {
  std::vector<std::int64_t> key{geometry.mediaSize, geometry.chunkBytes, geometry.sectorBytes};
  for (const std::string& segment : segments) {
    struct stat info {};
    if (stat(segment.c_str(), &info) != 0) return {};
    key.insert(key.end(), {static_cast<std::int64_t>(info.st_dev), static_cast<std::int64_t>(info.st_ino), info.st_size,
                           info.st_mtim.tv_sec, info.st_mtim.tv_nsec});
  }
  return key;
}

std::shared_ptr<SharedTables> ReadTables(const std::vector<std::string>& segments, const EwfGeometry& geometry,
                                         const std::string& name) {
  auto tables = std::make_shared<SharedTables>(geometry, name);
  for (std::size_t i = 0; i < segments.size(); ++i)
    if (!tables->reader.AddSegment(segments[i], static_cast<std::uint16_t>(i + 1))) return nullptr;
  return tables->reader.Complete() ? tables : nullptr;
}

}  // namespace

std::unique_ptr<EwfChunkReader> OpenEwfChunkReader(const std::vector<std::string>& segments,
                                                   const EwfGeometry& geometry, const std::string& name) {
  if (geometry.sectorBytes <= 0 || geometry.chunkBytes < geometry.sectorBytes || geometry.chunkBytes > kLargestChunk ||
      geometry.chunkBytes % geometry.sectorBytes != 0 || geometry.mediaSize <= 0 ||
      geometry.mediaSize % geometry.sectorBytes != 0 || segments.size() > 0xFFFF)
    return nullptr;
  static std::mutex openedLock;
  static std::map<std::vector<std::int64_t>, std::weak_ptr<SharedTables>> opened;
  const std::vector<std::int64_t> key = ImageKey(segments, geometry);
  if (key.empty()) return nullptr;
  const std::scoped_lock lock(openedLock);
  std::shared_ptr<SharedTables> tables = opened[key].lock();
  if (!tables) tables = ReadTables(segments, geometry, name);
  if (!tables) return nullptr;
  opened[key] = tables;
  std::erase_if(opened, [](const auto& entry) { return entry.second.expired(); });
  return std::make_unique<SharedChunkReader>(std::move(tables));
}

}  // namespace fse
