// Virtual hard disks (VHD and VHDX: fixed, dynamic, and differencing with their parents) through libvhdi.
#include <fcntl.h>
#include <libvhdi.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "source/image_source.h"
#include "source/library_support.h"

namespace fse {
namespace {

constexpr int kMaxParents = 32;  // a chain that long is a loop or damage, not a real disk

std::string VhdiError(libvhdi_error_t*& error) {
  return TakeLibraryError(error, libvhdi_error_backtrace_sprint, libvhdi_error_free);
}

void Release(libvhdi_file_t*& file) {
  libvhdi_file_close(file, nullptr);
  libvhdi_file_free(&file, nullptr);
}

class VhdiSource final : public ImageSource {
 public:
  VhdiSource(std::vector<libvhdi_file_t*> chain, int fd, std::string name, std::string kind, std::int64_t size)
      : chain_(std::move(chain)), fd_(fd), name_(std::move(name)), kind_(std::move(kind)), size_(size) {}
  ~VhdiSource() override {
    for (auto& file : chain_) Release(file);  // the child first: it refers to its parent
    close(fd_);
  }

  [[nodiscard]] std::string Kind() const override { return kind_; }
  [[nodiscard]] std::int64_t MediaSize() const override { return size_; }
  [[nodiscard]] int Descriptor() const override { return fd_; }

  std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& damage) override {
    if (offset >= size_) return KeepReadPrefix(out, 0);
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(std::ssize(out), size_ - offset));
    libvhdi_error_t* error = nullptr;
    const ssize_t got = libvhdi_file_read_buffer_at_offset(chain_.front(), out.data(), wanted, offset, &error);
    if (got < 0) {
      damage.push_back({offset, static_cast<std::int64_t>(wanted), "cannot read " + name_ + ": " + VhdiError(error)});
      return KeepReadPrefix(out, 0);
    }
    return KeepReadPrefix(out, static_cast<std::size_t>(got));
  }

 private:
  std::vector<libvhdi_file_t*> chain_;
  int fd_;
  std::string name_;
  std::string kind_;
  std::int64_t size_;
};

libvhdi_file_t* OpenOne(const std::string& path, std::string& error) {
  libvhdi_error_t* libraryError = nullptr;
  libvhdi_file_t* file = nullptr;
  if (libvhdi_file_initialize(&file, &libraryError) == 1 &&
      libvhdi_file_open(file, path.c_str(), LIBVHDI_OPEN_READ, &libraryError) == 1)
    return file;
  error = "cannot open the virtual disk '" + path + "': " + VhdiError(libraryError);
  if (file != nullptr) libvhdi_file_free(&file, nullptr);
  return nullptr;
}

// The stored name of a differencing disk's parent into name (empty for other disks); false when the
// disk is a differencing one whose parent's name cannot be read: read alone, it would show zeros where
// the parent holds data.
bool ParentName(libvhdi_file_t* file, std::string& name) {
  name.clear();
  std::uint32_t diskType = 0;
  if (libvhdi_file_get_disk_type(file, &diskType, nullptr) != 1 || diskType != LIBVHDI_DISK_TYPE_DIFFERENTIAL)
    return true;
  std::size_t size = 0;
  if (libvhdi_file_get_utf8_parent_filename_size(file, &size, nullptr) != 1 || size == 0) return false;
  name.assign(size, '\0');
  if (libvhdi_file_get_utf8_parent_filename(file, reinterpret_cast<std::uint8_t*>(name.data()), size, nullptr) != 1)
    return false;
  name.resize(name.find('\0'));
  return !name.empty();
}

// Opens the parents of chain.back() and links each child to its parent; false with a reason.
bool OpenParents(std::vector<libvhdi_file_t*>& chain, const std::string& path, std::string& error) {
  std::string childPath = path;
  for (int depth = 0;; ++depth) {
    std::string stored;
    if (!ParentName(chain.back(), stored)) {
      error = "the differencing disk '" + childPath + "' does not say where its parent is";
      return false;
    }
    if (stored.empty()) return true;
    if (depth == kMaxParents) {
      error = "the differencing disk '" + path + "' has more than " + std::to_string(kMaxParents) + " parents";
      return false;
    }
    std::string missing;
    const std::string parentPath = ResolveParentPath(childPath, stored, missing);
    if (parentPath.empty()) {
      error.assign("the parent '")
          .append(missing)
          .append("' of the differencing disk '")
          .append(childPath)
          .append("' is missing");
      return false;
    }
    libvhdi_file_t* parent = OpenOne(parentPath, error);
    if (parent == nullptr) return false;
    libvhdi_error_t* libraryError = nullptr;
    if (libvhdi_file_set_parent_file(chain.back(), parent, &libraryError) != 1) {
      error.assign("'")
          .append(parentPath)
          .append("' is not the parent of '")
          .append(childPath)
          .append("': ")
          .append(VhdiError(libraryError));
      Release(parent);
      return false;
    }
    chain.push_back(parent);
    childPath = parentPath;
  }
}

}  // namespace

std::unique_ptr<ImageSource> OpenVhdiSource(const std::string& path, std::string& error) {
  libvhdi_file_t* file = OpenOne(path, error);
  if (file == nullptr) return nullptr;
  std::vector<libvhdi_file_t*> chain{file};
  std::uint64_t size = 0;
  int fileType = 0;
  libvhdi_error_t* libraryError = nullptr;
  const bool ready = OpenParents(chain, path, error) &&
                     (libvhdi_file_get_media_size(file, &size, &libraryError) == 1 ||
                      (error = "cannot read the size of '" + path + "': " + VhdiError(libraryError), false));
  libvhdi_file_get_file_type(file, &fileType, nullptr);
  // A fixed or dynamic VHD that stands alone is read through its block table; libvhdi has checked it.
  if (ready && chain.size() == 1 && fileType == LIBVHDI_FILE_TYPE_VHD) {
    if (auto direct = OpenVhdBlockSource(path, static_cast<std::int64_t>(size))) {
      Release(file);
      return direct;
    }
  }
  const int fd = ready ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (!ready || fd < 0) {
    if (ready) error = "cannot read '" + path + "'";
    for (auto& opened : chain) Release(opened);
    return nullptr;
  }
  return std::make_unique<VhdiSource>(std::move(chain), fd, std::filesystem::path(path).filename().string(),
                                      fileType == LIBVHDI_FILE_TYPE_VHDX ? "VHDX" : "VHD",
                                      static_cast<std::int64_t>(size));
}

}  // namespace fse
