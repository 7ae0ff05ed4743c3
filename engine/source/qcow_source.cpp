// QEMU copy-on-write disks (QCOW2, also QCOW1) through libqcow, with their backing files. libqcow
// opens and checks every image; a QCOW2 without a backing file is then read through its own cluster
// tables where they place a cluster: libqcow reads a whole cluster for every request and copies it,
// which scattered small reads (file records, small files) pay many times over.
#include <fcntl.h>
#include <libqcow.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "source/image_source.h"
#include "source/library_support.h"
#include "source/qcow_cluster_map.h"

namespace fse {
namespace {

constexpr int kMaxBackingFiles = 32;  // a chain that long is a loop or damage, not a real disk

// Turns a libqcow error into the first line of its text and frees it.
std::string QcowError(libqcow_error_t*& error) {
  return TakeLibraryError(error, libqcow_error_backtrace_sprint, libqcow_error_free);
}

// Closes and frees one libqcow file, passing null for the error so that nothing is reported.
void Release(libqcow_file_t*& file) {
  libqcow_file_close(file, nullptr);
  libqcow_file_free(&file, nullptr);
}

class QcowSource final : public ImageSource {
 public:
  QcowSource(std::vector<libqcow_file_t*> chain, int fd, std::string name, std::int64_t size,
             std::unique_ptr<QcowClusterMap> map)
      : chain_(std::move(chain)), fd_(fd), name_(std::move(name)), size_(size), map_(std::move(map)) {}
  // Every file of the chain is released, the image first and its backing files after, and then the
  // descriptor opened on the image itself is closed.
  ~QcowSource() override {
    for (auto& file : chain_) Release(file);
    close(fd_);
  }

  [[nodiscard]] std::string Kind() const override { return "QCOW2"; }
  [[nodiscard]] std::int64_t MediaSize() const override { return size_; }
  // The descriptor is of the top image's container file, not of the disk; the cluster map reads
  // through it.
  [[nodiscard]] int Descriptor() const override { return fd_; }

  std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& damage) override {
    // Offsets outside the disk read nothing.
    if (offset < 0 || offset >= size_) return KeepReadPrefix(out, 0);
    // end is clipped to the disk, so a request reaching past the end returns fewer bytes.
    const std::int64_t end = offset + std::min<std::int64_t>(std::ssize(out), size_ - offset);
    if (!map_) return ReadWithLibrary(offset, out.first(static_cast<std::size_t>(end - offset)), damage);
    for (std::int64_t at = offset; at < end;) {
      // Each step stops at the next cluster boundary because one Locate covers one cluster: with
      // 64 KiB clusters, a read of 1000 bytes at 65000 takes 536 bytes, then 464 bytes from the
      // next cluster.
      const std::int64_t to = std::min(end, (at / map_->ClusterBytes() + 1) * map_->ClusterBytes());
      const std::span<std::uint8_t> piece =
          out.subspan(static_cast<std::size_t>(at - offset), static_cast<std::size_t>(to - at));
      const QcowCluster cluster = map_->Locate(at);
      // from is used only for Stored clusters, where fileOffset is the cluster's first byte.
      const std::int64_t from = cluster.fileOffset + at % map_->ClusterBytes();
      if (cluster.kind == QcowCluster::Kind::Zeros) {
        std::memset(piece.data(), 0, piece.size());
      } else if (cluster.kind != QcowCluster::Kind::Stored || !PreadAll(fd_, piece.data(), std::ssize(piece), from)) {
        // What the tables do not place, or a read that fails, goes through libqcow, which names the cause.
        const std::size_t got = ReadWithLibrary(at, piece, damage);
        // A short library read ends the whole request at the bytes placed so far, earlier pieces
        // included.
        if (got < piece.size()) return KeepReadPrefix(out, static_cast<std::size_t>(at - offset) + got);
      }
      at = to;
    }
    return KeepReadPrefix(out, static_cast<std::size_t>(end - offset));
  }

 private:
  std::size_t ReadWithLibrary(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& damage) {
    libqcow_error_t* error = nullptr;
    // The read always goes through the top of the chain, whose backing files were set as its
    // parents.
    const ssize_t got = libqcow_file_read_buffer_at_offset(chain_.front(), out.data(), out.size(), offset, &error);
    if (got < 0) {
      // A failure is recorded as damage over the whole span asked for, and nothing counts as read.
      damage.push_back({offset, std::ssize(out), "cannot read " + name_ + ": " + QcowError(error)});
      return KeepReadPrefix(out, 0);
    }
    return KeepReadPrefix(out, static_cast<std::size_t>(got));
  }

