#include "fat/fat_geometry.h"

namespace fse {

TFatGeometry GeometryOf(const TFATInfos& infos, TDriveFSType driveType) {
  TFatGeometry g;
  if (driveType != dfst_FAT12 && driveType != dfst_FAT16 && driveType != dfst_FAT32) return g;
  if (infos.BytesPerSector() == 0 || infos.SectorsPerCluster() == 0) return g;
  g.BytesPerSector = infos.BytesPerSector();
  g.SectorsPerCluster = infos.SectorsPerCluster();
  g.BytesPerCluster = infos.BytesPerCluster();
  g.ReservedSectors = infos.ReservedSectors();
  g.SectorsofFAT = infos.SectorsofFAT();
  g.SectorCount = infos.SectorCount();
  g.RootDirStartSector = infos.RootDirStartSector();
  g.RootDirSectorCount = infos.RootDirSectorCount();
  g.FirstdataSector = infos.FirstdataSector();
  g.ClusterCount = infos.ClusterCount();
  g.FatType = infos.Fat32Layout() ? dfst_FAT32 : driveType;
  return g;
}

}  // namespace fse
