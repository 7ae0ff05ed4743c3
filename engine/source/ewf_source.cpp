// Expert Witness (EWF, .E01 with its segments .E02 ...) images through libewf. A chunk whose checksum
// fails reads as zeros and as a damaged range; the MD5 and SHA-1 stored at acquisition are offered for
// comparison with what was read. libewf opens and checks every image; the chunks of an EWF (version 1)
// image are then read through its own chunk tables (ewf_chunk_reader.h).
#include <fcntl.h>
#include <libewf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "source/ewf_chunk_reader.h"
#include "source/image_source.h"
#include "source/library_support.h"

namespace fse {
namespace {

// Turns the pending libewf error into text through the shared helper, which is handed libewf's
// backtrace printer and free function, so the error object is taken and released here.
std::string EwfError(libewf_error_t*& error) {
  return TakeLibraryError(error, libewf_error_backtrace_sprint, libewf_error_free);
}

// Writes each byte as two lower-case hex digits, so {0xab, 0x01} gives "ab01"; the three-char
// buffer holds the two digits and the terminating NUL that snprintf writes.
std::string Hex(const std::uint8_t* bytes, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    std::array<char, 3> pair{};
    std::snprintf(pair.data(), pair.size(), "%02x", bytes[i]);
    text += pair.data();
  }
  return text;
}

// A run of sectors libewf reported with a failed checksum: first sector and sector count, not
// bytes.
struct SectorRange {
  std::int64_t first = 0;
  std::int64_t count = 0;
};

class EwfSource final : public ImageSource {
 public:
  EwfSource(libewf_handle_t* handle, int fd, std::string name, std::int64_t size, std::int64_t sectorBytes,
            std::unique_ptr<EwfChunkReader> chunks)
      : handle_(handle),
        fd_(fd),
        name_(std::move(name)),
        size_(size),
        sectorBytes_(sectorBytes),
        chunks_(std::move(chunks)) {}
  // Owns the libewf handle and the descriptor of the first file; they are released only here, so
  // dropping the source also releases them.
  ~EwfSource() override {
    libewf_handle_close(handle_, nullptr);
    libewf_handle_free(&handle_, nullptr);
    close(fd_);
  }

  [[nodiscard]] std::string Kind() const override { return "EWF"; }
  [[nodiscard]] std::int64_t MediaSize() const override { return size_; }
  [[nodiscard]] int Descriptor() const override { return fd_; }

  std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& damage) override {
    // When the chunk tables were usable, every read goes through them and the libewf path below is
    // not used.
    if (chunks_) return chunks_->Read(offset, out, damage);
    if (offset >= size_) return KeepReadPrefix(out, 0);
    // Clamps the request to the media end: with a 1000-byte media, offset 900 and a 512-byte out,
    // 100 bytes are read and KeepReadPrefix zeroes the other 412.
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(std::ssize(out), size_ - offset));
    libewf_error_t* error = nullptr;
    const ssize_t got = libewf_handle_read_random(handle_, out.data(), wanted, offset, &error);
    if (got < 0) {
      damage.push_back({offset, static_cast<std::int64_t>(wanted), "cannot read " + name_ + ": " + EwfError(error)});
      return KeepReadPrefix(out, 0);
    }
    // Runs after the read because libewf records the chunks whose checksum failed while it reads
    // them.
    CollectChecksumErrors();
    std::size_t good = static_cast<std::size_t>(got);
    const std::int64_t end = offset + got;
    // Every damaged range known so far is tested, so a range is reported again by each later read
    // that overlaps it. With 512-byte sectors, range {8, 64} covers bytes 4096 to 36863; a read of
    // 65536 bytes at offset 0 gets that range as damage and good becomes 4096.
    for (const SectorRange& range : damaged_) {
      const std::int64_t from = std::max(offset, range.first * sectorBytes_);
      const std::int64_t to = std::min(end, (range.first + range.count) * sectorBytes_);
      if (from >= to) continue;
      damage.push_back({from, to - from,
                        name_ + ": damaged chunk (checksum) in sectors " + std::to_string(range.first) + "-" +
                            std::to_string(range.first + range.count - 1)});
      good = std::min(good, static_cast<std::size_t>(from - offset));
    }
    return KeepReadPrefix(out, good);
  }

  // A hash is filled in only when libewf returns 1 for it; otherwise it stays empty.
  [[nodiscard]] StoredHashes Stored() const override {
    StoredHashes hashes;
    std::array<std::uint8_t, 16> md5{};
    std::array<std::uint8_t, 20> sha1{};
    if (libewf_handle_get_md5_hash(handle_, md5.data(), md5.size(), nullptr) == 1) hashes.md5 = Hex(md5.data(), 16);
    if (libewf_handle_get_sha1_hash(handle_, sha1.data(), sha1.size(), nullptr) == 1)
      hashes.sha1 = Hex(sha1.data(), 20);
    return hashes;
  }

 private:
  // libewf lists every chunk whose checksum failed since the open; take the new ones.
  void CollectChecksumErrors() {
    // listed_ counts the errors already copied, so each libewf error index is taken once and only
    // new ones are appended.
    std::uint32_t count = 0;
    if (libewf_handle_get_number_of_checksum_errors(handle_, &count, nullptr) != 1) return;
    for (auto i = static_cast<std::uint32_t>(listed_); i < count; ++i) {
      std::uint64_t first = 0;
      std::uint64_t sectors = 0;
      if (libewf_handle_get_checksum_error(handle_, i, &first, &sectors, nullptr) == 1 && sectors > 0)
        damaged_.push_back({static_cast<std::int64_t>(first), static_cast<std::int64_t>(sectors)});
    }
    listed_ = count;
  }

  libewf_handle_t* handle_;
  int fd_;
  std::string name_;
  std::int64_t size_;
  std::int64_t sectorBytes_;
  std::unique_ptr<EwfChunkReader> chunks_;  // null: libewf reads
  std::size_t listed_ = 0;
  std::vector<SectorRange> damaged_;
};