  std::vector<libqcow_file_t*> chain_;
  int fd_;
  std::string name_;
  std::int64_t size_;
  std::unique_ptr<QcowClusterMap> map_;  // nothing when libqcow reads everything
};

// Initialises and opens one image read-only; on failure, error says why and a handle that was
// initialised is freed.
libqcow_file_t* OpenOne(const std::string& path, std::string& error) {
  libqcow_error_t* libraryError = nullptr;
  libqcow_file_t* file = nullptr;
  if (libqcow_file_initialize(&file, &libraryError) == 1 &&
      libqcow_file_open(file, path.c_str(), LIBQCOW_OPEN_READ, &libraryError) == 1)
    return file;
  error = "cannot open the QCOW image '" + path + "': " + QcowError(libraryError);
  if (file != nullptr) libqcow_file_free(&file, nullptr);
  return nullptr;
}

std::string BackingName(libqcow_file_t* file) {
  std::size_t size = 0;
  // A failed size query or a size of 0 counts as no backing file.
  if (libqcow_file_get_utf8_backing_filename_size(file, &size, nullptr) != 1 || size == 0) return {};
  std::string name(size, '\0');
  if (libqcow_file_get_utf8_backing_filename(file, reinterpret_cast<std::uint8_t*>(name.data()), size, nullptr) != 1)
    return {};
  // The name is cut at the first NUL the library wrote.
  name.resize(name.find('\0'));
  return name;
}

bool OpenBackingFiles(std::vector<libqcow_file_t*>& chain, const std::string& path, std::string& error) {
  std::string childPath = path;
  // Walks down from the top image; each parent found becomes the child whose backing name is read
  // next.
  for (int depth = 0;; ++depth) {
    const std::string stored = BackingName(chain.back());
    if (stored.empty()) return true;
    // This is checked only when another backing name is present, so a chain of exactly 32 backing
    // files still opens.
    if (depth == kMaxBackingFiles) {
      error = "the QCOW image '" + path + "' has more than " + std::to_string(kMaxBackingFiles) + " backing files";
      return false;
    }
    std::string missing;
    // Each name is resolved against childPath, so a relative name is looked for beside the image
    // that stores it, not beside the top image.
    const std::string parentPath = ResolveParentPath(childPath, stored, missing);
    if (parentPath.empty()) {
      error.assign("the backing file '")
          .append(missing)
          .append("' of the QCOW image '")
          .append(childPath)
          .append("' is missing");
      return false;
    }
    libqcow_file_t* parent = OpenOne(parentPath, error);
    if (parent == nullptr) return false;
    libqcow_error_t* libraryError = nullptr;
    // The parent is attached to its child before it is kept, so libqcow reads through the whole
    // chain from the top image.
    if (libqcow_file_set_parent_file(chain.back(), parent, &libraryError) != 1) {
      error.assign("cannot use '")
          .append(parentPath)
          .append("' as the backing file of '")
          .append(childPath)
          .append("': ")
          .append(QcowError(libraryError));
      // The parent is not yet in chain, so it is released here; the caller releases the rest.
      Release(parent);
      return false;
    }
    chain.push_back(parent);
    childPath = parentPath;
  }
}

}  // namespace

std::unique_ptr<ImageSource> OpenQcowSource(const std::string& path, std::string& error) {
  libqcow_file_t* file = OpenOne(path, error);
  if (file == nullptr) return nullptr;
  std::vector<libqcow_file_t*> chain{file};
  std::uint64_t size = 0;
  libqcow_error_t* libraryError = nullptr;
  // The comma expression sets error and yields false inside the one condition, so every failure
  // reaches the same cleanup below.
  const bool ready = OpenBackingFiles(chain, path, error) &&
                     (libqcow_file_get_media_size(file, &size, &libraryError) == 1 ||
                      (error = "cannot read the size of '" + path + "': " + QcowError(libraryError), false));
  // A plain descriptor on the top image, apart from libqcow's handles, serves Descriptor and the
  // cluster map.
  const int fd = ready ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (!ready || fd < 0) {
    // This covers the case where the chain opened but the plain open of the file failed.
    if (ready) error = "cannot read '" + path + "'";
    for (auto& opened : chain) Release(opened);
    return nullptr;
  }
  struct stat info {};
  std::unique_ptr<QcowClusterMap> map;
  // The map is tried only with no backing file; a header it cannot follow leaves map null, and
  // every read then goes through libqcow.
  if (chain.size() == 1 && fstat(fd, &info) == 0)
    map = QcowClusterMap::Read(fd, info.st_size, static_cast<std::int64_t>(size));
  // Damage messages name only the file, without its folders.
  return std::make_unique<QcowSource>(std::move(chain), fd, std::filesystem::path(path).filename().string(),
                                      static_cast<std::int64_t>(size), std::move(map));
}

}  // namespace fse
