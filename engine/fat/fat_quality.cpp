#include "fat/fat_quality.h"

#include <algorithm>

namespace fse {

std::int32_t PercentHalfEven(std::int64_t part, std::int64_t whole) {
  const std::int64_t quotient = 100 * part / whole;
  const std::int64_t twiceRemainder = 2 * (100 * part % whole);
  const bool up = twiceRemainder > whole || (twiceRemainder == whole && quotient % 2 != 0);
  return static_cast<std::int32_t>(up ? quotient + 1 : quotient);
}

std::int32_t DeletedFileQuality(const TFatTable& fat, const TFatGeometry& geometry, std::int64_t startSector,
                                std::int64_t fileSize) {
  const std::int64_t first = geometry.SectorToCluster(startSector);
  if (first >= geometry.ClusterEnd() || geometry.BytesPerCluster == 0) return 0;
  const std::int64_t count =
      std::min((fileSize + geometry.BytesPerCluster - 1) / geometry.BytesPerCluster, geometry.ClusterEnd() - first);
  if (count <= 0) return 0;
  std::int64_t used = 0;
  for (std::int64_t c = first; c < first + count; ++c) {
    const std::uint32_t value = fat.GetFatEntry(c);
    if (value != 0 && value != kFatEndOfChain) ++used;
  }
  return PercentHalfEven(count - used, count);
}

}  // namespace fse
