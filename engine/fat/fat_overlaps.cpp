// Deleted files whose clusters overlap: the FAT cannot say which of them held the clusters last, so
// neither is sure to read right. The same holds for a deleted file whose clusters read as directory
// records. Such files rate by the share of their clusters nobody else claims, and never 99 or more.
// The live files tell how often this volume's files were written in pieces, around others: that is
// the chance that a deleted file was too, over clusters whose owner is gone with its record. Where it
// is above 1 in 100, no deleted file's reading is 99 % sure: a contiguous one may cross another file's
// data, and a single free cluster may have been taken and freed again by such a file.
#include <algorithm>
#include <unordered_map>

#include "common/cluster_claims.h"
#include "fat/fat_volume.h"

namespace fse {
namespace {

struct Span {
  std::int64_t first = 0;
  std::int64_t end = 0;  // one past the last cluster
  TFatDirEntry* entry = nullptr;
};

void AddSpans(TFatDirEntry& entry, const FatGeometry& g, std::vector<Span>& spans) {
  if (!entry.DeletedRuns().empty()) {
    for (const ClusterRun& run : entry.DeletedRuns()) spans.push_back({run.first, run.first + run.count, &entry});
    return;
  }
  const std::int64_t first = g.SectorToCluster(entry.StartSector());
  if (!g.IsValidCluster(first)) return;
  const std::int64_t count = (entry.FileSize() + g.bytesPerCluster - 1) / g.bytesPerCluster;
  spans.push_back({first, std::min(first + count, g.ClusterEnd()), &entry});
}

struct PiecesCount {
  std::int64_t files = 0;  // live files of more than one cluster
  std::int64_t inPieces = 0;
};

// Whether the file's cluster chain leaves the order of the volume somewhere.
bool LiesInPieces(const TFatDirEntry& entry, const FatTable& fat, const FatGeometry& g) {
  std::int64_t cluster = g.SectorToCluster(entry.StartSector());
  const std::int64_t count = (entry.FileSize() + g.bytesPerCluster - 1) / g.bytesPerCluster;
  for (std::int64_t i = 1; i < count && g.IsValidCluster(cluster); ++i) {
    const std::uint32_t next = fat.GetFatEntry(cluster);
    if (!g.IsValidCluster(next)) return false;
    if (next != cluster + 1) return true;
    cluster = next;
  }
  return false;
}

// For each file, how many of its clusters another file's span or a directory cluster claims too.
std::unordered_map<TFatDirEntry*, std::int64_t> SharedClusters(
    const std::vector<Span>& spans, const std::vector<DirectoryClusters::Item>& directories) {
  std::vector<ClusterClaim> claims;
  claims.reserve(spans.size());
  for (const Span& s : spans) claims.push_back({s.first, s.end, 0});
  std::vector<std::int64_t> covered(spans.size(), 0);
  for (const ClaimedRange& r : SweepClusterClaims(claims).shared) covered[r.claim] += r.end - r.first;
  const auto clusterOf = [](const DirectoryClusters::Item& item, std::int64_t c) { return item.cluster < c; };
  std::unordered_map<TFatDirEntry*, std::int64_t> shared;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span& s = spans[i];
    const auto low = std::lower_bound(directories.begin(), directories.end(), s.first, clusterOf);
    const auto high = std::lower_bound(low, directories.end(), s.end, clusterOf);
    const std::int64_t clusters = std::min(covered[i] + (high - low), s.end - s.first);
    if (clusters > 0) shared[s.entry] += clusters;
  }
  return shared;
}

}  // namespace

void TFATVolume::RateOverlaps() {
  if (geometry_.bytesPerCluster == 0) return;
  std::vector<Span> spans;
  PiecesCount live;
  std::vector<TFatDirEntry*> pending{FRootDir.get(), unknownDir_.get()};
  while (!pending.empty()) {
    TFatDirEntry* dir = pending.back();
    pending.pop_back();
    for (const auto& child : dir->Children()) {
      if (child->isDirectory()) {
        pending.push_back(child.get());
      } else if (child->isDeleted() && child->FileSize() > 0) {
        AddSpans(*child, geometry_, spans);
      } else if (!child->isDeleted() && child->FileSize() > geometry_.bytesPerCluster) {
        ++live.files;
        if (LiesInPieces(*child, FMainFat, geometry_)) ++live.inPieces;
      }
    }
  }
  if (live.inPieces * 100 > live.files) {
    for (const Span& s : spans) s.entry->FQuality = std::min(s.entry->FQuality, 98);
  }
  std::unordered_map<TFatDirEntry*, std::int64_t> shared = SharedClusters(spans, dirClusters_.Items());
  // A file that shares clusters may have been written around the other one: it then reached as many
  // clusters further, and whoever lies there is in doubt too.
  for (Span& s : spans) {
    const auto it = shared.find(s.entry);
    if (it != shared.end()) s.end = std::min(s.end + it->second, geometry_.ClusterEnd());
  }
  for (const auto& [entry, clusters] : SharedClusters(spans, dirClusters_.Items())) {
    shared[entry] = std::max(shared[entry], clusters);
  }
  for (const auto& [entry, clusters] : shared) {
    const std::int64_t count = (entry->FileSize() + geometry_.bytesPerCluster - 1) / geometry_.bytesPerCluster;
    const std::int32_t share = PercentHalfEven(std::max<std::int64_t>(0, count - clusters), count);
    entry->FQuality = std::min({entry->FQuality, share, 98});
  }
}

}  // namespace fse
