/*
 * Builds and keeps the table that maps drive letters to volumes: block devices found in sysfs, and
 * images or devices added by path, each probed for its file system. ProbeFileSystem asks blkid
 * first and falls back to the engine's own boot-sector tests. It then moves to a boot-sector copy
 * when the first sector is damaged. Disks without a file system of their own are split into
 * volumes by their partition table; added images are also searched, in space no partition
 * explains, for lost volumes. DriveTable hands out letters C to Z, keeps its list under a mutex
 * and scans devices lazily on first use.
 */
#include "platform/drive_table.h"

#include <blkid/blkid.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "boot/exfat_boot_region.h"
#include "boot/fat_boot_sector.h"
#include "boot/ntfs_boot_sector.h"
#include "fsengine/le_reader.h"
#include "platform/backup_boot_sector.h"
#include "platform/lost_volumes.h"
#include "source/image_source.h"
#include "source/probe_view.h"

namespace fse {
namespace {

namespace fs = std::filesystem;

// Gives an empty string when the file cannot be read.
std::string ReadSysfsLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// major:minor -> mount point, from the mount table of this process.
std::map<std::string, std::string> MountPointsByDevice() {
  std::map<std::string, std::string> result;
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, devno, root, mountPoint;
    // Fields three and five of a mountinfo line are the major:minor number and the mount point.
    fields >> id >> parent >> devno >> root >> mountPoint;
    // Mount points escape blanks and backslashes as octal.
    std::string decoded;
    for (std::size_t i = 0; i < mountPoint.size(); ++i) {
      // An escape is a backslash followed by three octal digits, such as \040 for a blank; a
      // backslash with fewer than three characters after it is kept as it is.
      if (mountPoint[i] == '\\' && i + 3 < mountPoint.size()) {
        decoded += static_cast<char>(std::stoi(mountPoint.substr(i + 1, 3), nullptr, 8));
        i += 3;
      } else {
        decoded += mountPoint[i];
      }
    }
    // When a device is mounted in several places, the first line wins.
    if (!result.contains(devno)) result[devno] = decoded;
  }
  return result;
}

// Our own boot-sector test of the volume's first sector, for volumes blkid does not name (or names
// ambiguously): the readers' own.
void ProbeBootSector(ByteSpan boot, DriveSource& source) {
  // The tests run NTFS, exFAT, then FAT, so the first signature that matches names the volume;
  // when none matches, source is left unchanged.
  if (HasNtfsSignature(boot)) {
    source.fsType = "ntfs";
  } else if (HasExfatSignature(boot)) {
    source.fsType = "exfat";
  } else if (LooksLikeFatBootSector(boot)) {
    source.fsType = "vfat";
    source.fsVersion = ParseFatBootSector(boot).fat32Layout ? "FAT32" : "FAT16";
  }
}

// The kinds of file system (as blkid names them) that a reader of ours reads.
bool IsReadableFileSystem(const std::string& fsType) {
  return fsType == "ntfs" || fsType == "vfat" || fsType == "exfat";
}

// A volume whose first sector (first, as the probe read it) fails our checks but whose boot sector's copy
// is there: named by the copy, which its reader then takes. A first sector that passes them or holds a
// partition table needs no search, and the source is not opened again for it.
void UseBootSectorCopy(ByteSpan first, DriveSource& source) {
  if (UsableBootSectorKind(first) != BootKind::None || HoldsPartitionTable(first)) return;
  std::string error;
  const auto image = OpenImageSource(source.path, error);
  // A source that fails to open is treated like one without a copy.
  const auto copy = image ? FindBackupBootSector(*image, source.offset, source.length, first) : std::nullopt;
  if (!copy) return;
  source.bootSectorOffset = copy->offset;
  // The label and version came from the damaged first sector, so both are cleared; only FAT gets a
  // version back.
  source.label.clear();
  source.fsVersion.clear();
  switch (copy->kind) {
    case BootKind::Fat:
      source.fsType = "vfat";
      source.fsVersion = "FAT32";  // only FAT32 keeps a copy
      break;
    case BootKind::Ntfs: source.fsType = "ntfs"; break;
    case BootKind::Exfat: source.fsType = "exfat"; break;
    case BootKind::None: break;
  }
}

int DeviceIndex(const std::string& diskName) {
  std::vector<std::string> disks;
  std::error_code ec;
  // The disk's position among the sorted names in /sys/block, or -1 when it is absent or the
  // folder cannot be read; the number depends on which disks exist at the time.
  for (const auto& entry : fs::directory_iterator("/sys/block", ec)) disks.push_back(entry.path().filename());
  std::sort(disks.begin(), disks.end());
  const auto it = std::find(disks.begin(), disks.end(), diskName);
  return it == disks.end() ? -1 : static_cast<int>(it - disks.begin());
}

// Sort key that puts sda2 before sda10.
std::pair<std::string, long> NaturalKey(const std::string& name) {
  // Splits off trailing digits: "sda10" gives ("sda", 10) and "sda" gives ("sda", -1), so a whole
  // disk sorts before its partitions and sda2 before sda10.
  std::size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])) != 0) --digits;
  const long number = digits < name.size() ? std::stol(name.substr(digits)) : -1;
  return {name.substr(0, digits), number};
}

