/*
 * Tests whether a cluster's bytes read as directory records, and keeps the accepted clusters,
 * added in ascending order, for walks of deleted folders. Claim puts a cluster that has been read
 * out of reach, and NextContinuation returns the next cluster above a given one that is neither
 * claimed nor a folder's first.
 */
#include "fat/directory_clusters.h"

#include <algorithm>

#include "fat/dir_record.h"

namespace fse {
namespace {

// A long name has at most 20 parts; the sequence byte counts them from 1, 0x40 marks the last one.
bool PlausibleLongNamePart(ByteSpan r) {
  const std::uint8_t sequence = r[0];
  // The low five bits give the part number 1 to 20 and 0x40 may mark the last part, but 0x80 and
  // 0x20 must be clear: 0x43 passes, 0x83 fails.
  const bool numbered = (sequence & 0x1F) >= 1 && (sequence & 0x1F) <= 20 && (sequence & 0xA0) == 0;
  return (sequence == kDeletedMark || numbered) && r[12] == 0 && ReadLEOr<std::uint16_t>(r, 26) == 0;
}

bool PlausibleShortRecord(const ShortDirRecord& record, const FatGeometry& geometry) {
  // The 0xE5 mark of a deleted record passes the character test; 0x05 stands for a name's first byte 0xE5.
  ShortDirRecord named = record;
  if (named.name[0] == 0x05) named.name[0] = kDeletedMark;
  if (record.IsDotRecord()) {
    // A first cluster of 0 is accepted here, alongside clusters in the data area.
    return record.IsDirectory() && (record.firstCluster == 0 || geometry.IsValidCluster(record.firstCluster));
  }
  if (record.IsDirectory() && record.fileSize != 0) return false;
  return IsValidDirEntry(named, false, geometry);
}

}  // namespace

bool HoldsDirectoryEnd(ByteSpan records) {
  for (std::size_t at = 0; at + kDirRecordSize <= records.size(); at += kDirRecordSize) {
    if (records[at] == 0) return true;
  }
  return false;
}

std::optional<DirectoryClusterShape> ExamineDirectoryCluster(ByteSpan cluster, const FatGeometry& geometry) {
  // An empty cluster, whose first byte is the end mark, is not taken.
  if (cluster.size() < kDirRecordSize || cluster[0] == 0) return std::nullopt;
  DirectoryClusterShape shape;
  for (std::size_t at = 0; at + kDirRecordSize <= cluster.size(); at += kDirRecordSize) {
    const ByteSpan r = cluster.subspan(at, kDirRecordSize);
    // Records past the end mark are not examined; a single implausible record before it rejects
    // the whole cluster.
    if (r[0] == 0) break;
    if (IsLongNameEntry(r)) {
      if (!PlausibleLongNamePart(r)) return std::nullopt;
      continue;
    }
    const auto record = DecodeShortRecord(r);
    if (!record || !PlausibleShortRecord(*record, geometry)) return std::nullopt;
    if (at == 0 && record->IsDotRecord()) shape.startsFolder = true;
    // Deleted folder records count here too.
    if (record->IsDirectory() && !record->IsDotRecord()) shape.folderClusters.push_back(record->firstCluster);
  }
  return shape;
}

void DirectoryClusters::Clear() {
  items_.clear();
  nextEligible_.clear();
  named_.clear();
}

void DirectoryClusters::Add(std::int64_t cluster, const DirectoryClusterShape& shape) {
  items_.push_back({cluster, shape.startsFolder, false});
  named_.insert(shape.folderClusters.begin(), shape.folderClusters.end());
}

void DirectoryClusters::Claim(std::int64_t cluster) {
  const auto it = std::lower_bound(items_.begin(), items_.end(), cluster,
                                   [](const Item& item, std::int64_t c) { return item.cluster < c; });
  // The binary search relies on the ascending order of Add; a cluster that was never added is
  // ignored.
  if (it == items_.end() || it->cluster != cluster) return;
  it->claimed = true;
}

std::size_t DirectoryClusters::FirstEligible(std::size_t index) {
  // The links are rebuilt as identity links whenever the item count has changed; the extra slot at
  // items_.size() stands for none.
  if (nextEligible_.size() != items_.size() + 1) {
    nextEligible_.resize(items_.size() + 1);
    for (std::size_t i = 0; i < nextEligible_.size(); ++i) nextEligible_[i] = i;
  }
  std::size_t root = index;
  // A claimed or folder-starting item is linked to its successor for good: with items 10, 12
  // (starts a folder) and 15, a search from index 1 links 1 to 2 and returns 2.
  while (root < items_.size() && (nextEligible_[root] != root || items_[root].claimed || items_[root].startsFolder)) {
    if (nextEligible_[root] == root) nextEligible_[root] = root + 1;
    root = nextEligible_[root];
  }
  // Path compression: everything passed on the way leads straight to the answer next time.
  while (index != root) {
    const std::size_t next = nextEligible_[index];
    nextEligible_[index] = root;
    index = next;
  }
  return root;
}

std::int64_t DirectoryClusters::NextContinuation(std::int64_t after) {
  // First item strictly above after.
  const auto it = std::upper_bound(items_.begin(), items_.end(), after,
                                   [](std::int64_t c, const Item& item) { return c < item.cluster; });
  const std::size_t index = FirstEligible(static_cast<std::size_t>(it - items_.begin()));
  return index < items_.size() ? items_[index].cluster : 0;
}

}  // namespace fse
