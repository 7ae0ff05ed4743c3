/*
 * Only FAT12, FAT16 and FAT32 drives with nonzero sector and cluster sizes get a geometry; any
 * other gets a default one.
 */
#include "fat/fat_geometry.h"

namespace fse {

FatGeometry GeometryOf(const TFATInfos& infos, TDriveFSType driveType) {
  if (driveType != dfst_FAT12 && driveType != dfst_FAT16 && driveType != dfst_FAT32) return {};
  FatGeometry g = infos.Geometry();
  if (g.bytesPerSector == 0 || g.sectorsPerCluster == 0) return {};
  g.fatType = g.fat32Layout ? dfst_FAT32 : driveType;
  return g;
}

}  // namespace fse
