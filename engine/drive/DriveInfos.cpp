/*
 * Collects what the drive list shows about a volume. TDriveInfo's constructor finds the letter in
 * DriveTable, sets type, icon and label from that entry, and asks the device for its numbers. It
 * then fills file-system details through FillNtfs, FillFat or FillExfat, chosen by the file-system
 * tests. Each Fill reads geometry from the raw volume and takes free space from statvfs on the
 * mount point when that call succeeds. CountFatFreeClusters scans the FAT itself only when FillFat
 * gets no mounted space.
 */
#include "drive/DriveInfos.h"

#include <sys/statvfs.h>

#include <vector>

#include "boot/exfat_boot_region.h"
#include "ntfs/volume_data.h"

namespace fse {
namespace {

// Free and total bytes of a mounted file system; false when it is not mounted or the call fails.
bool MountedSpace(const std::string& mountPoint, std::int64_t& total, std::int64_t& free) {
  struct statvfs info {};
  if (mountPoint.empty() || statvfs(mountPoint.c_str(), &info) != 0) return false;
  // f_bfree includes blocks reserved for the superuser (unlike f_bavail), and f_frsize is the unit
  // of f_blocks and f_bfree.
  total = static_cast<std::int64_t>(info.f_blocks) * static_cast<std::int64_t>(info.f_frsize);
  free = static_cast<std::int64_t>(info.f_bfree) * static_cast<std::int64_t>(info.f_frsize);
  return true;
}

}  // namespace

void TFATInfos::AssignBootSector(ByteSpan bootSector) {
  geometry_ = ParseFatBootSector(bootSector);
}

void TFATInfos::SetDrive(char16_t drive) {
  // FDrive is set before the open, so a failed open is not retried for the same letter. A failed
  // boot-sector read leaves geometry_ as it was.
  if (drive == FDrive) return;
  FDrive = drive;
  RawVolumeHandle handle = kInvalidVolumeHandle;
  if (OpenVolumeHandle(handle, drive) != kErrorNone) return;
  std::vector<std::uint8_t> sector;
  if (ReadBootSector(handle, sector)) AssignBootSector(sector);
  CloseVolumeHandle(handle);
}

void TNTFSInfos::SetDrive(char16_t drive) {
  if (drive == FDrive) return;
  FDrive = drive;
  RawVolumeHandle handle = kInvalidVolumeHandle;
  if (OpenVolumeHandle(handle, drive) != kErrorNone) return;
  NTFS_VOLUME_DATA_BUFFER data;
  // valid_ and data_ change only when the query succeeds.
  if (QueryNtfsVolumeData(handle, data) == kErrorNone) {
    data_ = data;
    valid_ = true;
  }
  CloseVolumeHandle(handle);
}

std::int64_t CountFatFreeClusters(RawVolumeHandle handle, const TFATInfos& fat) {
  const std::uint64_t fatBytes = static_cast<std::uint64_t>(fat.SectorsofFAT()) * fat.BytesPerSector();
  const auto offset = static_cast<std::int64_t>(fat.ReservedSectors()) * fat.BytesPerSector();
  // A FAT that does not lie whole inside the volume gives no count; nothing is allocated for its claim.
  const std::int64_t volumeBytes = VolumeSizeBytes(handle);
  // Returns -1, meaning no count, for an empty table, one over 1 GiB, or one reaching past the end
  // of the volume.
  if (fatBytes == 0 || fatBytes > (1ULL << 30) || volumeBytes <= offset ||
      fatBytes > static_cast<std::uint64_t>(volumeBytes - offset)) {
    return -1;
  }
  std::vector<std::uint8_t> table(fatBytes);
  if (ReadVolumeBytes(handle, offset, table) != fatBytes) return -1;
  const ByteSpan bytes(table);
  std::int64_t free = 0;
  // Cluster numbers start at 2, so the scan covers entries 2 to ClusterCount() + 1.
  for (std::uint64_t cluster = 2; cluster < static_cast<std::uint64_t>(fat.ClusterCount()) + 2; ++cluster) {
    std::optional<std::uint32_t> value;
    switch (fat.FATType()) {
      case dfst_FAT12: {
        // FAT12 packs 12-bit entries into 1.5 bytes, so entry n starts at byte n + n/2. Odd
        // entries take the high 12 bits of the 16-bit word, even ones the low 12. For example,
        // cluster 3 reads bytes 4 and 5 and shifts right by 4.
        const auto word = ReadLE<std::uint16_t>(bytes, cluster + cluster / 2);
        if (word) value = (cluster & 1) != 0 ? *word >> 4 : *word & 0xFFF;
        break;
      }
      case dfst_FAT16: value = ReadLE<std::uint16_t>(bytes, cluster * 2); break;
      default:
        // The top 4 bits of a FAT32 entry are not part of the value, so they are masked off.
        if (const auto v = ReadLE<std::uint32_t>(bytes, cluster * 4)) value = *v & 0x0FFFFFFF;
        break;
    }
    // An entry beyond the table ends the scan and keeps the count so far.
    if (!value) break;
    if (*value == 0) ++free;
  }
  return free;
}

TDriveInfo::TDriveInfo(char16_t drive) : FDrive(NormalizeDriveLetter(drive)) {
  const auto source = DriveTable::Instance().Find(FDrive);
  // A letter missing from the table keeps every default value.
  if (!source) return;
  FMountPointGUID = source->path;
  mountPoint_ = source->mountPoint;
  switch (source->kind) {
    case DriveKind::Removable:
      FDriveType = DRIVE_REMOVABLE;
      FDriveIcon = DriveIconKind::Removable;
      break;
    case DriveKind::Optical:
      FDriveType = DRIVE_CDROM;
      FDriveIcon = DriveIconKind::Optical;
      break;
    case DriveKind::Image:
      FDriveType = DRIVE_FIXED;
      FDriveIcon = DriveIconKind::Image;
      break;
    case DriveKind::Fixed:
      FDriveType = DRIVE_FIXED;
      FDriveIcon = DriveIconKind::Fixed;
      break;
  }
  // Volumes read from a disk's partition table share its source: their name says which partition.
  std::string name = source->label.empty() ? source->description : source->label;
  if (source->offset > 0 && !source->label.empty()) name += ", " + source->description;
  // The letter is narrowed to char, so only single-byte letters show correctly. Drive E gives
  // "<name> (E:)".
  FDriveLabel = name + " (" + static_cast<char>(FDrive) + ":)";

  RawVolumeHandle handle = kInvalidVolumeHandle;
  if (OpenVolumeHandle(handle, FDrive) == kErrorNone) {
    GetDeviceNumber(handle, FDeviceType, FDeviceNumber, FPartitionNumber);
    CloseVolumeHandle(handle);
  }
  // A partition read from a whole-disk image or device: its number in the partition table.
  if (source->offset > 0) FPartitionNumber = source->partitionNumber;
  // NTFS is tested first, then FAT, then exFAT. A volume matching none keeps the default
  // file-system type.
  if (IsNTFSVolume(FDrive)) {
    FDriveFSType = dfst_NTFS;
    FillNtfs();
  } else if (IsFATVolume(FDrive)) {
    FDriveFSType = dfst_UnknownFAT;
    FillFat();
  } else if (IsExfatVolume(FDrive)) {
    FDriveFSType = dfst_exFAT;
    FillExfat();
  }
}

void TDriveInfo::FillNtfs() {
  FNTFSInfos = std::make_unique<TNTFSInfos>();
  FNTFSInfos->SetDrive(FDrive);
  const NTFS_VOLUME_DATA_BUFFER& d = FNTFSInfos->VolumeData();
  FTotalSizeBytes = d.TotalClusters * d.BytesPerCluster;
  FTotalFreeBytes = d.FreeClusters * d.BytesPerCluster;
  FBytesPerCluster = d.BytesPerCluster;
  // With a zero sector size, sectors per cluster cannot be computed, so total and free come from
  // statvfs when it succeeds.
  if (d.BytesPerSector != 0) {
    FSectorsPercluster = static_cast<int>(d.BytesPerCluster / d.BytesPerSector);
  } else {
    MountedSpace(mountPoint_, FTotalSizeBytes, FTotalFreeBytes);
    FSectorsPercluster = 0;
  }
  std::int64_t total = 0;
  std::int64_t free = 0;
  // A mounted volume's statvfs free space replaces the NTFS free-cluster count.
  if (MountedSpace(mountPoint_, total, free)) FTotalFreeBytes = free;
}

void TDriveInfo::FillFat() {
  FFATInfos = std::make_unique<TFATInfos>();
  FFATInfos->SetDrive(FDrive);
  // Replaces dfst_UnknownFAT with the type TFATInfos reports.
  FDriveFSType = FFATInfos->FATType();
  // Counts only the data clusters, not the reserved sectors or the FATs.
  FTotalSizeBytes = static_cast<std::int64_t>(FFATInfos->ClusterCount()) * FFATInfos->BytesPerCluster();
  FBytesPerCluster = FFATInfos->BytesPerCluster();
  FSectorsPercluster = FFATInfos->SectorsPerCluster();
  std::int64_t total = 0;
  std::int64_t free = 0;
  if (MountedSpace(mountPoint_, total, free)) {
    FTotalFreeBytes = free;
    // The total from statvfs is used only when the geometry gave none.
    if (FTotalSizeBytes == 0) FTotalSizeBytes = total;
    return;
  }
  if (FDriveFSType == dfst_UNKNOWN) return;
  RawVolumeHandle handle = kInvalidVolumeHandle;
  if (OpenVolumeHandle(handle, FDrive) != kErrorNone) return;
  const std::int64_t freeClusters = CountFatFreeClusters(handle, *FFATInfos);
  // A result of zero or -1 leaves FTotalFreeBytes as it was.
  if (freeClusters > 0) FTotalFreeBytes = freeClusters * FFATInfos->BytesPerCluster();
  CloseVolumeHandle(handle);
}

void TDriveInfo::FillExfat() {
  RawVolumeHandle handle = kInvalidVolumeHandle;
  if (OpenVolumeHandle(handle, FDrive) == kErrorNone) {
    std::vector<std::uint8_t> sector;
    std::string why;
    const auto geometry = ReadBootSector(handle, sector) ? ParseExfatBootSector(sector, why) : std::nullopt;
    if (geometry) {
      FBytesPerCluster = geometry->bytesPerCluster;
      FSectorsPercluster = static_cast<int>(geometry->sectorsPerCluster);
      // Counts only the cluster heap, not the whole volume.
      FTotalSizeBytes = static_cast<std::int64_t>(geometry->HeapBytes());
    }
    CloseVolumeHandle(handle);
  }
  std::int64_t total = 0;
  std::int64_t free = 0;
  if (MountedSpace(mountPoint_, total, free)) {
    FTotalFreeBytes = free;
    if (FTotalSizeBytes == 0) FTotalSizeBytes = total;
  }
}

std::string TDriveInfo::DriveFileSystemString() const {
  switch (FDriveFSType) {
    // The FAT variant was not determined.
    case dfst_UnknownFAT: return "FAT?";
    case dfst_FAT12: return "FAT12";
    case dfst_FAT16: return "FAT16";
    case dfst_FAT32: return "FAT32";
    case dfst_NTFS: return "NTFS";
    case dfst_exFAT: return "exFAT";
    default: return "?";
  }
}

std::string TDriveInfo::DriveFileSystemStringShort() const {
  // dfst_UnknownFAT falls to the default here and shows as empty, unlike "FAT?" in the long form.
  switch (FDriveFSType) {
    case dfst_FAT12:
    case dfst_FAT16:
    case dfst_FAT32: return "FAT";
    case dfst_NTFS: return "NTFS";
    case dfst_exFAT: return "exFAT";
    default: return "";
  }
}

}  // namespace fse
