// The clusters the allocation bitmap marks free, for carving.
#include "exfat/exfat_volume.h"

namespace fse {

std::optional<std::vector<ByteRange>> ExfatVolume::FreeByteRanges() {
  if (bitmap_.Empty() || geometry_.bytesPerCluster == 0) return std::nullopt;
  std::vector<ByteRange> ranges;
  std::int64_t runStart = -1;
  // Goes one past the last cluster, where free is forced false, so a run that reaches the heap's
  // end is still pushed.
  for (std::int64_t c = 2; c <= geometry_.ClusterEnd(); ++c) {
    const bool free = c < geometry_.ClusterEnd() && !bitmap_.InUse(c);
    if (free && runStart < 0) runStart = c;
    if (!free && runStart >= 0) {
      // The run's first-cluster offset and its byte length: clusters 10 to 13 at 4096 bytes per
      // cluster give 16384 bytes.
      ranges.push_back(
          {geometry_.ClusterOffset(runStart), (c - runStart) * static_cast<std::int64_t>(geometry_.bytesPerCluster)});
      runStart = -1;
    }
  }
  return ranges;
}

}  // namespace fse