// True when an entry in the disk's sysfs folder starts with the disk's name and has a partition
// file, that is, a partition the kernel made.
bool HasKernelPartitions(const fs::path& sysfsPath, const std::string& name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(sysfsPath, ec)) {
    if (entry.path().filename().string().starts_with(name) && fs::exists(entry.path() / "partition")) return true;
  }
  return false;
}

std::vector<DriveSource> DiscoverBlockDevices() {
  std::vector<std::pair<std::string, fs::path>> devices;  // name, sysfs folder
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/sys/class/block", ec)) {
    // canonical resolves the class link to the device folder; for a partition, that folder's
    // parent is its disk.
    devices.emplace_back(entry.path().filename(), fs::canonical(entry.path(), ec));
  }
  std::sort(devices.begin(), devices.end(),
            [](const auto& a, const auto& b) { return NaturalKey(a.first) < NaturalKey(b.first); });
  const auto mounts = MountPointsByDevice();

  std::vector<DriveSource> found;
  for (const auto& [name, sysfsPath] : devices) {
    const std::string sizeText = ReadSysfsLine(sysfsPath / "size");
    // Skips devices whose size is missing or 0, and ram and zram devices.
    if (sizeText.empty() || sizeText == "0" || name.starts_with("ram") || name.starts_with("zram")) continue;
    DriveSource source;
    source.path = "/dev/" + name;
    ProbeFileSystem(source);
    const bool isPartition = fs::exists(sysfsPath / "partition");
    // A disk whose partitions the kernel does not show (a loop device without partition scanning)
    // is read through its partition table.
    const bool tableOnly = source.fsType.empty() && !isPartition && !HasKernelPartitions(sysfsPath, name);
    // Whole disks whose partitions the kernel shows, and partitions with no named type, are
    // dropped here; any entry with a named type is kept, even one no reader handles.
    if (source.fsType.empty() && !tableOnly) continue;

    const fs::path diskPath = isPartition ? sysfsPath.parent_path() : sysfsPath;
    const std::string diskName = diskPath.filename();
    // The sysfs size counts 512-byte units whatever the logical sector size.
    source.sizeBytes = std::stoll(sizeText) * 512;
    source.partitionNumber = isPartition ? std::stoi(ReadSysfsLine(sysfsPath / "partition")) : 0;
    source.deviceNumber = DeviceIndex(diskName);
    const std::string blockSize = ReadSysfsLine(diskPath / "queue" / "logical_block_size");
    source.logicalSectorSize = blockSize.empty() ? 512 : static_cast<std::uint32_t>(std::stoul(blockSize));
    const std::string devno = ReadSysfsLine(sysfsPath / "dev");
    if (const auto mount = mounts.find(devno); mount != mounts.end()) source.mountPoint = mount->second;
    const bool optical = diskName.starts_with("sr");
    const bool removable =
        ReadSysfsLine(diskPath / "removable") == "1" || sysfsPath.string().find("/usb") != std::string::npos;
    source.kind = optical ? DriveKind::Optical : removable ? DriveKind::Removable : DriveKind::Fixed;
    // 2 for optical and 7 for the rest, the same 7 GetDeviceNumber gives devices the table does
    // not list.
    source.deviceType = optical ? 2 : 7;
    std::string model = ReadSysfsLine(diskPath / "device" / "model");
    while (!model.empty() && model.back() == ' ') model.pop_back();
    source.description = model.empty() ? source.path : model;
    if (tableOnly) {
      // The disk itself is not listed; only the partitions a reader handles are.
      for (auto& volume : PartitionVolumes(source, ReadPartitionTable(source))) found.push_back(std::move(volume));
    } else {
      found.push_back(std::move(source));
    }
  }
  return found;
}

