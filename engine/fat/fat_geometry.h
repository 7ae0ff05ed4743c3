// The geometry an open FAT volume works with: the drive information's, read as its file system demands.
#pragma once

#include "drive/DriveInfos.h"

namespace fse {

// The geometry of a FAT drive, or nothing usable (fatType dfst_UNKNOWN) for any other. A volume laid out
// as FAT32 (no 16-bit FAT size, a root cluster) is read as FAT32 even when it has few clusters: its FAT
// holds 32-bit values and its root is a cluster chain.
[[nodiscard]] FatGeometry GeometryOf(const TFATInfos& infos, TDriveFSType driveType);

}  // namespace fse
