#include "fat/fat_quality.h"

#include <algorithm>

namespace fse {
namespace {

// A file written around others skips what they held; beyond this many used clusters (on top of four
// per cluster of the file) the free ground found is no longer taken for its own.
constexpr std::int64_t kMaxSkippedClusters = 1024;

bool InUseNow(const FatTable& fat, std::int64_t cluster) {
  const std::uint32_t value = fat.GetFatEntry(cluster);
  return value != 0 && value != kFatEndOfChain;
}

}  // namespace

std::int32_t PercentHalfEven(std::int64_t part, std::int64_t whole) {
  const std::int64_t quotient = 100 * part / whole;
  const std::int64_t twiceRemainder = 2 * (100 * part % whole);
  const bool up = twiceRemainder > whole || (twiceRemainder == whole && quotient % 2 != 0);
  return static_cast<std::int32_t>(up ? quotient + 1 : quotient);
}

std::int32_t DeletedFileQuality(const FatTable& fat, const FatGeometry& geometry, std::int64_t startSector,
                                std::int64_t fileSize) {
  if (fileSize == 0) return 100;
  const std::int64_t first = geometry.SectorToCluster(startSector);
  if (first >= geometry.ClusterEnd() || geometry.BytesPerCluster == 0) return 0;
  const std::int64_t count =
      std::min((fileSize + geometry.BytesPerCluster - 1) / geometry.BytesPerCluster, geometry.ClusterEnd() - first);
  if (count <= 0) return 0;
  std::int64_t used = 0;
  // Clusters past the FAT that was read are free; a huge claimed size costs no more than the table.
  const std::int64_t tableEnd = std::min(first + count, fat.EntryCount());
  for (std::int64_t c = first; c < tableEnd; ++c) {
    if (InUseNow(fat, c)) ++used;
  }
  return PercentHalfEven(count - used, count);
}

DeletedFileLayout PlanDeletedFile(const FatTable& fat, const FatGeometry& geometry, std::int64_t startSector,
                                  std::int64_t fileSize) {
  DeletedFileLayout layout{DeletedFileQuality(fat, geometry, startSector, fileSize), {}};
  const std::int64_t first = geometry.SectorToCluster(startSector);
  if (layout.quality == 100 || fileSize <= 0 || !geometry.IsValidCluster(first) || InUseNow(fat, first)) {
    return layout;
  }
  const std::int64_t needed = (fileSize + geometry.BytesPerCluster - 1) / geometry.BytesPerCluster;
  const std::int64_t maxSkipped = kMaxSkippedClusters + 4 * needed;
  std::vector<ClusterRun> runs;
  std::int64_t found = 0;
  std::int64_t skipped = 0;
  for (std::int64_t c = first; c < geometry.ClusterEnd() && found < needed && skipped <= maxSkipped; ++c) {
    if (c >= fat.EntryCount()) {
      // Past the FAT that was read every cluster reads as free: take the rest at once.
      const std::int64_t take = std::min(needed - found, geometry.ClusterEnd() - c);
      if (!runs.empty() && runs.back().first + runs.back().count == c) {
        runs.back().count += take;
      } else {
        runs.push_back({c, take});
      }
      found += take;
      break;
    }
    if (InUseNow(fat, c)) {
      ++skipped;
    } else if (!runs.empty() && runs.back().first + runs.back().count == c) {
      ++runs.back().count;
      ++found;
    } else {
      runs.push_back({c, 1});
      ++found;
    }
  }
  if (found < needed) return layout;
  layout.quality = std::min<std::int32_t>(98, PercentHalfEven(needed, needed + skipped));
  layout.runs = std::move(runs);
  return layout;
}

}  // namespace fse
