// QEMU copy-on-write disks (QCOW2, also QCOW1) through libqcow, with their backing files.
#include <fcntl.h>
#include <libqcow.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "source/image_source.h"
#include "source/library_support.h"

namespace fse {
namespace {

constexpr int kMaxBackingFiles = 32;  // a chain that long is a loop or damage, not a real disk

std::string QcowError(libqcow_error_t*& error) {
  return TakeLibraryError(error, libqcow_error_backtrace_sprint, libqcow_error_free);
}

void Release(libqcow_file_t*& file) {
  libqcow_file_close(file, nullptr);
  libqcow_file_free(&file, nullptr);
}

class QcowSource final : public ImageSource {
 public:
  QcowSource(std::vector<libqcow_file_t*> chain, int fd, std::string name, std::int64_t size)
      : chain_(std::move(chain)), fd_(fd), name_(std::move(name)), size_(size) {}
  ~QcowSource() override {
    for (auto& file : chain_) Release(file);
    close(fd_);
  }

  [[nodiscard]] std::string Kind() const override { return "QCOW2"; }
  [[nodiscard]] std::int64_t MediaSize() const override { return size_; }
  [[nodiscard]] int Descriptor() const override { return fd_; }

  std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& damage) override {
    if (offset >= size_) return KeepReadPrefix(out, 0);
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(std::ssize(out), size_ - offset));
    libqcow_error_t* error = nullptr;
    const ssize_t got = libqcow_file_read_buffer_at_offset(chain_.front(), out.data(), wanted, offset, &error);
    if (got < 0) {
      damage.push_back({offset, static_cast<std::int64_t>(wanted), "cannot read " + name_ + ": " + QcowError(error)});
      return KeepReadPrefix(out, 0);
    }
    return KeepReadPrefix(out, static_cast<std::size_t>(got));
  }

 private:
  std::vector<libqcow_file_t*> chain_;
  int fd_;
  std::string name_;
  std::int64_t size_;
};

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
  if (libqcow_file_get_utf8_backing_filename_size(file, &size, nullptr) != 1 || size == 0) return {};
  std::string name(size, '\0');
  if (libqcow_file_get_utf8_backing_filename(file, reinterpret_cast<std::uint8_t*>(name.data()), size, nullptr) != 1)
    return {};
  name.resize(name.find('\0'));
  return name;
}

bool OpenBackingFiles(std::vector<libqcow_file_t*>& chain, const std::string& path, std::string& error) {
  std::string childPath = path;
  for (int depth = 0;; ++depth) {
    const std::string stored = BackingName(chain.back());
    if (stored.empty()) return true;
    if (depth == kMaxBackingFiles) {
      error = "the QCOW image '" + path + "' has more than " + std::to_string(kMaxBackingFiles) + " backing files";
      return false;
    }
    std::string missing;
    const std::string parentPath = ResolveParentPath(childPath, stored, missing);
    if (parentPath.empty()) {
      error = "the backing file '" + missing + "' of the QCOW image '" + childPath + "' is missing";
      return false;
    }
    libqcow_file_t* parent = OpenOne(parentPath, error);
    if (parent == nullptr) return false;
    libqcow_error_t* libraryError = nullptr;
    if (libqcow_file_set_parent_file(chain.back(), parent, &libraryError) != 1) {
      error = "cannot use '" + parentPath + "' as the backing file of '" + childPath + "': " + QcowError(libraryError);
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
  const bool ready = OpenBackingFiles(chain, path, error) &&
                     (libqcow_file_get_media_size(file, &size, &libraryError) == 1 ||
                      (error = "cannot read the size of '" + path + "': " + QcowError(libraryError), false));
  const int fd = ready ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (!ready || fd < 0) {
    if (ready) error = "cannot read '" + path + "'";
    for (auto& opened : chain) Release(opened);
    return nullptr;
  }
  return std::make_unique<QcowSource>(std::move(chain), fd, std::filesystem::path(path).filename().string(),
                                      static_cast<std::int64_t>(size));
}

}  // namespace fse