// 1048576 as "1,048,576".
std::string GroupedNumber(std::int64_t value) {
  // Commas are inserted from the right: for 1234567 they go at 4 and then at 1, giving 1,234,567;
  // an insert leaves the earlier positions unchanged.
  std::string digits = std::to_string(value);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

}  // namespace

// A vfat without the FAT32 version is shown as FAT; unknown types pass through unchanged.
std::string FileSystemName(const DriveSource& source) {
  if (source.fsType == "ntfs") return "NTFS";
  if (source.fsType == "vfat") return source.fsVersion == "FAT32" ? "FAT32" : "FAT";
  if (source.fsType == "exfat") return "exFAT";
  return source.fsType;
}

void ProbeFileSystem(DriveSource& source) {
  // Everything an earlier probe set is cleared, so a copy of a drive can be probed for a new
  // window.
  source.fsType.clear();
  source.fsVersion.clear();
  source.label.clear();
  source.bootSectorOffset = 0;
  const int fd = OpenProbeDescriptor(source.path, source.offset, source.length);
  blkid_probe probe = fd < 0 ? nullptr : blkid_new_probe();
  // blkid is given the window's offset and length, and a length of 0 means up to the end.
  if (probe != nullptr && blkid_probe_set_device(probe, fd, source.offset, source.length) == 0) {
    blkid_probe_enable_superblocks(probe, 1);
    blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_TYPE | BLKID_SUBLKS_LABEL | BLKID_SUBLKS_VERSION);
    // safeprobe gives no result when it finds nothing or conflicting signatures, which leaves the
    // type empty for the boot-sector test below.
    if (blkid_do_safeprobe(probe) == 0) {
      const char* value = nullptr;
      if (blkid_probe_lookup_value(probe, "TYPE", &value, nullptr) == 0) source.fsType = value;
      if (blkid_probe_lookup_value(probe, "VERSION", &value, nullptr) == 0) source.fsVersion = value;
      if (blkid_probe_lookup_value(probe, "LABEL", &value, nullptr) == 0) source.label = value;
    }
  }
  if (probe != nullptr) blkid_free_probe(probe);
  // The volume's first sector, read once for our own test and the search for its copy; a window shorter
  // than a sector has none.
  std::array<std::uint8_t, 512> first{};
  // A window shorter than 512 bytes or a short read leaves haveFirst false, and then neither
  // fallback runs.
  const bool haveFirst = fd >= 0 && (source.length == 0 || source.length >= std::ssize(first)) &&
                         pread(fd, first.data(), first.size(), static_cast<off_t>(source.offset)) == std::ssize(first);
  if (fd >= 0) close(fd);
  if (haveFirst && !IsReadableFileSystem(source.fsType)) {
    DriveSource ours = source;
    ProbeBootSector(first, ours);
    // The engine's test replaces blkid's answer only when blkid named nothing or the path is not
    // under /dev/; for a device, a type blkid named stays.
    if (!ours.fsType.empty() && (source.fsType.empty() || source.path.find("/dev/") != 0)) {
      source.fsType = ours.fsType;
      source.fsVersion = ours.fsVersion;
    }
  }
  // Other file systems (ext4 leaves its first sector empty) are no business of ours.
  if (haveFirst && (source.fsType.empty() || IsReadableFileSystem(source.fsType))) UseBootSectorCopy(first, source);
  // A vfat that has no version at this point gets FAT16.
  if (source.fsType == "vfat" && source.fsVersion.empty()) source.fsVersion = "FAT16";
}

