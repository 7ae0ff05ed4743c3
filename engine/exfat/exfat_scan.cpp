// The directory walk: reads each directory whole (its clusters in file order), makes entries of its
// entry sets, live and deleted, and walks the folders among them. Live directories follow their FAT
// chain or their run; a deleted one is read from the run of its Stream Extension, as far as its
// clusters are still free. Walks are kept on an explicit list, and every directory cluster is read by
// one walk only, so neither deep trees nor cycles can run away.
#include <algorithm>

#include "exfat/exfat_volume.h"
#include "fsengine/wide_string.h"
#include "platform/debug_log.h"

namespace fse {
namespace {

// No directory of the format grows beyond 256 MiB.
constexpr std::int64_t kMaxDirectoryBytes = 256LL << 20;
constexpr std::size_t kMaxWalkDepth = 4096;

std::size_t Depth(const ExfatEntry* entry) {
  std::size_t depth = 0;
  for (; entry != nullptr; entry = entry->Parent()) ++depth;
  return depth;
}

}  // namespace

void ExfatVolume::WalkTree(ExfatEntry* start) {
  std::vector<ExfatEntry*> pending{start};
  std::int64_t walked = 0;
  while (!pending.empty() && !scanStopped_) {
    ExfatEntry* dir = pending.back();
    pending.pop_back();
    const std::vector<ExfatRun> runs = DirectoryRuns(*dir);
    if (!ClaimDirectoryClusters(runs, dir->IsDeleted())) continue;
    const DirectoryBytes contents = ReadDirectory(runs);
    std::vector<ExfatEntry*> folders;
    ParseDirectory(dir, contents, folders);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
      if (Depth(*it) < kMaxWalkDepth) pending.push_back(*it);
    }
    if (++walked % 64 == 0 && DoProgress(0, walked, walked + static_cast<std::int64_t>(pending.size()))) {
      scanStopped_ = true;
    }
  }
}

std::vector<ExfatRun> ExfatVolume::DirectoryRuns(const ExfatEntry& dir) const {
  const std::int64_t first = dir.FirstCluster();
  if (!geometry_.IsValidCluster(first)) return {};
  const std::int64_t maxClusters = kMaxDirectoryBytes / geometry_.bytesPerCluster + 1;
  if (&dir == root_.get()) return fat_.Chain(geometry_, first, maxClusters);
  const std::int64_t clusters =
      std::min({geometry_.ClustersFor(dir.DataLength()), maxClusters, geometry_.ClusterEnd() - first});
  if (!dir.IsDeleted()) {
    if (dir.NoFatChain()) return {{first, clusters}};
    return fat_.Chain(geometry_, first, clusters);
  }
  // A deleted folder's clusters are its own only while they are free.
  std::int64_t count = 0;
  while (count < clusters && !bitmap_.InUse(first + count)) ++count;
  if (count == 0) return {};
  return {{first, count}};
}

bool ExfatVolume::ClaimDirectoryClusters(const std::vector<ExfatRun>& runs, bool deleted) {
  if (runs.empty()) return false;
  // A live folder whose clusters another walk read lies in a cycle or is cross-linked; a deleted one
  // was read already as part of another deleted folder.
  if (directoryClusters_.contains(runs.front().first)) {
    if (!deleted) DebugLog("exFAT walk: directory cluster " + std::to_string(runs.front().first) + " read twice");
    return false;
  }
  for (const ExfatRun& run : runs) {
    for (std::int64_t c = run.first; c < run.first + run.count; ++c) directoryClusters_.insert(c);
  }
  return true;
}

ExfatVolume::DirectoryBytes ExfatVolume::ReadDirectory(const std::vector<ExfatRun>& runs) {
  DirectoryBytes read;
  const std::int64_t clusterBytes = geometry_.bytesPerCluster;
  for (const ExfatRun& run : runs) {
    const std::int64_t offset = geometry_.ClusterOffset(run.first);
    const std::int64_t bytes = std::clamp<std::int64_t>(run.count * clusterBytes, 0, scanEndBytes_ - offset);
    if (bytes <= 0) break;
    const std::size_t at = read.bytes.size();
    read.bytes.resize(at + static_cast<std::size_t>(bytes));
    const std::size_t got = ReadBytes(offset, std::span(read.bytes).subspan(at));
    if (got < static_cast<std::size_t>(bytes)) {
      NoteDamage(DamageSite{DamagedStructure::kDirectoryCluster, run.first, offset, "exFAT directory"},
                 "clusters from " + std::to_string(run.first) + " cannot be read");
    }
    for (std::int64_t c = 0; c * clusterBytes < bytes; ++c) read.clusters.push_back(offset + c * clusterBytes);
  }
  return read;
}

