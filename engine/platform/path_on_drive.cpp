#include "platform/path_on_drive.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace fse {
namespace {

namespace fs = std::filesystem;

// The nearest folder of the path that exists.
std::optional<fs::path> ExistingAncestor(const std::string& path) {
  std::error_code ec;
  fs::path current = fs::absolute(path, ec).lexically_normal();
  if (ec) return std::nullopt;
  while (!fs::exists(current, ec)) {
    if (!current.has_relative_path()) return std::nullopt;
    current = current.parent_path();
  }
  return current;
}

std::optional<struct stat> StatOf(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

std::string ReadLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// "7:0" -> the device number.
std::optional<dev_t> ParseDevno(const std::string& text) {
  unsigned major = 0;
  unsigned minor = 0;
  char colon = 0;
  std::istringstream in(text);
  if (!(in >> major >> colon >> minor) || colon != ':') return std::nullopt;
  return makedev(major, minor);
}

// Loop devices whose backing file is the image.
std::set<dev_t> LoopDevicesOf(const struct stat& image) {
  std::set<dev_t> devices;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/sys/block", ec)) {
    const std::string backing = ReadLine(entry.path() / "loop" / "backing_file");
    if (backing.empty()) continue;
    const auto info = StatOf(backing);
    if (!info || info->st_dev != image.st_dev || info->st_ino != image.st_ino) continue;
    if (const auto devno = ParseDevno(ReadLine(entry.path() / "dev"))) devices.insert(*devno);
  }
  return devices;
}

// The partitions the kernel made of a disk device (loop0p1 of loop0): they read the same bytes.
void AddKernelPartitions(std::set<dev_t>& devices) {
  for (const dev_t disk : std::set<dev_t>(devices)) {
    std::error_code ec;
    const fs::path folder = "/sys/dev/block/" + std::to_string(major(disk)) + ":" + std::to_string(minor(disk));
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (!fs::exists(entry.path() / "partition", ec)) continue;
      if (const auto devno = ParseDevno(ReadLine(entry.path() / "dev"))) devices.insert(*devno);
    }
  }
}

// The block devices that carry the drive's volume.
std::set<dev_t> DevicesOfDrive(const DriveSource& drive) {
  const auto info = StatOf(drive.path);
  if (!info) return {};
  std::set<dev_t> devices;
  if (S_ISBLK(info->st_mode)) devices = {info->st_rdev};
  if (S_ISREG(info->st_mode)) devices = LoopDevicesOf(*info);
  // A volume read through the disk's partition table is also reachable through the kernel's partitions.
  if (drive.offset > 0) AddKernelPartitions(devices);
  return devices;
}

// The sources of the mounts whose file system has that device number (FUSE mounts get a device
// number of their own; their source names the block device they read).
std::vector<std::string> MountSourcesOf(dev_t device) {
  std::vector<std::string> sources;
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, devno;
    fields >> id >> parent >> devno;
    const auto number = ParseDevno(devno);
    const std::size_t separator = line.find(" - ");
    if (!number || *number != device || separator == std::string::npos) continue;
    std::istringstream tail(line.substr(separator + 3));
    std::string fsType, source;
    tail >> fsType >> source;
    sources.push_back(source);
  }
  return sources;
}

}  // namespace

bool IsPathOnDriveSource(const std::string& path, const DriveSource& drive) {
  // A folder whose place cannot be made out may well be on the drive: callers warn rather than risk it.
  const auto folder = ExistingAncestor(path);
  if (!folder) return true;
  const auto info = StatOf(*folder);
  if (!info) return true;
  const std::set<dev_t> devices = DevicesOfDrive(drive);
  if (devices.contains(info->st_dev)) return true;
  for (const std::string& source : MountSourcesOf(info->st_dev)) {
    const auto sourceInfo = StatOf(source);
    if (sourceInfo && S_ISBLK(sourceInfo->st_mode) && devices.contains(sourceInfo->st_rdev)) return true;
  }
  return false;
}

}  // namespace fse