constexpr int kLaterSegmentsLookedAt = 4;  // how far past a gap a missing segment is noticed

// The segment after another: .E01 -> .E02, .E99 -> .EAA.
std::string NextSegmentName(const std::string& last) {
  std::string next = last;
  // Walks at most the last two characters from the right, carrying like an odometer: "E01" gives
  // "E02", "E09" gives "E10", "EAZ" gives "EBA". A digit '9' becomes '0' and a 'z' or 'Z' wraps
  // back to 'a' or 'A'; the first character that does not wrap is increased and the name returned.
  for (std::size_t i = next.size(); i-- > next.size() - 2 && i > 0;) {
    char& c = next[i];
    if (c == '9') {
      c = '0';
      continue;
    }
    if (c == 'z' || c == 'Z') {
      c = static_cast<char>(c - 25);
      continue;
    }
    ++c;
    return next;
  }
  return next;
}

}  // namespace

std::unique_ptr<ImageSource> OpenEwfSource(const std::string& path, std::string& error) {
  const std::string name = std::filesystem::path(path).filename();
  libewf_error_t* libraryError = nullptr;
  char** segments = nullptr;
  int segmentCount = 0;
  if (libewf_glob(path.c_str(), path.size(), LIBEWF_FORMAT_UNKNOWN, &segments, &segmentCount, &libraryError) != 1) {
    error = "cannot find the segments of the EWF image '" + path + "': " + EwfError(libraryError);
    return nullptr;
  }
  // Copied before glob_free, which frees the strings; segmentPaths is likewise copied for the
  // chunk reader.
  const std::string lastSegment = segmentCount > 0 ? segments[segmentCount - 1] : path;
  const std::vector<std::string> segmentPaths(segments, segments + segmentCount);
  libewf_handle_t* handle = nullptr;
  bool opened = libewf_handle_initialize(&handle, &libraryError) == 1 &&
                libewf_handle_open(handle, segments, segmentCount, LIBEWF_OPEN_READ, &libraryError) == 1;
  libewf_glob_free(segments, segmentCount, nullptr);
  std::uint64_t size = 0;
  std::uint32_t sectorBytes = 0;
  std::uint32_t chunkBytes = 0;
  if (opened) {
    // Each step runs only if the one before succeeded; a zero sector size counts as failure since
    // later offsets are computed from it.
    opened = libewf_handle_get_media_size(handle, &size, &libraryError) == 1 &&
             libewf_handle_get_bytes_per_sector(handle, &sectorBytes, &libraryError) == 1 && sectorBytes > 0 &&
             libewf_handle_get_chunk_size(handle, &chunkBytes, &libraryError) == 1 &&
             libewf_handle_set_read_zero_chunk_on_error(handle, 1, &libraryError) == 1;
  }
  // This descriptor is used only as Descriptor(); the reads themselves go through libewf or the
  // chunk reader.
  const int fd = opened ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (!opened || fd < 0) {
    error = "cannot open the EWF image '" + path + "' (" + std::to_string(segmentCount) + " segment" +
            (segmentCount == 1 ? "" : "s") + ", up to " + std::filesystem::path(lastSegment).filename().string() +
            "): " + (libraryError != nullptr ? EwfError(libraryError) : std::string("cannot read it"));
    if (handle != nullptr) libewf_handle_free(&handle, nullptr);
    return nullptr;
  }
  const EwfGeometry geometry{static_cast<std::int64_t>(size), chunkBytes, sectorBytes};
  // A nullptr from OpenEwfChunkReader leaves chunks_ empty, so reads fall back to libewf.
  auto source = std::make_unique<EwfSource>(handle, fd, name, geometry.mediaSize, sectorBytes,
                                            OpenEwfChunkReader(segmentPaths, geometry, name));
  // libewf opens a set that lacks segments at its end, and a gap ends its search for segments: the
  // set would read as zeros from there on. The segment after the last one found must not exist, and
  // the last sector of the media must be there.
  const std::string next = NextSegmentName(lastSegment);
  std::string later = next;
  // Probes the four names after next; if any of them exists while next was not found, the set has
  // a gap. Returning nullptr here destroys source, which closes the handle and descriptor.
  for (int i = 0; i < kLaterSegmentsLookedAt; ++i) {
    later = NextSegmentName(later);
    if (std::filesystem::exists(later)) {
      error.assign("the segment '").append(next).append("' of the EWF image '").append(path).append("' is missing");
      return nullptr;
    }
  }
  // Reading the last sector through the source proves the tail of the media is present; a short
  // prefix means zeros or damage were met there.
  std::vector<std::uint8_t> last(sectorBytes);
  std::vector<SourceDamage> damage;
  if (size > 0 && source->Read(static_cast<std::int64_t>(size - sectorBytes), last, damage) != last.size()) {
    error = "the EWF image '" + path + "' cannot be read to its end: a segment up to '" +
            std::filesystem::path(lastSegment).filename().string() + "' is cut short, or '" +
            std::filesystem::path(next).filename().string() + "' is missing" +
            (damage.empty() ? std::string() : " (" + damage.front().what + ")");
    return nullptr;
  }
  return source;
}

}  // namespace fse
