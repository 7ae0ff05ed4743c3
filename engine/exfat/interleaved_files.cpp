// Deleted files that were written at the same time, a piece at a time in turns: a driver that hands
// out the next free cluster to whichever file grows lays their pieces side by side. Once their chains
// are cleared, a contiguous run of each file's length runs over the others' pieces. Where three or more
// such files start one piece apart (less for a file that needed less), their clusters are dealt out in
// turns again; only when that places every file's first cluster exactly where its entry names it is
// the layout kept. The order is a guess, so it rates at most 98.
#include <algorithm>

#include "common/percent.h"
#include "exfat/exfat_volume.h"

namespace fse {
namespace {

constexpr std::int64_t kMaxSkippedClusters = 1024;
constexpr std::size_t kMinInterleavedFiles = 3;

struct Placement {
  ExfatEntry* entry = nullptr;
  std::int64_t left = 0;
  std::vector<ExfatRun> runs;
};

void Append(std::vector<ExfatRun>& runs, std::int64_t cluster) {
  if (!runs.empty() && runs.back().first + runs.back().count == cluster) {
    ++runs.back().count;
  } else {
    runs.push_back({cluster, 1});
  }
}

}  // namespace

// Deleted files with data whose first cluster is free and whose chain is gone (or never was).
std::vector<ExfatEntry*> ExfatVolume::ClearedChainFiles() const {
  std::vector<ExfatEntry*> found;
  std::vector<const ExfatEntry*> pending{root_.get(), unknownDir_.get()};
  while (!pending.empty()) {
    const ExfatEntry* dir = pending.back();
    pending.pop_back();
    for (const auto& child : dir->Children()) {
      if (child->IsDirectory()) {
        pending.push_back(child.get());
      } else if (child->IsDeleted() && child->DataLength() > 0 && geometry_.IsValidCluster(child->FirstCluster()) &&
                 (child->NoFatChain() || fat_.Next(child->FirstCluster()) == 0) &&
                 !bitmap_.InUse(child->FirstCluster())) {
        found.push_back(child.get());
      }
    }
  }
  std::sort(found.begin(), found.end(),
            [](const ExfatEntry* a, const ExfatEntry* b) { return a->FirstCluster() < b->FirstCluster(); });
  return found;
}

void ExfatVolume::PlaceInterleavedFiles() {
  const std::vector<ExfatEntry*> files = ClearedChainFiles();
  for (std::size_t i = 0; i < files.size();) i += DealInTurns(std::span<ExfatEntry* const>(files).subspan(i));
}

// In use now, or read as a directory (a deleted folder's clusters held its entries, not file data).
bool ExfatVolume::HoldsOther(std::int64_t cluster) const {
  return bitmap_.InUse(cluster) || directoryClusters_.contains(cluster);
}

std::int64_t ExfatVolume::FreeClustersBetween(std::int64_t first, std::int64_t end, std::int64_t enough) const {
  std::int64_t free = 0;
  for (std::int64_t c = first; c < end && free < enough; ++c) free += HoldsOther(c) ? 0 : 1;
  return free;
}

std::size_t ExfatVolume::DealInTurns(std::span<ExfatEntry* const> files) {
  if (files.size() < kMinInterleavedFiles) return 1;
  // The free clusters from one file's first cluster to the next one's, up to one more than it needs.
  const auto gap = [&](std::size_t i) {
    const std::int64_t needed = geometry_.ClustersFor(files[i]->DataLength());
    return FreeClustersBetween(files[i]->FirstCluster(), files[i + 1]->FirstCluster(), needed + 1);
  };
  // The piece: how far the first file got before the second one started, when it needed more. In the
  // first turn every later file takes a piece, or less when that is all it needs.
  const std::int64_t piece = gap(0);
  if (piece <= 0 || geometry_.ClustersFor(files[0]->DataLength()) <= piece) return 1;
  std::size_t last = 1;
  std::size_t interleaved = 1;
  for (; last + 1 < files.size(); ++last) {
    const std::int64_t needed = geometry_.ClustersFor(files[last]->DataLength());
    if (gap(last) != std::min(needed, piece)) break;
    if (needed > piece) ++interleaved;
  }
  const std::span<ExfatEntry* const> group = files.first(last + 1);
  if (group.size() < kMinInterleavedFiles || interleaved + 1 < kMinInterleavedFiles) return 1;
  // A file marked contiguous was not written in pieces.
  for (const ExfatEntry* entry : group) {
    if (entry->NoFatChain() && geometry_.ClustersFor(entry->DataLength()) > piece) return 1;
  }
  std::vector<Placement> placements;
  std::int64_t total = 0;
  for (ExfatEntry* entry : group) {
    placements.push_back({entry, geometry_.ClustersFor(entry->DataLength()), {}});
    total += placements.back().left;
  }
  std::int64_t cursor = group.front()->FirstCluster();
  std::int64_t skipped = 0;
  std::int64_t dealt = 0;
  while (dealt < total) {
    for (Placement& p : placements) {
      for (std::int64_t taken = 0; taken < piece && p.left > 0; ++taken, --p.left, ++dealt, ++cursor) {
        while (cursor < geometry_.ClusterEnd() && HoldsOther(cursor) && skipped <= kMaxSkippedClusters) {
          ++cursor;
          ++skipped;
        }
        if (cursor >= geometry_.ClusterEnd() || skipped > kMaxSkippedClusters) return 1;
        if (p.runs.empty() && cursor != p.entry->FirstCluster()) return 1;
        Append(p.runs, cursor);
      }
    }
  }
  const std::int32_t quality = std::min<std::int32_t>(98, PercentHalfEven(total, total + skipped));
  for (Placement& p : placements) {
    p.entry->deletedRuns_ = std::move(p.runs);
    p.entry->quality_ = quality;
  }
  return group.size();
}

}  // namespace fse