std::vector<TablePartition> ReadPartitionTable(const DriveSource& disk) {
  std::vector<TablePartition> table;
  // A disk that is a readable volume itself has no table to read.
  if (IsReadableFileSystem(disk.fsType)) return table;
  const int fd = OpenProbeDescriptor(disk.path, 0, 0);
  if (fd < 0) return table;
  blkid_probe probe = blkid_new_probe();
  if (probe != nullptr && blkid_probe_set_device(probe, fd, 0, 0) == 0) {
    blkid_probe_enable_superblocks(probe, 0);
    blkid_probe_enable_partitions(probe, 1);
    blkid_probe_set_partitions_flags(probe, BLKID_PARTS_ENTRY_DETAILS);
    const blkid_partlist list = blkid_probe_get_partitions(probe);
    const int count = list == nullptr ? 0 : blkid_partlist_numof_partitions(list);
    for (int i = 0; i < count; ++i) {
      const blkid_partition partition = blkid_partlist_get_partition(list, i);
      // Extended container entries are skipped; blkid lists the logical partitions inside them as
      // entries of their own.
      if (partition == nullptr || blkid_partition_is_extended(partition) != 0) continue;
      // Start and size stay in blkid's sector units; PartitionVolumes scales them by kTableSector.
      table.push_back({blkid_partition_get_start(partition), blkid_partition_get_size(partition),
                       blkid_partition_get_partno(partition)});
    }
  }
  if (probe != nullptr) blkid_free_probe(probe);
  close(fd);
  return table;
}

std::vector<DriveSource> PartitionVolumes(const DriveSource& disk, const std::vector<TablePartition>& table) {
  std::vector<DriveSource> volumes;
  const std::int64_t diskSectors = disk.sizeBytes / kTableSector;
  for (const TablePartition& partition : table) {
    // A damaged table may name space the disk does not have; an image cut short keeps what it holds.
    if (partition.start <= 0 || partition.sectors <= 0 || partition.start >= diskSectors) continue;
    DriveSource volume = disk;
    volume.offset = partition.start * kTableSector;
    volume.length = std::min(partition.sectors, diskSectors - partition.start) * kTableSector;
    volume.sizeBytes = volume.length;
    volume.partitionNumber = partition.number;
    // Each partition is probed as a window of its own, which includes the search for a boot-sector
    // copy.
    ProbeFileSystem(volume);
    if (!IsReadableFileSystem(volume.fsType)) continue;
    volume.description = disk.description + ", partition " + std::to_string(volume.partitionNumber);
    volumes.push_back(std::move(volume));
  }
  return volumes;
}

