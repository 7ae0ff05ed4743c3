// How much of a deleted file can still be recovered, and where its data is read from. A chain the FAT
// still holds in full is followed; a cleared one leaves the run of the Stream Extension: contiguous
// where its clusters are free, or, where clusters in use now interrupt it, the free clusters around
// them (the way a file is written around others), whose order is a guess and rates at most 98.
// Files whose clusters another deleted file claims too, and all files that may lie in pieces on a
// volume whose live files often do, never rate 99 or more.
#include <algorithm>
#include <unordered_map>

#include "common/cluster_claims.h"
#include "common/percent.h"
#include "exfat/exfat_volume.h"

namespace fse {
namespace {

constexpr std::int64_t kMaxSkippedClusters = 1024;

bool AllFree(const AllocationBitmap& bitmap, const std::vector<ExfatRun>& runs) {
  for (const ExfatRun& run : runs) {
    for (std::int64_t c = run.first; c < run.first + run.count; ++c) {
      if (bitmap.InUse(c)) return false;
    }
  }
  return true;
}

// The free clusters from first on, skipping used ones within reach; empty when they do not suffice.
std::vector<ExfatRun> AroundUsed(const AllocationBitmap& bitmap, const ExfatGeometry& g, std::int64_t first,
                                 std::int64_t needed, std::int64_t& skipped) {
  std::vector<ExfatRun> runs;
  std::int64_t found = 0;
  skipped = 0;
  const std::int64_t maxSkipped = kMaxSkippedClusters + 4 * needed;
  for (std::int64_t c = first; c < g.ClusterEnd() && found < needed && skipped <= maxSkipped; ++c) {
    if (bitmap.InUse(c)) {
      ++skipped;
    } else if (!runs.empty() && runs.back().first + runs.back().count == c) {
      ++runs.back().count;
      ++found;
    } else {
      runs.push_back({c, 1});
      ++found;
    }
  }
  if (found < needed) runs.clear();
  return runs;
}

struct Span {
  std::int64_t first = 0;
  std::int64_t end = 0;
  ExfatEntry* entry = nullptr;  // nothing for a deleted folder's clusters, which are not rated
};

}  // namespace

void ExfatVolume::RateDeletedFile(ExfatEntry& entry) const {
  entry.deletedRuns_.clear();
  entry.quality_ = 100;
  const std::int64_t length = entry.DataLength();
  if (length == 0) return;
  const std::int64_t first = entry.FirstCluster();
  if (!geometry_.IsValidCluster(first)) {
    entry.quality_ = 0;
    return;
  }
  const std::int64_t needed = geometry_.ClustersFor(length);
  if (!entry.NoFatChain() && needed > 1 && fat_.Next(first) != 0) {
    std::vector<ExfatRun> chain = fat_.Chain(geometry_, first, needed);
    if (RunClusters(chain) == needed && AllFree(bitmap_, chain)) {
      entry.deletedRuns_ = std::move(chain);
      return;
    }
  }
  const std::int64_t count = std::min(needed, geometry_.ClusterEnd() - first);
  std::int64_t used = 0;
  for (std::int64_t c = first; c < first + count; ++c) used += bitmap_.InUse(c) ? 1 : 0;
  entry.deletedRuns_ = {{first, count}};
  entry.quality_ = PercentHalfEven(count - used, needed);
  if (used == 0 || bitmap_.InUse(first)) return;
  std::int64_t skipped = 0;
  std::vector<ExfatRun> around = AroundUsed(bitmap_, geometry_, first, needed, skipped);
  if (around.empty()) return;
  entry.deletedRuns_ = std::move(around);
  entry.quality_ = std::min<std::int32_t>(98, PercentHalfEven(needed, needed + skipped));
}

void ExfatVolume::RateOverlaps() {
  std::vector<Span> spans;
  std::int64_t liveFiles = 0;
  std::int64_t liveInPieces = 0;
  std::vector<ExfatEntry*> pending{root_.get(), unknownDir_.get()};
  while (!pending.empty()) {
    ExfatEntry* dir = pending.back();
    pending.pop_back();
    for (const auto& child : dir->Children()) {
      if (child->IsDirectory()) {
        pending.push_back(child.get());
        if (child->IsDeleted()) {
          for (const ExfatRun& run : DirectoryRuns(*child))
            spans.push_back({run.first, run.first + run.count, nullptr});
        }
      } else if (child->IsDeleted() && child->DataLength() > 0) {
        for (const ExfatRun& run : child->DeletedRuns()) {
          spans.push_back({run.first, run.first + run.count, child.get()});
        }
      } else if (!child->IsDeleted() && !child->NoFatChain() && child->DataLength() > geometry_.bytesPerCluster) {
        ++liveFiles;
        if (DataRuns(*child).size() > 1) ++liveInPieces;
      }
    }
  }
  // Where the live files often lie in pieces, a deleted file whose chain is gone may have too.
  if (liveInPieces * 100 > liveFiles) {
    for (const Span& s : spans) {
      if (s.entry != nullptr && !s.entry->NoFatChain()) s.entry->quality_ = std::min(s.entry->quality_, 98);
    }
  }
  std::vector<ClusterClaim> claims;
  claims.reserve(spans.size());
  for (const Span& s : spans) claims.push_back({s.first, s.end, 0});
  std::unordered_map<ExfatEntry*, std::int64_t> shared;
  for (const ClaimedRange& r : SweepClusterClaims(claims).shared) {
    if (spans[r.claim].entry != nullptr) shared[spans[r.claim].entry] += r.end - r.first;
  }
  for (const auto& [entry, clusters] : shared) {
    const std::int64_t count = geometry_.ClustersFor(entry->DataLength());
    const std::int32_t share = PercentHalfEven(std::max<std::int64_t>(0, count - clusters), count);
    entry->quality_ = std::min({entry->quality_, share, 98});
  }
}

}  // namespace fse
