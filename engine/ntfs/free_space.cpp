// The clusters the volume bitmap shows free, for carving.
#include "ntfs/ntfs_volume.h"

namespace fse {

std::optional<std::vector<ByteRange>> TNTFSVolume::FreeByteRanges() {
  std::vector<std::uint8_t> bitmap;
  if (ReadVolumeBitmap(FVolume, FVolumeData, mftLayout_, bitmap) != kErrorNone) return std::nullopt;
  // Bounded by both the volume and the bitmap's bits, so a short bitmap is never indexed past its
  // end.
  const std::int64_t clusters =
      std::min<std::int64_t>(FVolumeData.TotalClusters, static_cast<std::int64_t>(bitmap.size()) * 8);
  std::vector<ByteRange> ranges;
  std::int64_t runStart = -1;
  // The extra step past the last cluster counts as used, closing a free run that reaches the end:
  // bits 0,0,1 give cluster 0 and length 2, both turned into bytes.
  for (std::int64_t c = 0; c <= clusters; ++c) {
    const bool free = c < clusters && ((bitmap[static_cast<std::size_t>(c / 8)] >> (c % 8)) & 1) == 0;
    if (free && runStart < 0) runStart = c;
    if (!free && runStart >= 0) {
      ranges.push_back({ClusterToOffset(runStart), ClusterToOffset(c - runStart)});
      runStart = -1;
    }
  }
  return ranges;
}

}  // namespace fse