std::vector<DriveSource> LostVolumes(const DriveSource& disk, const std::vector<DriveSource>& known,
                                     const std::vector<TablePartition>& table) {
  std::vector<DriveSource> volumes;
  std::string error;
  const auto image = OpenImageSource(disk.path, error);
  if (!image) return volumes;
  const std::int64_t diskBytes = image->MediaSize();
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;  // start and length in bytes
  ranges.reserve(table.size());
  for (const TablePartition& partition : table)
    ranges.emplace_back(partition.start * kTableSector, partition.sectors * kTableSector);
  std::sort(ranges.begin(), ranges.end());
  // The space no partition explains: all of the disk without a table.
  std::vector<std::pair<std::int64_t, std::int64_t>> gaps;
  std::int64_t explained = 0;
  for (const auto& [start, length] : ranges) {
    // Ranges are sorted and overlaps are merged by the running end. Ranges (100, 50) and (120, 10)
    // leave gaps 0 to 100 and 150 to the disk's end. Unlike ranges, gaps hold from and to, not a
    // length.
    if (start > explained) gaps.emplace_back(explained, start);
    explained = std::max(explained, start + length);
  }
  if (explained < diskBytes) gaps.emplace_back(explained, diskBytes);
  for (const auto& [from, to] : gaps) {
    for (const VolumeCandidate& found : SearchLostVolumes(*image, from, to)) {
      // A drive of the disk already explains the space it takes.
      const bool explainedByDrive = std::any_of(known.begin(), known.end(), [&](const DriveSource& d) {
        // A drive with length 0 reaches to the end of the disk.
        const std::int64_t end = d.length > 0 ? d.offset + d.length : diskBytes;
        return d.path == disk.path && IsReadableFileSystem(d.fsType) && d.offset < found.End() && found.start < end;
      });
      // A candidate that overlaps any readable drive on the same path is dropped, and so is one
      // that runs past the end of its gap.
      if (explainedByDrive || found.End() > to) continue;
      DriveSource volume = disk;
      volume.offset = found.start;
      volume.length = found.length;
      volume.sizeBytes = found.length;
      volume.partitionNumber = 0;
      ProbeFileSystem(volume);
      if (!IsReadableFileSystem(volume.fsType)) continue;
      volume.description = disk.description + ", lost volume at " + GroupedNumber(found.start) + " bytes";
      volumes.push_back(std::move(volume));
    }
  }
  return volumes;
}

char16_t NormalizeDriveLetter(char16_t letter) {
  // Lower case is folded to upper; anything outside A to Z gives 0, which callers take as no
  // letter.
  if (letter >= u'a' && letter <= u'z') letter = static_cast<char16_t>(letter - u'a' + u'A');
  return (letter >= u'A' && letter <= u'Z') ? letter : 0;
}

DriveTable& DriveTable::Instance() {
  static DriveTable table;
  return table;
}

void DriveTable::EnsureScanned() {
  // Scans only once; RescanDevices clears the flag to scan again.
  if (scanned_) return;
  scanned_ = true;
  char16_t next = u'C';
  for (auto& source : DiscoverBlockDevices()) {
    while (next <= u'Z' && !LetterFree(next)) ++next;
    if (next > u'Z') break;
    source.letter = next;
    drives_.push_back(std::move(source));
  }
}

bool DriveTable::LetterFree(char16_t letter) const {
  return std::none_of(drives_.begin(), drives_.end(), [letter](const DriveSource& d) { return d.letter == letter; });
}

std::optional<char16_t> DriveTable::AddImage(const std::string& path, char16_t wanted, std::string& error) {
  std::lock_guard lock(mutex_);
  EnsureScanned();
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error = "cannot find '" + path + "'";
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode)) {
    error = "'" + path + "' is neither a disk image nor a block device";
    return std::nullopt;
  }
  // Opening the image as the source it is tells its kind and finds what is wrong with it (a missing
  // segment or parent) before it becomes a drive.
  const auto image = OpenImageSource(path, error);
  if (!image) return std::nullopt;
  DriveSource source;
  source.path = fs::absolute(path).lexically_normal();
  // A block device given by path keeps isImage false, so GetDeviceNumber can match it by device
  // number, and it gets a fixed kind below.
  source.isImage = S_ISREG(info.st_mode);
  source.kind = DriveKind::Image;
  source.description = fs::path(path).filename();
  source.sizeBytes = image->MediaSize();
  // Only containers are noted; a plain raw file leaves container empty.
  if (image->Kind() != "raw") source.container = image->Kind();
  if (S_ISBLK(info.st_mode)) {
    int sectorSize = 0;
    if (ioctl(image->Descriptor(), BLKSSZGET, &sectorSize) == 0 && sectorSize > 0)
      source.logicalSectorSize = static_cast<std::uint32_t>(sectorSize);
    source.kind = DriveKind::Fixed;
    source.deviceType = 7;
  }
  ProbeFileSystem(source);
  // One read of the partition table serves the partitions it names and the search beside them.
  const std::vector<TablePartition> table = ReadPartitionTable(source);
  std::vector<DriveSource> volumes = PartitionVolumes(source, table);
  // A disk whose table is gone or leaves space unexplained may hold volumes no entry names.
  if (source.fsType.empty()) {
    for (auto& lost : LostVolumes(source, volumes, table)) volumes.push_back(std::move(lost));
  }
  // When no volume is found, the source itself becomes the drive, whether it is named or not.
  if (volumes.empty()) volumes.push_back(std::move(source));

  char16_t letter = NormalizeDriveLetter(wanted);
  // A nonzero letter outside A to Z is an error; 0 asks for any free letter.
  if (wanted != 0 && letter == 0) {
    error = "a drive letter is one of A to Z";
    return std::nullopt;
  }
  if (letter != 0 && !LetterFree(letter)) {
    error = std::string("drive letter ") + static_cast<char>(letter) + ": is already in use";
    return std::nullopt;
  }
  // The first volume takes the letter asked for; the other partitions of a disk the next free ones.
  const char16_t first = letter != 0 ? letter : NextFreeLetter();
  if (first == 0) {
    error = "no drive letter is free";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    volumes[i].letter = i == 0 ? first : NextFreeLetter();
    // When letters run out, the remaining volumes are dropped and the first letter is still
    // returned.
    if (volumes[i].letter == 0) break;
    drives_.push_back(std::move(volumes[i]));
  }
  return first;
}

