// The exFAT allocation bitmap: one bit per cluster of the heap (bit 0 of byte 0 is cluster 2), set
// while the cluster is in use. Its own place is named by a directory entry of the root.
#pragma once

#include <cstdint>
#include <vector>

#include "exfat/bitmap_entry_layout.h"
#include "fsengine/le_reader.h"

namespace fse {

class AllocationBitmap {
 public:
  AllocationBitmap() = default;
  AllocationBitmap(std::vector<std::uint8_t> bytes, std::int64_t clusterCount)
      : bytes_(std::move(bytes)), clusterCount_(clusterCount) {}

  // Clusters the bitmap does not cover read as in use: nothing is taken for free that was not seen free.
  [[nodiscard]] bool InUse(std::int64_t cluster) const {
    const std::int64_t bit = cluster - 2;
    if (bit < 0 || bit >= clusterCount_) return true;
    const auto byte = static_cast<std::size_t>(bit / 8);
    return byte >= bytes_.size() || (bytes_[byte] >> (bit % 8) & 1) != 0;
  }
  [[nodiscard]] bool Empty() const { return bytes_.empty(); }
  [[nodiscard]] std::int64_t FreeClusters() const;

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t clusterCount_ = 0;
};

}  // namespace fse