DamageSite ExfatVolume::EntrySetSite(std::int64_t volumeOffset) const {
  return DamageSite{DamagedStructure::kEntrySet, geometry_.ClusterOfOffset(volumeOffset), volumeOffset};
}

void ExfatVolume::ParseDirectory(ExfatEntry* dir, const DirectoryBytes& contents, std::vector<ExfatEntry*>& folders) {
  const ByteSpan bytes(contents.bytes);
  const std::int64_t clusterBytes = geometry_.bytesPerCluster;
  for (std::size_t at = 0; at + kExfatEntrySize <= bytes.size();) {
    const std::uint8_t type = bytes[at];
    if (type == kExfatEndOfDirectory) break;
    const std::int64_t volumeOffset =
        contents.clusters[at / static_cast<std::size_t>(clusterBytes)] + static_cast<std::int64_t>(at) % clusterBytes;
    if (!IsFileEntryType(type)) {
      at += kExfatEntrySize;
      continue;
    }
    const auto set = DecodeEntrySet(bytes.subspan(at));
    if (!set) {
      if ((type & kExfatInUse) != 0) {
        NoteDamage(EntrySetSite(volumeOffset), "a File entry without its secondary entries");
      }
      at += kExfatEntrySize;
      continue;
    }
    ExfatEntry* made = MakeEntry(dir, *set, volumeOffset, false);
    if (made != nullptr && made->IsDirectory()) folders.push_back(made);
    at += set->EntryCount() * kExfatEntrySize;
  }
}

ExfatEntry* ExfatVolume::MakeEntry(ExfatEntry* dir, const ExfatEntrySet& set, std::int64_t volumeOffset, bool deep) {
  const std::int64_t sector = volumeOffset / geometry_.bytesPerSector;
  const auto offset = static_cast<std::int32_t>(volumeOffset % geometry_.bytesPerSector);
  if (FindEntry(sector, offset) != nullptr) return nullptr;
  auto entry = std::make_unique<ExfatEntry>(this);
  ExfatEntry& e = *entry;
  e.name_ = set.name;
  e.isDirectory_ = set.IsDirectory();
  // What a deleted folder holds is deleted with it, whatever its own entry says.
  e.isDeleted_ = deep || set.deleted || dir->IsDeleted();
  e.deepScanFound_ = deep;
  e.attributes_ = set.attributes;
  e.createTime_ = ExfatTimeToLocalFileTime(set.created);
  e.modifiedTime_ = ExfatTimeToLocalFileTime(set.modified);
  e.accessTime_ = ExfatTimeToLocalFileTime(set.accessed);
  e.modifiedTimeUtc_ = ExfatTimeToUtcFileTime(set.modified);
  e.accessTimeUtc_ = ExfatTimeToUtcFileTime(set.accessed);
  e.noFatChain_ = set.NoFatChain();
  e.firstCluster_ = set.firstCluster;
  e.entrySector_ = sector;
  e.entryOffset_ = offset;
  const bool lengthFits = set.dataLength <= geometry_.HeapBytes();
  e.dataLength_ = lengthFits ? static_cast<std::int64_t>(set.dataLength) : 0;
  e.validDataLength_ =
      std::min(static_cast<std::int64_t>(std::min(set.validDataLength, set.dataLength)), e.dataLength_);
  e.TakePathFrom(*dir);
  if (!lengthFits) {
    NoteDamage(EntrySetSite(volumeOffset), ToUtf8(e.fullPath_) + ": its data length of " +
                                               std::to_string(set.dataLength) + " bytes exceeds the cluster heap");
  }
  if (!e.isDirectory_ && e.isDeleted_) RateDeletedFile(e);
  if (!set.checksumOk) {
    e.quality_ = 0;
    NoteDamage(EntrySetSite(volumeOffset), ToUtf8(e.fullPath_) + ": the set fails its checksum; listed with quality 0");
  }
  if (e.isDirectory_) {
    ++(e.isDeleted_ ? FStats.ideletedfolders : FStats.itotalfolders);
  } else {
    ++(e.isDeleted_ ? FStats.ideletedfiles : FStats.itotalfiles);
  }
  entryIndex_.emplace(IdentityKey(sector, offset), &e);
  return dir->Append(std::move(entry));
}

}  // namespace fse
