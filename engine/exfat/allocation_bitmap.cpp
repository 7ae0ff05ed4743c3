/*
 * Free clusters are the covered count minus the set bits: whole bytes by popcount, then the last
 * partial byte bit by bit through InUse.
 */
#include "exfat/allocation_bitmap.h"

#include <bit>

namespace fse {

std::int64_t AllocationBitmap::FreeClusters() const {
  std::int64_t used = 0;
  const auto wholeBytes = static_cast<std::size_t>(clusterCount_ / 8);
  for (std::size_t i = 0; i < bytes_.size() && i < wholeBytes; ++i) used += std::popcount(bytes_[i]);
  for (std::int64_t c = static_cast<std::int64_t>(wholeBytes) * 8; c < clusterCount_; ++c) used += InUse(c + 2);
  return clusterCount_ - used;
}

}  // namespace fse
