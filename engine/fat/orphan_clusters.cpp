// Lost directory clusters: before the walk, one pass over the free clusters notes those that read as
// directory records (deleted folders continue into them); after the walk, those that no walk reached go
// below the folder of unknown files and folders, each group a folder "Unknown Folder (cluster)" walked
// like a deleted folder from that cluster on. Used clusters are left out: the FAT explains them.
#include <algorithm>
#include <string>

#include "fat/fat_volume.h"

namespace fse {
namespace {

// Free clusters are read in pieces of up to this many bytes.
constexpr std::int64_t kPieceBytes = 1 << 20;
constexpr std::int64_t kProgressEveryBytes = 64 << 20;

std::u16string Decimal(std::int64_t value) {
  const std::string text = std::to_string(value);
  return {text.begin(), text.end()};
}

}  // namespace

void TFATVolume::FindDirectoryClusters() {
  dirClusters_.Clear();
  const std::int64_t clusterBytes = geometry_.bytesPerCluster;
  if (clusterBytes == 0) return;
  const std::int64_t piece = std::max<std::int64_t>(1, kPieceBytes / clusterBytes);
  const auto total = static_cast<std::int64_t>(geometry_.DataAreaBytes());
  std::int64_t lastReport = 0;
  std::vector<std::uint8_t> buffer;
  for (std::int64_t c = 2; c < geometry_.ClusterEnd();) {
    if (!FMainFat.MayBeFree(c)) {
      ++c;
      continue;
    }
    const std::int64_t sector = geometry_.ClusterToSector(c);
    if (sector >= scanEnd_) break;
    std::int64_t run = 1;
    while (run < piece && c + run < geometry_.ClusterEnd() && FMainFat.MayBeFree(c + run)) ++run;
    if (!ReadClusters(buffer, std::min(run * geometry_.sectorsPerCluster, scanEnd_ - sector), sector)) {
      NoteDamage(DamageSite{DamagedStructure::kDirectoryCluster, c, sector * geometry_.bytesPerSector},
                 "free clusters from here on cannot be read while searching for lost folders");
    }
    const ByteSpan bytes(buffer);
    for (std::int64_t i = 0; i < run && (i + 1) * clusterBytes <= static_cast<std::int64_t>(bytes.size()); ++i) {
      const auto shape = ExamineDirectoryCluster(
          bytes.subspan(static_cast<std::size_t>(i * clusterBytes), static_cast<std::size_t>(clusterBytes)), geometry_);
      if (shape) dirClusters_.Add(c + i, *shape);
    }
    c += run;
    const std::int64_t done = (c - 2) * clusterBytes;
    if (done - lastReport >= kProgressEveryBytes) {
      lastReport = done;
      if (DoProgress(0, done, total)) {
        scanStopped_ = true;
        return;
      }
    }
  }
}

void TFATVolume::CollectOrphans() {
  // First the lost folders whose own record is nowhere to be seen, then every other cluster no walk
  // reached (a folder record among them claims its lost folder), last the lost folders whose record was
  // seen but not walked.
  for (int round = 0; round < 3; ++round) {
    const auto& items = dirClusters_.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].claimed) continue;
      const bool take = round == 0   ? items[i].startsFolder && !dirClusters_.IsNamedByRecord(items[i].cluster)
                        : round == 1 ? !items[i].startsFolder
                                     : true;
      if (take) ParseDirectory(MakePlaceholder(items[i].cluster), false, false);
    }
  }
}

TFatDirEntry* TFATVolume::MakePlaceholder(std::int64_t cluster) {
  auto entry = std::make_unique<TFatDirEntry>(this);
  TFatDirEntry& e = *entry;
  e.FisDirectory = true;
  e.FisDeleted = true;
  e.FFileFlags = kAttrDirectory;
  e.FEntrySector = geometry_.ClusterToSector(cluster);
  e.FEntryOffset = kPlaceholderOffset;
  e.FStartSector = e.FEntrySector;
  e.FDeepScanFound = true;
  e.FDirect = true;
  e.FShortFilename = u"Unknown Folder (" + Decimal(cluster) + u")";
  e.FLongFilename = e.FShortFilename;
  e.TakePathFrom(*unknownDir_);
  ++FStats.ideletedfolders;
  entryIndex_.emplace(IdentityKey(e.FEntrySector, e.FEntryOffset), &e);
  return unknownDir_->Append(std::move(entry));
}

}  // namespace fse
