#include "fat/fat_quality.h"

#include <algorithm>

namespace fse {
namespace {

// A file written around others skips what they held; beyond this many used clusters (on top of four
// per cluster of the file) the free ground found is no longer taken for its own.
constexpr std::int64_t kMaxSkippedClusters = 1024;

bool InUseNow(const FatTable& fat, std::int64_t cluster) {
  // Past the table nobody knows; the rating takes such clusters as free (see below).
  const std::uint32_t value = fat.GetFatEntry(cluster);
  return value != 0 && value != kFatEndOfChain && value != kFatNoEntry;
}

// The index of the first element of the chain from first on that repeats an earlier one, or limit when
// none of the first limit elements does. Brent's method: a hare runs ahead, the tortoise jumps to it at
// every power of two; they meet inside the cycle, whose length is then known.
std::int64_t FirstRepeat(const FatTable& fat, const FatGeometry& g, std::int64_t first, std::int64_t limit) {
  std::int64_t power = 1;
  std::int64_t length = 1;
  std::int64_t tortoise = first;
  std::int64_t hare = fat.GetFatEntry(first);
  // A repeat within the limit is found before the hare has gone four times as far.
  for (std::int64_t steps = 1; tortoise != hare; ++steps) {
    if (!g.IsValidCluster(hare) || steps > 4 * limit + 4) return limit;
    if (power == length) {
      tortoise = hare;
      power *= 2;
      length = 0;
    }
    hare = fat.GetFatEntry(hare);
    ++length;
  }
  // The cycle's length is known: a second hare that far ahead meets the first at the cycle's start.
  tortoise = first;
  hare = first;
  for (std::int64_t i = 0; i < length; ++i) hare = fat.GetFatEntry(hare);
  std::int64_t start = 0;
  for (; tortoise != hare && start < limit; ++start) {
    tortoise = fat.GetFatEntry(tortoise);
    hare = fat.GetFatEntry(hare);
  }
  return std::min(limit, start + length);
}

}  // namespace

ChainCheck CheckChain(const FatTable& fat, const FatGeometry& geometry, std::int64_t first, std::int64_t needed) {
  if (needed <= 0) return {ChainFault::kNone, 0, 0};
  if (!geometry.IsValidCluster(first)) return {ChainFault::kOutside, 0, first};
  // No chain without a repeat is longer than the volume has clusters.
  const std::int64_t limit = std::min(needed, geometry.ClusterEnd());
  const std::int64_t repeat = FirstRepeat(fat, geometry, first, limit);
  std::int64_t cluster = first;
  for (std::int64_t i = 1; i < repeat; ++i) {
    const std::uint32_t next = fat.GetFatEntry(cluster);
    if (!geometry.IsValidCluster(next)) {
      const ChainFault fault = next == 0             ? ChainFault::kFree
                               : IsEndOfChain(next)  ? ChainFault::kShort
                               : next == kFatNoEntry ? ChainFault::kPastTable
                                                     : ChainFault::kOutside;
      return {fault, i, cluster};
    }
    cluster = next;
  }
  if (repeat < needed) return {ChainFault::kLoop, repeat, cluster};
  return {ChainFault::kNone, needed, 0};
}

std::string DescribeChainFault(const ChainCheck& check, std::int64_t needed) {
  const std::string after = " after " + std::to_string(check.readable) + " of its " + std::to_string(needed) +
                            " clusters (at cluster " + std::to_string(check.at) + ")";
  switch (check.fault) {
    case ChainFault::kNone: return {};
    case ChainFault::kLoop: return "the chain loops back" + after;
    case ChainFault::kFree: return "the chain leads into a free cluster" + after;
    case ChainFault::kOutside:
      return check.readable == 0 ? "the first cluster " + std::to_string(check.at) + " lies outside the data area"
                                 : "the chain leads to a bad or out-of-range cluster" + after;
    case ChainFault::kShort: return "the chain ends" + after;
    case ChainFault::kPastTable: return "the chain leads past the end of the FAT" + after;
  }
  return {};
}

std::int32_t DeletedFileQuality(const FatTable& fat, const FatGeometry& geometry, std::int64_t startSector,
                                std::int64_t fileSize) {
  if (fileSize == 0) return 100;
  const std::int64_t first = geometry.SectorToCluster(startSector);
  if (first >= geometry.ClusterEnd() || geometry.bytesPerCluster == 0) return 0;
  const std::int64_t count =
      std::min((fileSize + geometry.bytesPerCluster - 1) / geometry.bytesPerCluster, geometry.ClusterEnd() - first);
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
  const std::int64_t needed = (fileSize + geometry.bytesPerCluster - 1) / geometry.bytesPerCluster;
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
