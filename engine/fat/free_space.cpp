// The clusters the FAT marks free, for carving.
#include "fat/fat_volume.h"

namespace fse {

std::optional<std::vector<ByteRange>> TFATVolume::FreeByteRanges() {
  const FatGeometry& geometry = Geometry();
  // An unusable geometry gives no answer at all rather than an empty list.
  if (geometry.fatType == dfst_UNKNOWN || geometry.bytesPerCluster == 0) return std::nullopt;
  // Clusters past the table that was read are left out.
  const std::int64_t end = std::min(geometry.ClusterEnd(), Fat().EntryCount());
  const auto offsetOf = [&](std::int64_t cluster) {
    return geometry.ClusterToSector(cluster) * static_cast<std::int64_t>(geometry.bytesPerSector);
  };
  std::vector<ByteRange> ranges;
  std::int64_t runStart = -1;
  // The loop runs one past end, where nothing counts as free, so a run reaching the end is closed.
  // With free clusters 5 to 9 and end 10, one range of 5 clusters starts at cluster 5.
  for (std::int64_t c = 2; c <= end; ++c) {
    const bool free = c < end && Fat().GetFatEntry(c) == 0;
    if (free && runStart < 0) runStart = c;
    if (!free && runStart >= 0) {
      // The offset comes from the run's first sector; the length is whole clusters.
      ranges.push_back({offsetOf(runStart), (c - runStart) * static_cast<std::int64_t>(geometry.bytesPerCluster)});
      runStart = -1;
    }
  }
  return ranges;
}

}  // namespace fse
