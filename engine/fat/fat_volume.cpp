/*
 * Opens a FAT volume. It takes the geometry from the drive information, reads the first FAT, and
 * bounds every walk by the sectors the device really holds. It then builds the tree in order: lost
 * directory clusters are found, the root is walked, orphans are collected, and the optional deep
 * scan runs, with progress and damage noted on the way. Afterwards it serves entry lookup by
 * sector and offset, a per-sector scanned bitmap that lives only during the open, and quality
 * ratings.
 */
#include "fat/fat_volume.h"

#include <algorithm>

#include "fat/fat_quality.h"
#include "fsengine/wide_string.h"
#include "platform/debug_log.h"
#include "platform/drive_table.h"

namespace fse {

// Explicit instantiation that pairs with the extern template declaration in the header.
template class EntryTreeVolume<TFatDirEntry>;

namespace {

// Bytes of the first FAT that hold values of clusters 0 .. ClusterCount + 1.
std::uint64_t FatBytesNeeded(const FatGeometry& g) {
  const auto entries = static_cast<std::uint64_t>(g.ClusterEnd());
  switch (g.fatType) {
    // 1.5 bytes per entry plus one byte to round up: 4085 entries need 4085 + 2042 + 1 = 6128
    // bytes.
    case dfst_FAT12: return entries + entries / 2 + 1;
    case dfst_FAT16: return entries * 2;
    // FAT32 and any other type take four bytes per entry.
    default: return entries * 4;
  }
}

}  // namespace

// Both trees exist from construction on, so RootDir and UnknownDir are never null.
TFATVolume::TFATVolume()
    : FRootDir(std::make_unique<TFatDirEntry>(this)), unknownDir_(std::make_unique<TFatDirEntry>(this)) {}

TFATVolume::~TFATVolume() = default;

int TFATVolume::OpenVolume(char16_t drive, bool extendedscan, bool undeletesupport) {
  // Statistics are cleared first, even when the base open then fails.
  FStats = {};
  const int opened = TCommonVolume::OpenVolume(drive, extendedscan, undeletesupport);
  if (opened != kErrorNone) return opened;
  FDrive = NormalizeDriveLetter(drive);
  ResetTree();
  FDriveInfo = std::make_unique<TDriveInfo>(FDrive);
  const TFATInfos* infos = FDriveInfo->FATInfos();
  // Without FAT infos the geometry stays default-constructed.
  geometry_ = infos != nullptr ? GeometryOf(*infos, FDriveInfo->DriveFileSystem()) : FatGeometry{};
  if (geometry_.fatType == dfst_UNKNOWN) {
    NoteDamage(DamageSite{DamagedStructure::kBootSector, -1, 0, "FAT boot sector"}, "no usable FAT geometry");
    return kErrorUnsupportedFileSystem;
  }
  // A positive boot sector offset is recorded as use of a boot sector copy.
  if (const std::int64_t copy = BootSectorOffset(FVolume); copy > 0)
    NoteBootSectorCopyUsed(copy, geometry_.bytesPerSector);
  ReadMainFat();
  // Rounded up: a device of 1,000,000 bytes with 512-byte sectors gives 1954 sectors. A device
  // size of zero or less leaves scanEnd_ at the geometry's count.
  const std::int64_t deviceSectors =
      (VolumeSizeBytes(FVolume) + geometry_.bytesPerSector - 1) / geometry_.bytesPerSector;
  scanEnd_ = deviceSectors > 0 ? std::min(geometry_.sectorCount, deviceSectors) : geometry_.sectorCount;
  if (scanEnd_ < geometry_.sectorCount) {
    NoteDamage(DamageSite{DamagedStructure::kBootSector, -1, 0, "FAT boot sector"},
               "the volume claims " + std::to_string(geometry_.sectorCount) + " sectors but only " +
                   std::to_string(scanEnd_) + " can be read");
  }
  // One bit per readable sector, rounded up: 1954 sectors need 245 bytes.
  FBitmap.assign(static_cast<std::size_t>((scanEnd_ + 7) / 8), 0);
  FillRoot();
  // The result only matters below, when the root ends up with no children.
  const bool rootUsable = CheckRoot();
  FisDeepScanning = false;
  scanStopped_ = false;
  // Both phases are reported whatever the volume's size: reading its tables and free clusters (the
  // sweep reports on the way only on large volumes), then building the tree in three steps.
  const auto step = [this](int phase, std::int64_t current, std::int64_t total) {
    // Once a report asks to stop, the flag stays set and every later step report is skipped.
    if (DoProgress(phase, current, total)) scanStopped_ = true;
  };
  // Runs before the root walk so that deleted folders can continue into clusters that read as
  // directory records.
  FindDirectoryClusters();
  const auto dataBytes = static_cast<std::int64_t>(geometry_.DataAreaBytes());
  if (!scanStopped_) step(0, dataBytes, dataBytes);
  ParseDirectory(FRootDir.get(), geometry_.FixedRoot(), false);
  if (!scanStopped_) step(1, 1, 3);
  // Runs after the root walk, so only clusters that no walk reached remain to be collected.
  CollectOrphans();
  if (!scanStopped_) step(1, 2, 3);
  if (extendedscan && !scanStopped_) {
    FisDeepScanning = true;
    ParseDirectory(unknownDir_.get(), geometry_.FixedRoot(), true);
  }
  // Overlaps are rated only after every walk, the deep one included, has added its entries.
  RateOverlaps();
  if (!scanStopped_) step(1, 3, 3);
  dirClusters_.Clear();
  FRootDir->ComputeFolderFigures();
  unknownDir_->ComputeFolderFigures();
  // Copied only after ComputeFolderFigures has filled in the folder sizes.
  FRootEntry->lFolderBaseSize = FRootDir->FolderBaseSize();
  FRootEntry->lFolderTotalSize = FRootDir->FoldertotalSize();
  // Swapping with an empty vector frees the memory. From then on IsSectorScanned is false for
  // every sector and MarkSectorScanned does nothing.
  std::vector<std::uint8_t>().swap(FBitmap);
  if (FRootDir->Children().empty()) {
    // An empty root whose location failed CheckRoot is an error. An empty but usable root is only
    // checked against the FAT, and a stopped scan still returns kErrorCancelled.
    if (!rootUsable) return kErrorNoRoot;
    NoteEmptyRootOfUsedVolume();
  }
  return scanStopped_ ? kErrorCancelled : kErrorNone;
}

void TFATVolume::NoteRootDamage(std::string what) {
  const std::int64_t start = geometry_.rootDirStartSector;
  // A fixed root (FAT12/16) has no cluster number, so its site carries -1.
  const std::int64_t cluster = geometry_.FixedRoot() ? -1 : geometry_.SectorToCluster(start);
  NoteDamage(
      DamageSite{DamagedStructure::kDirectoryCluster, cluster, start * geometry_.bytesPerSector, "FAT root folder"},
      std::move(what));
}

// Whether the root folder lies where it can be read; notes why not.
bool TFATVolume::CheckRoot() {
  const std::int64_t start = geometry_.rootDirStartSector;
  if (start < 0 || start >= scanEnd_) {
    NoteRootDamage("starts at sector " + std::to_string(start) + ", beyond the " + std::to_string(scanEnd_) +
                   " sectors of the volume");
    return false;
  }
  // A fixed root lies before the data area, so the cluster checks below do not apply to it.
  if (geometry_.FixedRoot()) return true;
  const std::int64_t cluster = geometry_.SectorToCluster(start);
  if (start < geometry_.firstDataSector || !geometry_.IsValidCluster(cluster)) {
    NoteRootDamage("its first cluster lies outside the data area");
    return false;
  }
  // A free first cluster is noted, but the root is still treated as usable.
  if (FMainFat.IsFree(cluster)) {
    NoteRootDamage("its first cluster " + std::to_string(cluster) + " is marked free in the FAT");
  }
  return true;
}

// An empty root is normal on a new volume, not on one whose FAT has clusters in use.
void TFATVolume::NoteEmptyRootOfUsedVolume() {
  std::int64_t used = 0;
  // Clusters past the table that was read count as free: a geometry claiming billions of clusters
  // must not cost billions of look-ups.
  const std::int64_t end = std::min(geometry_.ClusterEnd(), FMainFat.EntryCount());
  // Clusters 0 and 1 are not data clusters. End marks count as used and bad clusters do not, so a
  // FAT32 volume whose only chain is the root's single cluster gives used = 1 and no note.
  for (std::int64_t cluster = 2; cluster < end; ++cluster) {
    const std::uint32_t value = FMainFat.GetFatEntry(cluster);
    if (value != 0 && value != kFatBadCluster) ++used;
  }
  // A FAT32 root folder holds one cluster of its own.
  if (used > (geometry_.FixedRoot() ? 0 : 1)) {
    NoteRootDamage("holds no entries although the FAT has " + std::to_string(used) +
                   " clusters in use: the folder is probably damaged");
  }
}

void TFATVolume::ResetTree() {
  entryIndex_.clear();
  // Entries of the previous tree are dropped along with the index that pointed at them.
  FRootDir = std::make_unique<TFatDirEntry>(this);
  unknownDir_ = std::make_unique<TFatDirEntry>(this);
  FMainFat = FatTable();
}

void TFATVolume::ReadMainFat() {
  // The first FAT begins right after the reserved sectors.
  const std::int64_t offset = static_cast<std::int64_t>(geometry_.reservedSectors) * geometry_.bytesPerSector;
  const std::uint64_t fatBytes = static_cast<std::uint64_t>(geometry_.sectorsOfFat) * geometry_.bytesPerSector;
  const std::int64_t device = VolumeSizeBytes(FVolume);
  // Only the bytes the clusters need are read. For FAT16 with ClusterEnd 65000 that is 130,000
  // bytes, even when the FAT's sectors span 131,072.
  std::uint64_t bytes = std::min(fatBytes, FatBytesNeeded(geometry_));
  // A FAT said to start past the end of the volume has nothing to read, however large it claims to be.
  bytes = device > offset ? std::min<std::uint64_t>(bytes, static_cast<std::uint64_t>(device - offset)) : 0;
  std::vector<std::uint8_t> table(bytes);
  // A short read is noted, but the table keeps its full size; the unread tail is zeros, so those
  // clusters look free.
  if (ReadBytes(offset, table) != table.size()) {
    NoteDamage(DamageSite{DamagedStructure::kFat, -1, offset}, "the first FAT cannot be read whole");
  }
  FMainFat = FatTable(geometry_.fatType, std::move(table));
}

void TFATVolume::FillRoot() {
  // Drive C gives the path C:\.
  FRootString = std::u16string(1, FDrive) + u":\\";
  FRootEntry->bisDeleted = 0;
  FRootEntry->bisDirectory = 1;
  FRootEntry->lEntryID = geometry_.rootDirStartSector;
  FRootEntry->lEntryIDEx = -1;
  // The pointer refers to FRootString's buffer and stays valid only until that string is changed
  // or destroyed.
  FRootEntry->strFullPath = FRootString.data();
  TFatDirEntry& root = *FRootDir;
  root.FisDirectory = true;
  root.FEntrySector = geometry_.rootDirStartSector;
  // Offset -1 is the root's identity; FindEntry matches it before anything else.
  root.FEntryOffset = -1;
  root.FStartSector = geometry_.rootDirStartSector;
  root.FFullPath = FRootString;
  root.FDirect = true;
  TFatDirEntry& unknown = *unknownDir_;
  unknown.FisDirectory = true;
  // The unknown folder's identity is matched in FindEntry ahead of the index.
  unknown.FEntrySector = FSE_PARENT_UNKNOWN_FILES;
  unknown.FEntryOffset = 0;
  unknown.FStartSector = geometry_.rootDirStartSector;
  unknown.FLongFilename = kUnknownFilesAndFolders;
  // Runs after the root's path is set, since the path is taken from the root.
  unknown.TakePathFrom(root);
  unknown.FDirect = true;
}

TFatDirEntry* TFATVolume::FindEntry(std::int64_t sector, std::int32_t offset) const {
  if (offset == -1) return sector == FRootDir->EntrySector() ? FRootDir.get() : nullptr;
  if (sector == unknownDir_->EntrySector() && offset == unknownDir_->EntryOffset()) return unknownDir_.get();
  // IdentityKey keeps only 16 bits of the offset, so -1 would alias 65535. Only the placeholder
  // offset -2 (stored as 65534) is let through among negative offsets.
  if ((offset < 0 && offset != kPlaceholderOffset) || sector < 0) return nullptr;
  const auto it = entryIndex_.find(IdentityKey(sector, offset));
  return it == entryIndex_.end() ? nullptr : it->second;
}

std::size_t TFATVolume::ReadBytes(std::int64_t offset, std::span<std::uint8_t> out) const {
  return ReadVolumeBytes(FVolume, offset, out);
}

void TFATVolume::NoteDataRead(std::int64_t bytes) {
  // Each data read is reported as a finished step of phase 0; the stop request ends work only
  // while a save is running.
  const bool stop = DoProgress(0, bytes, bytes);
  if (FIsRecycling) NoteSaveStop(stop);
}

bool TFATVolume::IsSectorScanned(std::int64_t sector) const {
  // Sector 13 is bit 5 of byte 1. A sector past the bitmap reads as not scanned.
  const auto byte = static_cast<std::size_t>(sector / 8);
  return byte < FBitmap.size() && (FBitmap[byte] & (1u << (sector % 8))) != 0;
}

void TFATVolume::MarkSectorScanned(std::int64_t sector) {
  const auto byte = static_cast<std::size_t>(sector / 8);
  if (byte < FBitmap.size()) FBitmap[byte] |= static_cast<std::uint8_t>(1u << (sector % 8));
}

void TFATVolume::CalculateQuality(TFatDirEntry& entry) {
  entry.FQuality = 100;
  if (!entry.isDeleted()) {
    // Clamped to 1 so a zero cluster size cannot divide by zero. 10,000 bytes with 4096-byte
    // clusters need 3 clusters.
    const std::int64_t clusterBytes = std::max<std::int64_t>(1, geometry_.bytesPerCluster);
    const std::int64_t needed = (entry.FileSize() + clusterBytes - 1) / clusterBytes;
    const std::int64_t first = geometry_.SectorToCluster(entry.StartSector());
    const ChainCheck check = CheckChain(FMainFat, geometry_, first, needed);
    if (check.fault == ChainFault::kNone) return;
    entry.readableClusters_ = check.readable;
    // Capped at 98 so that a broken chain never rates like an intact one. Two readable clusters
    // out of 3 give about 67.
    entry.FQuality = std::min<std::int32_t>(98, PercentHalfEven(check.readable, needed));
    NoteDamage(DamageSite{DamagedStructure::kClusterChain, first, entry.entryByte_},
               ToUtf8(entry.Fullpath()) + ": " + DescribeChainFault(check, needed) + "; it is read up to there");
    return;
  }
  // A deleted file is rated from its start sector and size against the FAT, and the planned
  // cluster runs are kept for reading it.
  DeletedFileLayout layout = PlanDeletedFile(FMainFat, geometry_, entry.StartSector(), entry.FileSize());
  entry.FQuality = layout.quality;
  entry.deletedRuns_ = std::move(layout.runs);
}

void TFATVolume::MarkUnplaceable(TFatDirEntry& entry, const ShortDirRecord& record) {
  entry.FQuality = 0;
  const std::string why =
      record.fileSize > geometry_.DataAreaBytes()
          ? "its size of " + std::to_string(record.fileSize) + " bytes exceeds the data area"
          : "its first cluster " + std::to_string(record.firstCluster) + " lies outside the data area";
  NoteDamage(
      DamageSite{DamagedStructure::kDirectoryEntry, geometry_.SectorToCluster(entry.EntrySector()), entry.entryByte_},
      ToUtf8(entry.Fullpath()) + ": " + why + "; listed with quality 0");
}

bool TFATVolume::SameName(std::u16string_view a, std::u16string_view b) const {
  return EqualsIgnoreCase(a, b);
}

}  // namespace fse
