// What the drive lists, the scan wizards and the FAT reader know about one drive letter: kind of drive,
// display name, disk and partition, file system with its geometry, size and free space. Everything is
// found when the object is built; it is read-only afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "boot/fat_boot_sector.h"
#include "boot/ntfs_boot_sector.h"
#include "fsengine/fsengine_api.h"
#include "platform/commonfs_funcs.h"
#include "platform/drive_table.h"

namespace fse {

class TFATInfos {
 public:
  [[nodiscard]] char16_t Drive() const { return FDrive; }
  // Assigning another letter reads that drive's boot sector; the same letter does nothing.
  void SetDrive(char16_t drive);
  // Takes the geometry of a boot sector already read.
  void AssignBootSector(ByteSpan bootSector);

  [[nodiscard]] const FatGeometry& Geometry() const { return geometry_; }
  [[nodiscard]] std::uint16_t BytesPerSector() const { return static_cast<std::uint16_t>(geometry_.bytesPerSector); }
  [[nodiscard]] std::uint32_t BytesPerCluster() const { return geometry_.bytesPerCluster; }
  [[nodiscard]] std::uint8_t SectorsPerCluster() const {
    return static_cast<std::uint8_t>(geometry_.sectorsPerCluster);
  }
  [[nodiscard]] std::uint16_t ReservedSectors() const { return static_cast<std::uint16_t>(geometry_.reservedSectors); }
  [[nodiscard]] std::uint8_t NumberofFats() const { return static_cast<std::uint8_t>(geometry_.numberOfFats); }
  [[nodiscard]] std::uint16_t RootDirEntryCount() const {
    return static_cast<std::uint16_t>(geometry_.rootDirEntryCount);
  }
  [[nodiscard]] std::uint32_t SectorCount() const { return static_cast<std::uint32_t>(geometry_.sectorCount); }
  [[nodiscard]] std::uint32_t SectorsofFAT() const { return geometry_.sectorsOfFat; }
  [[nodiscard]] std::uint32_t RootDirStartSector() const {
    return static_cast<std::uint32_t>(geometry_.rootDirStartSector);
  }
  [[nodiscard]] std::uint32_t RootDirStartCluster() const { return geometry_.rootDirStartCluster; }
  [[nodiscard]] std::uint32_t RootDirSectorCount() const {
    return static_cast<std::uint32_t>(geometry_.rootDirSectorCount);
  }
  [[nodiscard]] std::uint32_t FirstdataSector() const { return static_cast<std::uint32_t>(geometry_.firstDataSector); }
  [[nodiscard]] std::uint32_t ClusterCount() const { return static_cast<std::uint32_t>(geometry_.clusterCount); }
  [[nodiscard]] TDriveFSType FATType() const { return geometry_.fatType; }
  [[nodiscard]] bool Fat32Layout() const { return geometry_.fat32Layout; }

 private:
  char16_t FDrive = 0;
  FatGeometry geometry_;
};

class TNTFSInfos {
 public:
  [[nodiscard]] char16_t Drive() const { return FDrive; }
  // Assigning another letter queries that drive's volume data; the same letter does nothing.
  void SetDrive(char16_t drive);

