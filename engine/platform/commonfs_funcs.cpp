#include "platform/commonfs_funcs.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/debug_log.h"
#include "platform/drive_table.h"

namespace fse {
namespace {

constexpr std::size_t kDirectAlignment = 4096;

struct AlignedFree {
  void operator()(std::uint8_t* p) const { std::free(p); }  // NOLINT: pairs with aligned_alloc
};
using AlignedBuffer = std::unique_ptr<std::uint8_t[], AlignedFree>;

AlignedBuffer AllocateAligned(std::size_t bytes) {
  const std::size_t rounded = (bytes + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
  return AlignedBuffer(static_cast<std::uint8_t*>(std::aligned_alloc(kDirectAlignment, rounded)));
}

// What each open handle needs to read: the alignment of unbuffered reading (0 for buffered; asking the
// kernel on every read cost two system calls per file saved) and the window of the file that holds the
// volume (a partition of a whole-disk image starts at an offset and has a length of its own).
struct HandleWindow {
  std::int64_t alignment = 0;
  std::int64_t base = 0;
  std::int64_t length = 0;  // 0: up to the end of the file
};

class OpenHandles {
 public:
  static OpenHandles& Instance() {
    static OpenHandles handles;
    return handles;
  }
  void Add(RawVolumeHandle handle, const HandleWindow& window) {
    const std::scoped_lock lock(lock_);
    windows_[handle] = window;
  }
  void Remove(RawVolumeHandle handle) {
    const std::scoped_lock lock(lock_);
    windows_.erase(handle);
  }
  void StopDirect(RawVolumeHandle handle) {
    const std::scoped_lock lock(lock_);
    if (const auto found = windows_.find(handle); found != windows_.end()) found->second.alignment = 0;
  }
  HandleWindow Window(RawVolumeHandle handle) {
    const std::scoped_lock lock(lock_);
    const auto found = windows_.find(handle);
    return found == windows_.end() ? HandleWindow{} : found->second;
  }

 private:
  std::mutex lock_;
  std::unordered_map<RawVolumeHandle, HandleWindow> windows_;
};

// pread until everything arrived, the end of the volume, or an error.
std::size_t PreadFully(int fd, std::uint8_t* out, std::size_t bytes, std::int64_t offset) {
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t got =
        pread(fd, out + done, bytes - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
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

// Unbuffered reads need aligned offsets, lengths and memory: read the covering aligned range into an
// aligned bounce buffer. When the kernel refuses anyway, the handle falls back to buffered reading.
std::size_t ReadDirect(RawVolumeHandle handle, std::int64_t alignment, std::int64_t offset,
                       std::span<std::uint8_t> out) {
  const bool aligned = reinterpret_cast<std::uintptr_t>(out.data()) % kDirectAlignment == 0 &&
                       offset % alignment == 0 && static_cast<std::int64_t>(out.size()) % alignment == 0;
  if (aligned) {
    const std::size_t got = PreadFully(handle, out.data(), out.size(), offset);
    if (got == out.size() || errno != EINVAL) return got;
  } else {
    const std::int64_t start = offset / alignment * alignment;
    const std::int64_t end = (offset + static_cast<std::int64_t>(out.size()) + alignment - 1) / alignment * alignment;
    const auto length = static_cast<std::size_t>(end - start);
    AlignedBuffer bounce = AllocateAligned(length);
    if (bounce) {
      const std::size_t got = PreadFully(handle, bounce.get(), length, start);
      const auto skip = static_cast<std::size_t>(offset - start);
      if (got > skip) {
        const std::size_t useful = std::min(out.size(), got - skip);
        std::memcpy(out.data(), bounce.get() + skip, useful);
        if (useful == out.size() || errno != EINVAL) return useful;
      } else if (errno != EINVAL) {
        return 0;
      }
    }
  }
  DebugLog("unbuffered read refused, switching this handle to buffered reading");
  fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_DIRECT);
  OpenHandles::Instance().StopDirect(handle);
  return PreadFully(handle, out.data(), out.size(), offset);
}

}  // namespace

std::string VolumeDevicePath(char16_t drive) {
  const auto source = DriveTable::Instance().Find(drive);
  return source ? source->path : std::string();
}

int OpenVolumeHandle(RawVolumeHandle& handle, char16_t drive) {
  handle = kInvalidVolumeHandle;
  const auto source = DriveTable::Instance().Find(drive);
  if (!source || source->path.empty()) return kErrorOpenVolume;
  const std::string& path = source->path;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return kErrorOpenVolume;
  // The page cache of an image file is coherent with the file, so unbuffered reading would only cost
  // time there; for devices it keeps us below any caching of the mounted file system.
  const int flags = O_RDONLY | O_CLOEXEC | (S_ISBLK(info.st_mode) ? O_DIRECT : 0);
  int fd = open(path.c_str(), flags);
  if (fd < 0 && (flags & O_DIRECT) != 0 && errno == EINVAL) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    DebugLog("cannot open " + path + ": " + std::strerror(errno));
    return kErrorOpenVolume;
  }
  // Keep clear of the standard streams: 0 means "not open" to CloseVolumeHandle.
  if (fd < 3) {
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    if (moved < 0) return kErrorOpenVolume;
    fd = moved;
  }
  if (!S_ISBLK(info.st_mode)) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  HandleWindow window{0, source->offset, source->length};
  if ((fcntl(fd, F_GETFL) & O_DIRECT) != 0) window.alignment = std::max<std::int64_t>(VolumeLogicalSectorSize(fd), 512);
  OpenHandles::Instance().Add(fd, window);
  handle = fd;
  return kErrorNone;
}

int CloseVolumeHandle(RawVolumeHandle& handle) {
  if (handle == 0 || handle == kInvalidVolumeHandle) {
    handle = kInvalidVolumeHandle;
    return kErrorInvalidHandle;
  }
  OpenHandles::Instance().Remove(handle);
  close(handle);
  handle = kInvalidVolumeHandle;
  return kErrorNone;
}

std::size_t ReadVolumeBytes(RawVolumeHandle handle, std::int64_t offset, std::span<std::uint8_t> out) {
  std::size_t got = 0;
  if (handle != kInvalidVolumeHandle && handle != 0 && offset >= 0 && !out.empty()) {
    const HandleWindow window = OpenHandles::Instance().Window(handle);
    // A partition's reads end at its own end, not at the end of the disk.
    std::span<std::uint8_t> inside = out;
    if (window.length > 0) {
      const std::int64_t left = std::max<std::int64_t>(0, window.length - offset);
      inside = out.first(static_cast<std::size_t>(std::min<std::int64_t>(left, std::ssize(out))));
    }
    const std::int64_t at = window.base + offset;
    if (!inside.empty()) {
      got = window.alignment > 0 ? ReadDirect(handle, window.alignment, at, inside)
                                 : PreadFully(handle, inside.data(), inside.size(), at);
    }
  }
  if (got < out.size()) std::memset(out.data() + got, 0, out.size() - got);
  return got;
}

bool ReadSectors(RawVolumeHandle handle, std::uint16_t count, std::uint32_t bytesPerSector, std::int64_t firstSector,
                 void* buffer) {
  if (handle == kInvalidVolumeHandle) return false;
  const std::uint64_t bytes = static_cast<std::uint64_t>(count) * bytesPerSector;
  if (bytes == 0) return true;
  if (firstSector < 0 || buffer == nullptr) return false;
  std::span<std::uint8_t> out(static_cast<std::uint8_t*>(buffer), bytes);
  return ReadVolumeBytes(handle, firstSector * static_cast<std::int64_t>(bytesPerSector), out) == bytes;
}

bool ReadDriveSectors(char16_t drive, std::uint16_t count, std::uint32_t bytesPerSector, std::int64_t firstSector,
                      void* buffer) {
  RawVolumeHandle handle = kInvalidVolumeHandle;
  if (OpenVolumeHandle(handle, drive) != kErrorNone) return false;
  const bool ok = ReadSectors(handle, count, bytesPerSector, firstSector, buffer);
  CloseVolumeHandle(handle);
  return ok;
}

std::int64_t VolumeSizeBytes(RawVolumeHandle handle) {
  struct stat info {};
  if (handle < 0 || fstat(handle, &info) != 0) return 0;
  if (const std::int64_t length = OpenHandles::Instance().Window(handle).length; length > 0) return length;
  if (S_ISBLK(info.st_mode)) {
    std::uint64_t bytes = 0;
    return ioctl(handle, BLKGETSIZE64, &bytes) == 0 ? static_cast<std::int64_t>(bytes) : 0;
  }
  return info.st_size;
}

std::uint32_t VolumeLogicalSectorSize(RawVolumeHandle handle) {
  struct stat info {};
  if (handle < 0 || fstat(handle, &info) != 0 || !S_ISBLK(info.st_mode)) return 512;
  int size = 0;
  return ioctl(handle, BLKSSZGET, &size) == 0 && size > 0 ? static_cast<std::uint32_t>(size) : 512;
}

void GetDeviceNumber(RawVolumeHandle handle, int& deviceType, int& deviceNumber, int& partitionNumber) {
  deviceType = deviceNumber = partitionNumber = -1;
  struct stat info {};
  if (handle < 0 || fstat(handle, &info) != 0 || !S_ISBLK(info.st_mode)) return;
  const std::string devno = std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev));
  for (const auto& source : DriveTable::Instance().List()) {
    struct stat other {};
    if (!source.isImage && stat(source.path.c_str(), &other) == 0 && other.st_rdev == info.st_rdev) {
      deviceType = source.deviceType;
      deviceNumber = source.deviceNumber;
      partitionNumber = source.partitionNumber;
      return;
    }
  }
  // A device the table does not list: ask sysfs directly.
  std::ifstream partition("/sys/dev/block/" + devno + "/partition");
  deviceType = 7;
  if (!(partition >> partitionNumber)) partitionNumber = 0;
}

bool IsFATVolume(char16_t drive) {
  const auto source = DriveTable::Instance().Find(drive);
  if (!source) return false;
  const std::string name = FileSystemName(*source);
  return name == "FAT" || name == "FAT32";
}

bool IsNTFSVolume(char16_t drive) {
  const auto source = DriveTable::Instance().Find(drive);
  return source && FileSystemName(*source) == "NTFS";
}

bool IsExfatVolume(char16_t drive) {
  const auto source = DriveTable::Instance().Find(drive);
  return source && FileSystemName(*source) == "exFAT";
}

}  // namespace fse
