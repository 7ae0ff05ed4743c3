// A block device or a plain image file, read with pread: devices unbuffered (O_DIRECT) where the kernel
// allows it, which keeps the reads below any caching of a mounted file system; image files through the
// page cache, which is coherent with the file.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/debug_log.h"
#include "source/image_source.h"

namespace fse {
namespace {

// Alignment of the bounce buffer's memory; offsets and lengths use the device's own sector size
// held in alignment_.
constexpr std::size_t kDirectAlignment = 4096;

struct AlignedFree {
  void operator()(std::uint8_t* p) const { std::free(p); }  // NOLINT: pairs with aligned_alloc
};
using AlignedBuffer = std::unique_ptr<std::uint8_t[], AlignedFree>;

AlignedBuffer AllocateAligned(std::size_t bytes) {
  // aligned_alloc wants a size that is a multiple of the alignment: 5000 bytes round up to 8192.
  const std::size_t rounded = (bytes + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
  return AlignedBuffer(static_cast<std::uint8_t*>(std::aligned_alloc(kDirectAlignment, rounded)));
}

// pread until everything arrived, the end of the file, or an error.
std::size_t PreadFully(int fd, std::uint8_t* out, std::size_t bytes, std::int64_t offset) {
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t got =
        pread(fd, out + done, bytes - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    // A read interrupted by a signal is retried at the same position.
    if (got < 0 && errno == EINTR) continue;
    // Zero means end of file; the loop stops and the caller sees a short count.
    if (got <= 0) {
      if (got < 0)
        DebugLog(std::string("read failed at byte ") + std::to_string(offset + static_cast<std::int64_t>(done)) + ": " +
                 std::strerror(errno));
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

class FileSource final : public ImageSource {
 public:
  FileSource(int fd, std::int64_t size, std::int64_t alignment) : fd_(fd), size_(size), alignment_(alignment) {}
  ~FileSource() override { close(fd_); }

  [[nodiscard]] std::string Kind() const override { return "raw"; }
  [[nodiscard]] std::int64_t MediaSize() const override { return size_; }
  [[nodiscard]] int Descriptor() const override { return fd_; }

  std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& /*damage*/) override {
    // alignment_ above zero means the descriptor was opened with O_DIRECT.
    const std::size_t got = alignment_ > 0 ? ReadDirect(offset, out) : PreadFully(fd_, out.data(), out.size(), offset);
    return KeepReadPrefix(out, got);
  }

 private:
  // Unbuffered reads need aligned offsets, lengths and memory: read the covering aligned range into an
  // aligned bounce buffer. When the kernel refuses anyway, the source falls back to buffered reading.
  std::size_t ReadDirect(std::int64_t offset, std::span<std::uint8_t> out) {
    // Memory must sit on a 4096 boundary, while offset and length only need to be multiples of the
    // sector size.
    const bool aligned = reinterpret_cast<std::uintptr_t>(out.data()) % kDirectAlignment == 0 &&
                         offset % alignment_ == 0 && static_cast<std::int64_t>(out.size()) % alignment_ == 0;
    if (aligned) {
      const std::size_t got = PreadFully(fd_, out.data(), out.size(), offset);
      // A full read, or a short one for a reason other than EINVAL, is returned; only EINVAL falls
      // through to buffered reading.
      if (got == out.size() || errno != EINVAL) return got;
    } else {
      // Widens the request to whole sectors: with 512-byte sectors, offset 1000 and 100 bytes read
      // 512 to 1535, a length of 1024, then skip 488 bytes.
      const std::int64_t start = offset / alignment_ * alignment_;
      const std::int64_t end =
          (offset + static_cast<std::int64_t>(out.size()) + alignment_ - 1) / alignment_ * alignment_;
      const auto length = static_cast<std::size_t>(end - start);
      AlignedBuffer bounce = AllocateAligned(length);
      if (bounce) {
        const std::size_t got = PreadFully(fd_, bounce.get(), length, start);
        const auto skip = static_cast<std::size_t>(offset - start);
        if (got > skip) {
          // Near the device end fewer bytes may arrive than asked, so only what came past skip is
          // copied.
          const std::size_t useful = std::min(out.size(), got - skip);
          std::memcpy(out.data(), bounce.get() + skip, useful);
          if (useful == out.size() || errno != EINVAL) return useful;
        } else if (errno != EINVAL) {
          return 0;
        }
      }
    }
    DebugLog("unbuffered read refused, switching to buffered reading");
    // Clears O_DIRECT on the open descriptor and sets alignment_ to 0, so this read and all later
    // ones take the buffered path in Read.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_DIRECT);
    alignment_ = 0;
    return PreadFully(fd_, out.data(), out.size(), offset);
  }

  int fd_;
  std::int64_t size_;
  std::int64_t alignment_;  // 0: buffered
};

}  // namespace

std::size_t KeepReadPrefix(std::span<std::uint8_t> out, std::size_t good) {
  // Clamps good to the buffer, then zeroes the tail: with a 4096-byte out and good 1000, bytes
  // 1000 to 4095 become zero and 1000 is returned.
  good = std::min(good, out.size());
  if (good < out.size()) std::memset(out.data() + good, 0, out.size() - good);
  return good;
}

std::unique_ptr<ImageSource> OpenFileSource(const std::string& path, std::string& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error = "cannot find '" + path + "'";
    return nullptr;
  }
  const bool device = S_ISBLK(info.st_mode);
  // Only block devices are opened unbuffered; image files go through the page cache.
  const int flags = O_RDONLY | O_CLOEXEC | (device ? O_DIRECT : 0);
  int fd = open(path.c_str(), flags);
  // Some devices refuse O_DIRECT at open with EINVAL; they are opened again buffered.
  if (fd < 0 && device && errno == EINVAL) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read '" + path + "': " + std::strerror(errno);
    return nullptr;
  }
  std::int64_t size = info.st_size;
  std::int64_t alignment = 0;
  if (device) {
    std::uint64_t bytes = 0;
    // st_size says nothing useful for a block device, so its size comes from BLKGETSIZE64; if that
    // ioctl fails the size is 0.
    size = ioctl(fd, BLKGETSIZE64, &bytes) == 0 ? static_cast<std::int64_t>(bytes) : 0;
    int sector = 0;
    // Alignment is set only when O_DIRECT really stuck, from the logical sector size and never
    // below 512.
    if ((fcntl(fd, F_GETFL) & O_DIRECT) != 0)
      alignment = std::max(ioctl(fd, BLKSSZGET, &sector) == 0 ? sector : 0, 512);
  } else {
    // Image files are hinted as read in order to widen the kernel's read-ahead.
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  return std::make_unique<FileSource>(fd, size, alignment);
}

}  // namespace fse