  [[nodiscard]] const NTFS_VOLUME_DATA_BUFFER& VolumeData() const { return data_; }
  [[nodiscard]] std::int64_t VolumeSerialNumber() const { return data_.VolumeSerialNumber; }
  [[nodiscard]] std::int64_t NumberSectors() const { return data_.NumberSectors; }
  [[nodiscard]] std::int64_t TotalClusters() const { return data_.TotalClusters; }
  [[nodiscard]] std::int64_t FreeClusters() const { return data_.FreeClusters; }
  [[nodiscard]] std::int64_t TotalReserved() const { return data_.TotalReserved; }
  [[nodiscard]] std::uint32_t BytesPerSector() const { return data_.BytesPerSector; }
  [[nodiscard]] std::uint32_t BytesPerCluster() const { return data_.BytesPerCluster; }
  [[nodiscard]] std::uint32_t BytesPerFileRecordSegment() const { return data_.BytesPerFileRecordSegment; }
  [[nodiscard]] std::uint32_t ClustersPerFileRecordSegment() const { return data_.ClustersPerFileRecordSegment; }
  [[nodiscard]] std::int64_t MftValidDataLength() const { return data_.MftValidDataLength; }
  [[nodiscard]] std::int64_t MftStartLcn() const { return data_.MftStartLcn; }
  [[nodiscard]] std::int64_t Mft2StartLcn() const { return data_.Mft2StartLcn; }
  [[nodiscard]] std::int64_t MftZoneStart() const { return data_.MftZoneStart; }
  [[nodiscard]] std::int64_t MftZoneEnd() const { return data_.MftZoneEnd; }
  [[nodiscard]] bool Valid() const { return valid_; }

 private:
  char16_t FDrive = 0;
  NTFS_VOLUME_DATA_BUFFER data_;
  bool valid_ = false;
};

// The icon a program shows for a drive.
enum class DriveIconKind : std::uint8_t { Fixed, Removable, Optical, Image };

class TDriveInfo {
 public:
  explicit TDriveInfo(char16_t drive);

  [[nodiscard]] char16_t Drive() const { return FDrive; }
  [[nodiscard]] const std::string& MountPointGUID() const { return FMountPointGUID; }
  [[nodiscard]] const std::string& MountPoint() const { return mountPoint_; }
  [[nodiscard]] TDriveType DriveType() const { return FDriveType; }
  [[nodiscard]] const TFATInfos* FATInfos() const { return FFATInfos.get(); }
  [[nodiscard]] const TNTFSInfos* NTFSInfos() const { return FNTFSInfos.get(); }
  [[nodiscard]] std::int64_t TotalSizeBytes() const { return FTotalSizeBytes; }
  [[nodiscard]] std::int64_t TotalFreeBytes() const { return FTotalFreeBytes; }
  [[nodiscard]] int DeviceNumber() const { return FDeviceNumber; }
  [[nodiscard]] int PartitionNumber() const { return FPartitionNumber; }
  [[nodiscard]] std::uint32_t BytesPerCluster() const { return FBytesPerCluster; }
  [[nodiscard]] int DeviceType() const { return FDeviceType; }
  [[nodiscard]] const std::string& DriveLabel() const { return FDriveLabel; }
  [[nodiscard]] DriveIconKind DriveIcon() const { return FDriveIcon; }
  [[nodiscard]] TDriveFSType DriveFileSystem() const { return FDriveFSType; }
  [[nodiscard]] std::string DriveFileSystemString() const;
  [[nodiscard]] std::string DriveFileSystemStringShort() const;
  [[nodiscard]] int SectorsPerCluster() const { return FSectorsPercluster; }

 private:
  void FillNtfs();
  void FillFat();
  void FillExfat();

  char16_t FDrive;
  std::string FMountPointGUID;  // the volume's source path (device or image)
  std::string mountPoint_;      // where it is mounted, empty when it is not
  TDriveType FDriveType = DRIVE_NO_ROOT_DIR;
  std::unique_ptr<TFATInfos> FFATInfos;
  std::unique_ptr<TNTFSInfos> FNTFSInfos;
  std::int64_t FTotalSizeBytes = 0;
  std::int64_t FTotalFreeBytes = 0;
  int FDeviceNumber = -1;
  int FPartitionNumber = -1;
  std::uint32_t FBytesPerCluster = 0;
  int FDeviceType = -1;
  std::string FDriveLabel;
  DriveIconKind FDriveIcon = DriveIconKind::Fixed;
  TDriveFSType FDriveFSType = dfst_UNKNOWN;
  int FSectorsPercluster = 0;
};

// Free clusters of a FAT volume, counted in its first FAT; -1 when the FAT cannot be read.
[[nodiscard]] std::int64_t CountFatFreeClusters(RawVolumeHandle handle, const TFATInfos& fat);

}  // namespace fse
