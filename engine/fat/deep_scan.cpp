// The deep mode of the directory walk: from the root's first sector to the end of the volume, in chunks
// of 2000 clusters, every record that passes the strict test becomes a deleted entry below the root
// (listed under the unknown-files folder). On FAT32 a chunk starts only on a cluster the FAT marks free.
#include "fat/fat_volume.h"

namespace fse {
namespace {

constexpr std::int64_t kProgressEverySectors = 1000;

}  // namespace

bool TFATVolume::SkipChunk(const DirectoryWalk& walk, bool scanned) const {
  if (scanned) return true;
  return walk.deep && !walk.fixedRoot && !FMainFat.MayBeFree(geometry_.SectorToCluster(walk.cur));
}

bool TFATVolume::ReportDeepProgress(DirectoryWalk& walk) {
  if (walk.cur - walk.lastReport <= kProgressEverySectors) return false;
  walk.lastReport = walk.cur;
  const std::int64_t current = walk.cur * geometry_.bytesPerSector;
  if (DoProgress(0, current, static_cast<std::int64_t>(geometry_.DataAreaBytes()))) scanStopped_ = true;
  return scanStopped_;
}

}  // namespace fse
