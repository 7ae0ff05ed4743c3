// The exFAT file allocation table: one 32-bit value per cluster, the next cluster of a chain. Files
// marked NoFatChain do not use it; a deleted file's chain may have been cleared or left as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "boot/exfat_boot_region.h"

namespace fse {

// Field sizes of the table.
namespace exfat_fat {
inline constexpr std::size_t kEntryBytes = 4;             // 4: one value per cluster, clusters 0 and 1 reserved
inline constexpr std::uint32_t kBadCluster = 0xFFFFFFF7;  // the cluster is bad
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFF;  // the chain ends here
}  // namespace exfat_fat

struct ExfatRun {
  std::int64_t first = 0;
  std::int64_t count = 0;
};

class ExfatFat {
 public:
  ExfatFat() = default;
  explicit ExfatFat(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // The value of a cluster; 0 (free) past the part of the table that was read.
  [[nodiscard]] std::uint32_t Next(std::int64_t cluster) const;
  [[nodiscard]] std::int64_t EntryCount() const { return static_cast<std::int64_t>(bytes_.size() / 4); }

  // The chain from first on as runs of neighbouring clusters, at most maxClusters long; stops at the end
  // mark, at a value that names no cluster of the heap and where the chain runs in a cycle.
  [[nodiscard]] std::vector<ExfatRun> Chain(const ExfatGeometry& g, std::int64_t first, std::int64_t maxClusters) const;

 private:
  std::vector<std::uint8_t> bytes_;
};

// The clusters a run list covers.
[[nodiscard]] std::int64_t RunClusters(const std::vector<ExfatRun>& runs);

}  // namespace fse
