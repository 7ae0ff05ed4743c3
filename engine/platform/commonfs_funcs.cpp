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
#include <set>
#include <unordered_map>

#include "platform/debug_log.h"
#include "platform/drive_table.h"
#include "source/image_source.h"

namespace fse {
namespace {

// What each open handle reads through: its source (a device, an image file or a container) and the
// window of the source that holds the volume (a partition of a whole disk starts at an offset and has a
// length of its own). The handle is a descriptor of its own, a duplicate of the source's, so that its
// number is unique and fstat tells what lies behind it.
struct HandleState {
  std::mutex reading;  // the container libraries keep state between reads
  std::unique_ptr<ImageSource> source;
  std::int64_t base = 0;
  std::int64_t length = 0;      // 0: up to the end of the source
  std::int64_t bootSector = 0;  // where the boot sector in use lies in the volume
  DamageSink sink;
  std::set<std::pair<std::int64_t, std::string>> noted;  // each damaged range is noted once per handle
};

class OpenHandles {
 public:
  static OpenHandles& Instance() {
    static OpenHandles handles;
    return handles;
  }
  void Add(RawVolumeHandle handle, std::shared_ptr<HandleState> state) {
    const std::scoped_lock lock(lock_);
    states_[handle] = std::move(state);
  }
  void Remove(RawVolumeHandle handle) {
    const std::scoped_lock lock(lock_);
    states_.erase(handle);
  }
  std::shared_ptr<HandleState> Find(RawVolumeHandle handle) {
    const std::scoped_lock lock(lock_);
    const auto found = states_.find(handle);
    return found == states_.end() ? nullptr : found->second;
  }

 private:
  std::mutex lock_;
  std::unordered_map<RawVolumeHandle, std::shared_ptr<HandleState>> states_;
};

// Tells the handle's owner about damage met in a read, each range once.
void NoteSourceDamage(HandleState& state, const std::vector<SourceDamage>& damage) {
  for (const SourceDamage& found : damage) {
    DebugLog("source: " + found.what);
    if (!state.sink || !state.noted.insert({found.offset, found.what}).second) continue;
    state.sink("image bytes " + std::to_string(found.offset) + "-" + std::to_string(found.offset + found.length - 1),
               found.what);
  }
}

}  // namespace

std::string VolumeDevicePath(char16_t drive) {
  const auto source = DriveTable::Instance().Find(drive);
  return source ? source->path : std::string();
}

int OpenVolumeHandle(RawVolumeHandle& handle, char16_t drive) {
  handle = kInvalidVolumeHandle;
  const auto found = DriveTable::Instance().Find(drive);
  if (!found || found->path.empty()) return kErrorOpenVolume;
  auto state = std::make_shared<HandleState>();
  std::string error;
  state->source = OpenImageSource(found->path, error);
  if (!state->source) {
    DebugLog(error);
    return kErrorOpenVolume;
  }
  // Keep clear of the standard streams: 0 means "not open" to CloseVolumeHandle.
  const int fd = fcntl(state->source->Descriptor(), F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return kErrorOpenVolume;
  state->base = found->offset;
  state->length = found->length;
  state->bootSector = found->bootSectorOffset;
  OpenHandles::Instance().Add(fd, std::move(state));
  handle = fd;
  return kErrorNone;
}

void SetDamageSink(RawVolumeHandle handle, DamageSink sink) {
  if (const auto state = OpenHandles::Instance().Find(handle)) {
    const std::scoped_lock lock(state->reading);
    state->sink = std::move(sink);
  }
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
  const auto state = handle != kInvalidVolumeHandle && handle != 0 ? OpenHandles::Instance().Find(handle) : nullptr;
  if (state && offset >= 0 && !out.empty()) {
    // A partition's reads end at its own end, not at the end of the disk.
    std::span<std::uint8_t> inside = out;
    if (state->length > 0) {
      const std::int64_t left = std::max<std::int64_t>(0, state->length - offset);
      inside = out.first(static_cast<std::size_t>(std::min<std::int64_t>(left, std::ssize(out))));
    }
    if (!inside.empty()) {
      std::vector<SourceDamage> damage;
      const std::scoped_lock lock(state->reading);
      got = state->source->Read(state->base + offset, inside, damage);
      if (!damage.empty()) NoteSourceDamage(*state, damage);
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

bool ReadBootSector(RawVolumeHandle handle, std::vector<std::uint8_t>& sector) {
  // 4096 bytes are whole sectors for every sector size in use; a tiny image may hold less.
  const std::int64_t size = VolumeSizeBytes(handle);
  const std::size_t want = size > 0 ? static_cast<std::size_t>(std::min<std::int64_t>(size, 4096)) : 4096;
  sector.assign(std::max<std::size_t>(want, 512), 0);
  return ReadVolumeBytes(handle, BootSectorOffset(handle), sector) >= 512;
}

std::int64_t BootSectorOffset(RawVolumeHandle handle) {
  const auto state = handle > 0 ? OpenHandles::Instance().Find(handle) : nullptr;
  return state ? state->bootSector : 0;
}

std::int64_t VolumeSizeBytes(RawVolumeHandle handle) {
  const auto state = handle > 0 ? OpenHandles::Instance().Find(handle) : nullptr;
  if (!state) return 0;
  return state->length > 0 ? state->length : std::max<std::int64_t>(state->source->MediaSize() - state->base, 0);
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
