// VMware disks (sparse, and flat with their text descriptor naming the extent files) through libvmdk.
#include <fcntl.h>
#include <libvmdk.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "source/image_source.h"
#include "source/library_support.h"

namespace fse {
namespace {

std::string VmdkError(libvmdk_error_t*& error) {
  return TakeLibraryError(error, libvmdk_error_backtrace_sprint, libvmdk_error_free);
}

class VmdkSource final : public ImageSource {
 public:
  VmdkSource(libvmdk_handle_t* handle, int fd, std::string name, std::int64_t size)
      : handle_(handle), fd_(fd), name_(std::move(name)), size_(size) {}
  ~VmdkSource() override {
    libvmdk_handle_close(handle_, nullptr);
    libvmdk_handle_free(&handle_, nullptr);
    close(fd_);
  }

  [[nodiscard]] std::string Kind() const override { return "VMDK"; }
  [[nodiscard]] std::int64_t MediaSize() const override { return size_; }
  [[nodiscard]] int Descriptor() const override { return fd_; }

  std::size_t Read(std::int64_t offset, std::span<std::uint8_t> out, std::vector<SourceDamage>& damage) override {
    if (offset >= size_) return KeepReadPrefix(out, 0);
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(std::ssize(out), size_ - offset));
    libvmdk_error_t* error = nullptr;
    const ssize_t got = libvmdk_handle_read_buffer_at_offset(handle_, out.data(), wanted, offset, &error);
    if (got < 0) {
      damage.push_back({offset, static_cast<std::int64_t>(wanted), "cannot read " + name_ + ": " + VmdkError(error)});
      return KeepReadPrefix(out, 0);
    }
    return KeepReadPrefix(out, static_cast<std::size_t>(got));
  }

 private:
  libvmdk_handle_t* handle_;
  int fd_;
  std::string name_;
  std::int64_t size_;
};

}  // namespace

std::unique_ptr<ImageSource> OpenVmdkSource(const std::string& path, std::string& error) {
  libvmdk_error_t* libraryError = nullptr;
  libvmdk_handle_t* handle = nullptr;
  // The descriptor names its extent files relative to its own folder.
  const std::string folder = std::filesystem::absolute(path).parent_path().string();
  std::uint64_t size = 0;
  std::string step = "open the VMDK descriptor";
  bool ready = libvmdk_handle_initialize(&handle, &libraryError) == 1 &&
               libvmdk_handle_open(handle, path.c_str(), LIBVMDK_OPEN_READ, &libraryError) == 1;
  if (ready) {
    step = "open the extent files named by the VMDK descriptor";
    ready = libvmdk_handle_set_extent_data_files_path(handle, folder.c_str(), folder.size(), &libraryError) == 1 &&
            libvmdk_handle_open_extent_data_files(handle, &libraryError) == 1 &&
            libvmdk_handle_get_media_size(handle, &size, &libraryError) == 1;
  }
  const int fd = ready ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (!ready || fd < 0) {
    error = "cannot " + step + " '" + path + "': " + VmdkError(libraryError);
    if (handle != nullptr) {
      libvmdk_handle_close(handle, nullptr);
      libvmdk_handle_free(&handle, nullptr);
    }
    return nullptr;
  }
  return std::make_unique<VmdkSource>(handle, fd, std::filesystem::path(path).filename().string(),
                                      static_cast<std::int64_t>(size));
}

}  // namespace fse
