// The process-wide drive table: drive letter -> volume source. Block devices that carry a file system
// get letters from C upward in a stable order; disk images named by the user get the next free letter
// or the one asked for. The library and the programs that load it share this one table.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fse {

enum class DriveKind : std::uint8_t { Fixed, Removable, Optical, Image };

struct DriveSource {
  char16_t letter = 0;
  std::string path;  // device node or image file
  bool isImage = false;
  std::string container;    // "EWF", "VHD", "split raw" ... for an image container; empty otherwise
  std::string mountPoint;   // where the volume is mounted; empty when it is not
  std::string fsType;       // "ntfs", "vfat", "exfat", ... as probed; empty when unknown
  std::string fsVersion;    // "FAT12", "FAT16", "FAT32" for vfat
  std::string label;        // volume label, may be empty
  std::string description;  // disk model or the image's file name
  DriveKind kind = DriveKind::Fixed;
  int deviceType = -1;  // 7 = disk, 2 = optical, -1 unknown (images)
  int deviceNumber = -1;
  int partitionNumber = -1;
  std::int64_t sizeBytes = 0;
  std::uint32_t logicalSectorSize = 512;
  // Where the volume lies in path: a partition of a whole disk starts at an offset and has a length of
  // its own; a bare volume starts at 0 and length 0 means up to the end.
  std::int64_t offset = 0;
  std::int64_t length = 0;
  // Where the boot sector in use lies in the volume: 0, or the copy's byte when the first sector fails
  // its checks.
  std::int64_t bootSectorOffset = 0;
};

// The name the operating system would report for the file system: "NTFS", "FAT" (FAT12 and FAT16),
// "FAT32", another probed type, or empty.
[[nodiscard]] std::string FileSystemName(const DriveSource& source);

// Reads the file-system identity of a device or image (at the source's offset): blkid first, then our
// own boot-sector test for what blkid leaves open (overlaid or unusual FAT/NTFS volumes), then, when the
// first sector fails our checks, the boot sector's copy. Fills fsType, fsVersion, label and
// bootSectorOffset.
void ProbeFileSystem(DriveSource& source);

// libblkid counts partitions in 512-byte sectors, whatever the disk's sector size.
inline constexpr std::int64_t kTableSector = 512;

// A partition that a disk's table names.
struct TablePartition {
  std::int64_t start = 0;    // first sector
  std::int64_t sectors = 0;  // length; may reach past the disk's end when the table is damaged
  int number = 0;            // its number in the table
};

// The partitions of a whole disk's table (MBR with extended partitions, GPT), extended ones left out, in
// the table's order. Empty for a disk with a FAT, NTFS or exFAT file system of its own, or without a
// table libblkid reads.
[[nodiscard]] std::vector<TablePartition> ReadPartitionTable(const DriveSource& disk);

// The volumes inside a whole disk that its table names: a copy of disk per partition carrying a file
// system one of our readers reads, with its offset, length, partition number and a description that
// names it. Partitions that start outside the disk are left out; one reaching past its end is cut there.
[[nodiscard]] std::vector<DriveSource> PartitionVolumes(const DriveSource& disk,
                                                        const std::vector<TablePartition>& table);

// The volumes on a whole disk that its table does not name, found by their boot sectors: in what the table
// leaves unexplained, on all of the disk for an empty table. Each a copy of disk with its offset and
// length, named "disk, lost volume at N bytes"; volumes at an offset of known are left out.
[[nodiscard]] std::vector<DriveSource> LostVolumes(const DriveSource& disk, const std::vector<DriveSource>& known,
                                                   const std::vector<TablePartition>& table);

class DriveTable {
 public:
  static DriveTable& Instance();

  // Adds a disk image, or each FAT/NTFS partition of a whole-disk image as a drive of its own. wanted = 0
  // takes the next free letter for the first volume; further partitions take the next free ones. On
  // failure returns nothing and says why; otherwise the first volume's letter.
  std::optional<char16_t> AddImage(const std::string& path, char16_t wanted, std::string& error);
  // Searches all of the disk that holds the drive for lost volumes and adds those that are no drive yet,
  // with the next free letters. The number added; nothing when the letter is unknown.
  std::optional<int> AddLostVolumes(char16_t letter);
  bool Remove(char16_t letter);
  [[nodiscard]] std::optional<DriveSource> Find(char16_t letter);
  [[nodiscard]] std::vector<DriveSource> List();  // by letter
  // Finds block devices anew (images stay where they are).
  void RescanDevices();

 private:
  DriveTable() = default;
  void EnsureScanned();
  [[nodiscard]] bool LetterFree(char16_t letter) const;
  // 0 when every letter is taken.
  [[nodiscard]] char16_t NextFreeLetter() const;

  std::mutex mutex_;
  bool scanned_ = false;
  std::vector<DriveSource> drives_;
};

// Normalises a drive letter to upper case; 0 for anything that is not A-Z.
[[nodiscard]] char16_t NormalizeDriveLetter(char16_t letter);

}  // namespace fse
