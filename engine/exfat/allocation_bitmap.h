// The exFAT allocation bitmap: one bit per cluster of the heap (bit 0 of byte 0 is cluster 2), set
// while the cluster is in use. Its own place is named by a directory entry of the root.
#pragma once

#include <cstdint>
#include <vector>

#include "fsengine/le_reader.h"

namespace fse {

// Field offsets and sizes of the bitmap's directory entry (type 0x81).
namespace exfat_bitmap_entry {
inline constexpr std::uint8_t kType = 0x81;       // entry type, in use
inline constexpr std::size_t kBitmapFlags = 1;    // 1: bit 0 = which of two FATs this bitmap serves
inline constexpr std::size_t kFirstCluster = 20;  // 4: the bitmap's first cluster
inline constexpr std::size_t kDataLength = 24;    // 8: the bitmap's size in bytes
}  // namespace exfat_bitmap_entry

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
