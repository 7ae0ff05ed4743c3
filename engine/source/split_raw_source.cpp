// A raw image split into pieces (name.001, name.002 ... or name.aa, name.ab ...), joined in order. Every
// piece but the last has the first one's size; a gap in the numbers or a shorter piece in the middle
// would shift everything after it, so either refuses the set.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "source/image_source.h"

namespace fse {
namespace {

constexpr int kLaterSegmentsLookedAt = 4;  // how far past a gap a missing segment is noticed

struct Segment {
  std::string path;
  int fd = -1;
  std::int64_t start = 0;  // media offset of its first byte
  std::int64_t size = 0;
};

class SplitRawSource final : public ImageSource {
 public:
  explicit SplitRawSource(std::vector<Segment> segments) : segments_(std::move(segments)) {}
  ~SplitRawSource() override {
    for (const Segment& segment : segments_) close(segment.fd);
  }

  [[nodiscard]] std::string Kind() const override { return "split raw"; }
  [[nodiscard]] std::int64_t MediaSize() const override { return segments_.back().start + segments_.back().size; }
  [[nodiscard]] int Descriptor() const override { return segments_.front().fd; }

  std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& damage) override {
    std::size_t done = 0;
    auto segment = std::upper_bound(segments_.begin(), segments_.end(), offset,
                                    [](std::int64_t at, const Segment& s) { return at < s.start; });
    if (segment == segments_.begin()) return KeepReadPrefix(out, 0);
    for (--segment; done < out.size() && segment != segments_.end(); ++segment) {
      const std::int64_t at = offset + static_cast<std::int64_t>(done) - segment->start;
      if (at >= segment->size) continue;
      const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(segment->size - at, std::ssize(out) - done));
      const ssize_t got = pread(segment->fd, out.data() + done, piece, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) {
        --segment;
        continue;
      }
      if (got <= 0) {
        damage.push_back(
            {offset + static_cast<std::int64_t>(done), static_cast<std::int64_t>(piece),
             "cannot read the segment " + segment->path + (got < 0 ? ": " + std::string(std::strerror(errno)) : "")});
        break;
      }
      done += static_cast<std::size_t>(got);
      if (static_cast<std::size_t>(got) < piece) --segment;  // a short read: go on in the same segment
    }
    return KeepReadPrefix(out, done);
  }

 private:
  std::vector<Segment> segments_;
};

// The name of the segment after path ("x.001" -> "x.002", "x.az" -> "x.ba"); empty when path does
// not end in a segment number or the numbers run out.
std::string NextSegmentPath(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
  std::string suffix = path.substr(dot + 1);
  const bool digits = suffix.size() >= 3 &&
                      std::all_of(suffix.begin(), suffix.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  const bool letters = suffix.size() == 2 &&
                       std::all_of(suffix.begin(), suffix.end(), [](unsigned char c) { return c >= 'a' && c <= 'z'; });
  if (!digits && !letters) return {};
  for (std::size_t i = suffix.size(); i-- > 0;) {
    char& c = suffix[i];
    if (c != '9' && c != 'z') {
      ++c;
      return path.substr(0, dot + 1) + suffix;
    }
    c = digits ? '0' : 'a';
  }
  return {};
}

bool Exists(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void CloseAll(std::vector<Segment>& segments) {
  for (const Segment& segment : segments) close(segment.fd);
}

}  // namespace

// A set with its second piece missing is still a set: refusing it beats reading the first piece alone.
bool IsSplitRawSet(const std::string& path) {
  std::string next = path;
  for (int i = 0; i <= kLaterSegmentsLookedAt; ++i) {
    next = NextSegmentPath(next);
    if (Exists(next)) return true;
  }
  return false;
}

std::unique_ptr<ImageSource> OpenSplitRawSource(const std::string& path, std::string& error) {
  std::vector<Segment> segments;
  std::int64_t start = 0;
  std::string next = path;
  for (; Exists(next); next = NextSegmentPath(next)) {
    struct stat info {};
    const int fd = open(next.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &info) != 0) {
      error = "cannot read the segment '" + next + "': " + std::strerror(errno);
      if (fd >= 0) close(fd);
      CloseAll(segments);
      return nullptr;
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    segments.push_back({next, fd, start, info.st_size});
    start += info.st_size;
  }
  std::string later = next;
  for (int i = 0; i < kLaterSegmentsLookedAt && !later.empty(); ++i) {
    later = NextSegmentPath(later);
    if (Exists(later)) {
      error.assign("the segment '").append(next).append("' of the split image '").append(path).append("' is missing");
      CloseAll(segments);
      return nullptr;
    }
  }
  if (segments.empty()) {
    error = "cannot find '" + path + "'";
    return nullptr;
  }
  for (std::size_t i = 1; i + 1 < segments.size(); ++i) {
    if (segments[i].size != segments[0].size) {
      error = "the segment '" + segments[i].path + "' of the split image '" + path + "' holds " +
              std::to_string(segments[i].size) + " bytes, not " + std::to_string(segments[0].size) +
              " as the first: it is cut short or not part of the set";
      CloseAll(segments);
      return nullptr;
    }
  }
  return std::make_unique<SplitRawSource>(std::move(segments));
}

}  // namespace fse