std::optional<int> DriveTable::AddLostVolumes(char16_t letter) {
  const auto drive = Find(letter);
  if (!drive) return std::nullopt;
  // The drive is widened back to its whole source. The search runs with no table, so the whole
  // disk counts as unexplained, while drives already listed on the same path still exclude their
  // space.
  DriveSource disk = *drive;
  disk.offset = 0;
  disk.length = 0;
  disk.partitionNumber = drive->isImage ? -1 : 0;
  // A partition's description loses the ", ..." suffix that was appended when its volume was made.
  if (drive->offset > 0) disk.description = drive->description.substr(0, drive->description.find(", "));
  // The search runs before the lock is taken, because Find and List take the same mutex
  // themselves.
  std::vector<DriveSource> found = LostVolumes(disk, List(), {});
  std::lock_guard lock(mutex_);
  int added = 0;
  for (auto& volume : found) {
    volume.letter = NextFreeLetter();
    if (volume.letter == 0) break;
    drives_.push_back(std::move(volume));
    ++added;
  }
  return added;
}

// Scans from C every time, so letters freed by Remove are used again.
char16_t DriveTable::NextFreeLetter() const {
  for (char16_t letter = u'C'; letter <= u'Z'; ++letter) {
    if (LetterFree(letter)) return letter;
  }
  return 0;
}

bool DriveTable::Remove(char16_t letter) {
  std::lock_guard lock(mutex_);
  letter = NormalizeDriveLetter(letter);
  const auto before = drives_.size();
  // Gives false when no drive holds the letter; an invalid letter becomes 0, which no drive holds.
  std::erase_if(drives_, [letter](const DriveSource& d) { return d.letter == letter; });
  return drives_.size() != before;
}

std::optional<DriveSource> DriveTable::Find(char16_t letter) {
  std::lock_guard lock(mutex_);
  EnsureScanned();
  letter = NormalizeDriveLetter(letter);
  for (const auto& d : drives_) {
    // Returns a copy, so later changes to the table do not affect it.
    if (d.letter == letter) return d;
  }
  return std::nullopt;
}

std::vector<DriveSource> DriveTable::List() {
  std::lock_guard lock(mutex_);
  EnsureScanned();
  std::vector<DriveSource> result = drives_;
  // Sorted by letter, because drives are appended in the order they were added.
  std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.letter < b.letter; });
  return result;
}

void DriveTable::RescanDevices() {
  std::lock_guard lock(mutex_);
  // Only image drives keep their letters; the rest are scanned again and take the letters left
  // free. A block device added through AddImage has a fixed kind and is dropped too.
  std::erase_if(drives_, [](const DriveSource& d) { return d.kind != DriveKind::Image; });
  scanned_ = false;
  EnsureScanned();
}

}  // namespace fse
