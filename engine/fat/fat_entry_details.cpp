// What GetEntryDetails gives of a FAT entry: its address as The Sleuth Kit numbers it and its size.
#include "fat/fat_volume.h"

namespace fse {

// Directory-entry addresses as The Sleuth Kit numbers them: the root folder is 2, and every 32-byte
// record from the first sector behind the FATs on counts up from 3.
bool TFATVolume::DescribeEntry(PItemData entry, _EntryDetails& details) {
  const TFatDirEntry* found = ResolveRecord(entry);
  if (found == nullptr || found->Data() != entry) return false;
  constexpr std::int64_t kRootAddress = 2;
  constexpr std::int64_t kFirstRecordAddress = 3;
  const std::int64_t firstSector =
      std::int64_t{geometry_.reservedSectors} + std::int64_t{geometry_.numberOfFats} * geometry_.sectorsOfFat;
  if (found == FRootDir.get()) {
    details.address = kRootAddress;
  } else if (found->EntryOffset() >= 0 && found->EntrySector() >= firstSector) {
    details.address = (found->EntrySector() - firstSector) * (geometry_.bytesPerSector / kDirRecordSize) +
                      found->EntryOffset() / static_cast<std::int64_t>(kDirRecordSize) + kFirstRecordAddress;
  }
  details.size = found->isDirectory() ? DirectoryBytes(*found) : found->FileSize();
  return true;
}

// A folder's size as its clusters: the chain in the FAT for a live one, the first cluster for a deleted
// one (its chain was freed).
std::int64_t TFATVolume::DirectoryBytes(const TFatDirEntry& folder) const {
  if (folder.StartSector() < geometry_.firstDataSector) return geometry_.rootDirSectorCount * geometry_.bytesPerSector;
  std::int64_t cluster = geometry_.SectorToCluster(folder.StartSector());
  std::int64_t clusters = 0;
  while (geometry_.IsValidCluster(cluster) && clusters < geometry_.clusterCount) {
    ++clusters;
    if (folder.isDeleted()) break;
    cluster = FMainFat.GetFatEntry(cluster);
  }
  return clusters * geometry_.bytesPerCluster;
}

}  // namespace fse
