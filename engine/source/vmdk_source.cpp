// VMware disks (sparse, and flat with their text descriptor naming the extent files) through libvmdk,
// snapshots with the disks they were taken of.
#include <fcntl.h>
#include <libvmdk.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "source/image_source.h"
#include "source/library_support.h"

namespace fse {
namespace {

constexpr int kMaxParents = 32;                  // a chain that long is a loop or damage, not a real disk
constexpr std::uint32_t kNoParent = 0xFFFFFFFF;  // the parent content identifier of a disk of its own

std::string VmdkError(libvmdk_error_t*& error) {
  return TakeLibraryError(error, libvmdk_error_backtrace_sprint, libvmdk_error_free);
}

void Release(libvmdk_handle_t*& handle) {
  libvmdk_handle_close(handle, nullptr);
  libvmdk_handle_free(&handle, nullptr);
}

class VmdkSource final : public ImageSource {
 public:
  VmdkSource(std::vector<libvmdk_handle_t*> chain, int fd, std::string name, std::int64_t size)
      : chain_(std::move(chain)), fd_(fd), name_(std::move(name)), size_(size) {}
  ~VmdkSource() override {
    for (auto& handle : chain_) Release(handle);  // the snapshot first: it refers to its parent
    close(fd_);
  }

  [[nodiscard]] std::string Kind() const override { return "VMDK"; }
  [[nodiscard]] std::int64_t MediaSize() const override { return size_; }
  [[nodiscard]] int Descriptor() const override { return fd_; }

  std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& damage) override {
    if (offset >= size_) return KeepReadPrefix(out, 0);
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(std::ssize(out), size_ - offset));
    libvmdk_error_t* error = nullptr;
    const ssize_t got = libvmdk_handle_read_buffer_at_offset(chain_.front(), out.data(), wanted, offset, &error);
    if (got < 0) {
      damage.push_back({offset, static_cast<std::int64_t>(wanted), "cannot read " + name_ + ": " + VmdkError(error)});
      return KeepReadPrefix(out, 0);
    }
    return KeepReadPrefix(out, static_cast<std::size_t>(got));
  }

 private:
  std::vector<libvmdk_handle_t*> chain_;
  int fd_;
  std::string name_;
  std::int64_t size_;
};

// Opens the descriptor at path and the extent files it names (relative to its own folder).
libvmdk_handle_t* OpenOne(const std::string& path, std::string& error) {
  libvmdk_error_t* libraryError = nullptr;
  libvmdk_handle_t* handle = nullptr;
  const std::string folder = std::filesystem::absolute(path).parent_path().string();
  if (libvmdk_handle_initialize(&handle, &libraryError) != 1 ||
      libvmdk_handle_open(handle, path.c_str(), LIBVMDK_OPEN_READ, &libraryError) != 1) {
    error = "cannot open the VMDK descriptor '" + path + "': " + VmdkError(libraryError);
    if (handle != nullptr) libvmdk_handle_free(&handle, nullptr);
    return nullptr;
  }
  if (libvmdk_handle_set_extent_data_files_path(handle, folder.c_str(), folder.size(), &libraryError) != 1 ||
      libvmdk_handle_open_extent_data_files(handle, &libraryError) != 1) {
    error = "cannot open the extent files named by the VMDK descriptor '" + path + "': " + VmdkError(libraryError);
    Release(handle);
    return nullptr;
  }
  return handle;
}

// The stored name of a snapshot's parent into name (empty for a disk of its own); false when the disk
// is a snapshot that does not name its parent: read alone, it would show zeros where the parent holds
// data.
bool ParentName(libvmdk_handle_t* handle, std::string& name) {
  name.clear();
  std::uint32_t parent = kNoParent;
  if (libvmdk_handle_get_parent_content_identifier(handle, &parent, nullptr) != 1 || parent == kNoParent) return true;
  std::size_t size = 0;
  if (libvmdk_handle_get_utf8_parent_filename_size(handle, &size, nullptr) != 1 || size == 0) return false;
  name.assign(size, '\0');
  if (libvmdk_handle_get_utf8_parent_filename(handle, reinterpret_cast<std::uint8_t*>(name.data()), size, nullptr) != 1)
    return false;
  name.resize(name.find('\0'));
  return !name.empty();
}

// Opens the parents of chain.back() and links each snapshot to its parent; false with a reason.
bool OpenParents(std::vector<libvmdk_handle_t*>& chain, const std::string& path, std::string& error) {
  std::string childPath = path;
  for (int depth = 0;; ++depth) {
    std::string stored;
    if (!ParentName(chain.back(), stored)) {
      error = "the VMDK snapshot '" + childPath + "' does not say where its parent is";
      return false;
    }
    if (stored.empty()) return true;
    if (depth == kMaxParents) {
      error = "the VMDK snapshot '" + path + "' has more than " + std::to_string(kMaxParents) + " parents";
      return false;
    }
    std::string missing;
    const std::string parentPath = ResolveParentPath(childPath, stored, missing);
    if (parentPath.empty()) {
      error.assign("the parent '")
          .append(missing)
          .append("' of the VMDK snapshot '")
          .append(childPath)
          .append("' is missing");
      return false;
    }
    libvmdk_handle_t* parent = OpenOne(parentPath, error);
    if (parent == nullptr) return false;
    libvmdk_error_t* libraryError = nullptr;
    if (libvmdk_handle_set_parent_handle(chain.back(), parent, &libraryError) != 1) {
      error.assign("'")
          .append(parentPath)
          .append("' is not the parent of '")
          .append(childPath)
          .append("': ")
          .append(VmdkError(libraryError));
      Release(parent);
      return false;
    }
    chain.push_back(parent);
    childPath = parentPath;
  }
}

}  // namespace

std::unique_ptr<ImageSource> OpenVmdkSource(const std::string& path, std::string& error) {
  libvmdk_handle_t* handle = OpenOne(path, error);
  if (handle == nullptr) return nullptr;
  std::vector<libvmdk_handle_t*> chain{handle};
  std::uint64_t size = 0;
  libvmdk_error_t* libraryError = nullptr;
  const bool ready = OpenParents(chain, path, error) &&
                     (libvmdk_handle_get_media_size(handle, &size, &libraryError) == 1 ||
                      (error = "cannot read the size of '" + path + "': " + VmdkError(libraryError), false));
  // A monolithic sparse disk of its own is read through its grain tables; libvmdk has checked it.
  int diskType = 0;
  if (ready && chain.size() == 1 && libvmdk_handle_get_disk_type(handle, &diskType, nullptr) == 1 &&
      diskType == LIBVMDK_DISK_TYPE_MONOLITHIC_SPARSE) {
    if (auto direct = OpenVmdkSparseSource(path, static_cast<std::int64_t>(size))) {
      Release(handle);
      return direct;
    }
  }
  const int fd = ready ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (!ready || fd < 0) {
    if (ready) error = "cannot read '" + path + "'";
    for (auto& opened : chain) Release(opened);
    return nullptr;
  }
  return std::make_unique<VmdkSource>(std::move(chain), fd, std::filesystem::path(path).filename().string(),
                                      static_cast<std::int64_t>(size));
}

}  // namespace fse
