/*
 * Looks up next-cluster values in the table held in memory and turns a chain into runs of
 * neighbouring clusters. Chain stops on an invalid cluster, at the length cap, or when a backward
 * step repeats.
 */
#include "exfat/exfat_fat.h"

#include <unordered_set>

namespace fse {

std::uint32_t ExfatFat::Next(std::int64_t cluster) const {
  if (cluster < 0) return 0;
  return ReadLEOr<std::uint32_t>(bytes_, static_cast<std::uint64_t>(cluster) * exfat_fat::kEntryBytes);
}

std::vector<ExfatRun> ExfatFat::Chain(const ExfatGeometry& g, std::int64_t first, std::int64_t maxClusters) const {
  std::vector<ExfatRun> runs;
  std::int64_t taken = 0;
  // A chain that goes backwards may come round again; forward steps cannot close a cycle.
  std::unordered_set<std::int64_t> backwardTargets;
  for (std::int64_t cluster = first; g.IsValidCluster(cluster) && taken < maxClusters;) {
    // Grows the last run when the cluster directly follows it: the chain 5, 6, 7, 10 gives the
    // runs {5,3} and {10,1}.
    if (!runs.empty() && runs.back().first + runs.back().count == cluster) {
      ++runs.back().count;
    } else {
      runs.push_back({cluster, 1});
    }
    ++taken;
    const std::int64_t next = Next(cluster);
    // Only backward or same-cluster steps are remembered; a second such step to the same target
    // ends the walk.
    if (next <= cluster && !backwardTargets.insert(next).second) break;
    cluster = next;
  }
  return runs;
}

std::int64_t RunClusters(const std::vector<ExfatRun>& runs) {
  std::int64_t total = 0;
  for (const ExfatRun& run : runs) total += run.count;
  return total;
}

}  // namespace fse
