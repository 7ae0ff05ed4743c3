// The directory walk: reads a directory chunk by chunk (a cluster at a time; the fixed root region of
// FAT12/16 likewise), makes entries of its plausible records and walks each folder it meets at once.
// Live directories follow their FAT chain. A deleted one starts at its first cluster, unless that is in
// use again, and goes on cluster by cluster through the free clusters that read as directory records,
// up to its end mark. Nested walks are kept on an explicit stack, so deep trees cannot exhaust the
// program's stack.
#include <algorithm>
#include <string>

#include "fat/fat_volume.h"
#include "fsengine/wide_string.h"

namespace fse {
namespace {

// No real path is this deep (Windows paths end at 32767 characters); deeper folders on a damaged volume
// are listed but not walked.
constexpr std::size_t kMaxWalkDepth = 4096;

constexpr std::int64_t kDeepChunkClusters = 2000;
// A deep chunk is read in pieces of about this size: small enough that a piece is still in the
// processor's cache when its records are tested.
constexpr std::int64_t kDeepPieceBytes = 256 << 10;

}  // namespace

void TFATVolume::ParseDirectory(TFatDirEntry* dir, bool FixedRoot, bool deep) {
  std::vector<std::unique_ptr<DirectoryWalk>> walks;
  auto begin = [&walks, this](TFatDirEntry* folder, bool fixedRoot, bool deepMode) {
    auto walk = std::make_unique<DirectoryWalk>();
    walk->dir = folder;
    walk->fixedRoot = fixedRoot;
    walk->deep = deepMode;
    walk->cur = deepMode ? geometry_.rootDirStartSector : folder->StartSector();
    walk->visitedClusters.insert(geometry_.SectorToCluster(walk->cur));
    walks.push_back(std::move(walk));
  };
  begin(dir, FixedRoot, deep);
  while (!walks.empty()) {
    DirectoryWalk& walk = *walks.back();
    if (walk.next * kDirRecordSize < walk.chunk.size()) {
      TFatDirEntry* folder = TakeRecord(walk);
      if (folder != nullptr && walks.size() < kMaxWalkDepth) begin(folder, false, false);
      if (folder != nullptr && walks.size() >= kMaxWalkDepth) {
        NoteDamage(DamageSite{DamagedStructure::kDirectoryCluster, geometry_.SectorToCluster(folder->StartSector()),
                              folder->StartSector() * geometry_.bytesPerSector},
                   "folders nested more than " + std::to_string(kMaxWalkDepth) +
                       " deep: " + ToUtf8(folder->Fullpath()) + " is listed but not walked");
      }
      continue;
    }
    const bool goOn = walk.started ? ContinueWalk(walk) && BeginIteration(walk) : BeginIteration(walk);
    walk.started = true;
    if (!goOn) walks.pop_back();
  }
}

bool TFATVolume::BeginIteration(DirectoryWalk& walk) {
  for (;;) {
    if (walk.cur >= scanEnd_) return false;
    if (walk.deep && ReportDeepProgress(walk)) return false;
    if (walk.deep && walk.cur < walk.chunkEnd) {
      ReadPiece(walk);
      return true;
    }
    if (!walk.fixedRoot && walk.dir->isDeleted() && !FMainFat.MayBeFree(geometry_.SectorToCluster(walk.cur))) {
      return false;
    }
    // A directory's own first cluster is read even when another walk took it up before: the records of
    // its first sector belong to it for sure and move to it.
    const bool scanned = IsSectorScanned(walk.cur) && (walk.deep || walk.cur != walk.dir->StartSector());
    MarkSectorScanned(walk.cur);
    walk.iterationCluster = geometry_.SectorToCluster(walk.cur);
    if (!walk.deep) dirClusters_.Claim(walk.iterationCluster);
    if (!SkipChunk(walk, scanned)) {
      ReadChunk(walk);
      return true;
    }
    walk.cur += geometry_.sectorsPerCluster;
    walk.names.Clear();
    if (!ContinueWalk(walk)) return false;
  }
}

bool TFATVolume::ContinueWalk(DirectoryWalk& walk) {
  if (walk.deep) return true;
  if (walk.dir->isDeleted() && !walk.fixedRoot) return ContinueDeletedWalk(walk);
  if (!walk.dir->isDeleted()) {
    if (walk.fixedRoot) {
      if (walk.cur >= geometry_.rootDirStartSector + geometry_.rootDirSectorCount) return false;
    } else {
      const std::uint32_t next = FMainFat.GetFatEntry(walk.iterationCluster);
      if (!geometry_.IsValidCluster(next)) {
        if (!IsEndOfChain(next)) NoteFolderChainBreak(walk, next);
        return false;
      }
      if (!walk.visitedClusters.insert(next).second) {
        NoteFolderChainBreak(walk, next);
        return false;
      }
      walk.cur = geometry_.ClusterToSector(next);
    }
  }
  return !walk.emptyChunk;
}

bool TFATVolume::ContinueDeletedWalk(DirectoryWalk& walk) {
  // Its clusters in between hold the data of its files, or other files' now; what a deleted folder
  // grew into lies among the free clusters that read as directory records.
  if (walk.emptyChunk || walk.sawEnd) return false;
  const std::int64_t next = dirClusters_.NextContinuation(std::max(walk.iterationCluster, walk.furthestReference));
  if (next == 0) return false;
  walk.cur = geometry_.ClusterToSector(next);
  return true;
}

void TFATVolume::ReadChunk(DirectoryWalk& walk) {
  const std::int64_t clusters = walk.deep ? kDeepChunkClusters : 1;
  walk.chunkEnd = std::min(walk.cur + clusters * geometry_.sectorsPerCluster, scanEnd_);
  ReadPiece(walk);
}

void TFATVolume::ReadPiece(DirectoryWalk& walk) {
  const std::int64_t pieceClusters =
      walk.deep ? std::max<std::int64_t>(1, kDeepPieceBytes / std::max<std::int64_t>(1, geometry_.bytesPerCluster)) : 1;
  const std::int64_t sectors = std::min(pieceClusters * geometry_.sectorsPerCluster, walk.chunkEnd - walk.cur);
  if (!ReadClusters(walk.chunk, sectors, walk.cur)) {
    NoteDamage(DamageSite{DamagedStructure::kDirectoryCluster, geometry_.SectorToCluster(walk.cur),
                          walk.cur * geometry_.bytesPerSector},
               std::to_string(sectors) + " sectors of " + ToUtf8(walk.dir->Fullpath()) +
                   " cannot be read (they read as zeros)");
  }
  walk.chunkSector = walk.cur;
  walk.endPassed = walk.endPassed || walk.sawEnd;
  walk.cur += sectors;
  walk.next = 0;
  walk.emptyChunk = true;
  walk.sawEnd = !walk.deep && HoldsDirectoryEnd(walk.chunk);
  walk.furthestReference = 0;
}

bool TFATVolume::ReadClusters(std::vector<std::uint8_t>& buffer, std::int64_t sectorCount, std::int64_t startSector) {
  const std::int64_t sectors = std::clamp<std::int64_t>(sectorCount, 0, geometry_.sectorCount - startSector);
  buffer.resize(static_cast<std::size_t>(sectors) * geometry_.bytesPerSector);
  return ReadBytes(startSector * geometry_.bytesPerSector, buffer) == buffer.size();
}

TFatDirEntry* TFATVolume::TakeRecord(DirectoryWalk& walk) {
  // Records that cannot pass go by in one sweep (the deep scan reads mostly such bytes); they only end
  // the long name in hand.
  const ByteSpan chunk(walk.chunk);
  const std::size_t index = NextCandidateRecord(chunk, walk.next, walk.deep);
  if (index != walk.next) {
    walk.names.Clear();
    walk.next = index;
    if (index * kDirRecordSize >= chunk.size()) return nullptr;
  }
  const std::size_t position = walk.next++ * kDirRecordSize;
  // A sector size that is no multiple of the record size leaves a piece of a record at the chunk's end.
  const auto piece = SubSpan(chunk, position, kDirRecordSize);
  if (!piece) return nullptr;
  const ByteSpan record = *piece;
  if (IsLongNameEntry(record)) {
    walk.names.Add(record);
    return nullptr;
  }
  TFatDirEntry* made = nullptr;
  const auto decoded = DecodeShortRecord(record);
  const std::int64_t sector = walk.chunkSector + static_cast<std::int64_t>(position / geometry_.bytesPerSector);
  const auto offset = static_cast<std::int32_t>(position % geometry_.bytesPerSector);
  if (decoded && IsValidDirEntry(*decoded, walk.deep, geometry_)) {
    walk.emptyChunk = false;
    if (!decoded->IsDotRecord()) {
      walk.furthestReference = std::max<std::int64_t>(walk.furthestReference, decoded->firstCluster);
      made = MakeEntry(walk, *decoded, sector, offset);
    }
  } else if (decoded && !walk.deep && !walk.dir->isDeleted() && !walk.endPassed &&
             !HoldsDirectoryEnd(chunk.first(position)) && IsImpossibleLiveRecord(*decoded, geometry_)) {
    // A live folder's records before its end mark are its entries: a damaged one is listed, not dropped.
    walk.emptyChunk = false;
    made = MakeEntry(walk, *decoded, sector, offset);
    if (made != nullptr) MarkUnplaceable(*made, *decoded);
    made = nullptr;  // its clusters are not to be trusted as a folder's
  }
  walk.names.Clear();
  return made != nullptr && made->isDirectory() ? made : nullptr;
}

TFatDirEntry* TFATVolume::MakeEntry(DirectoryWalk& walk, const ShortDirRecord& record, std::int64_t sector,
                                    std::int32_t offset) {
  TFatDirEntry* dir = walk.dir;
  const bool direct = sector == dir->StartSector() || !dir->isDeleted();
  if (TFatDirEntry* existing = FindEntry(sector, offset)) {
    if (!existing->FDirect && direct) MoveEntry(existing, dir);
    return nullptr;
  }
  auto entry = std::make_unique<TFatDirEntry>(this);
  TFatDirEntry& e = *entry;
  e.FShortFilename = ShortFileNameText(record);
  e.FisDirectory = record.IsDirectory();
  e.FFileFlags = record.attributes;
  // What a deleted folder holds is deleted with it, whatever its own record says.
  e.FisDeleted = FisDeepScanning || record.IsDeleted() || dir->isDeleted();
  e.FEntrySector = sector;
  e.FEntryOffset = offset;
  e.FStartSector = geometry_.ClusterToSector(record.firstCluster);
  e.FDeepScanFound = walk.deep;
  e.FDirect = direct;
  e.FCreateTime = DosDateTimeToFileTime(record.createDate, record.createTime, record.createTenMs);
  e.FAlteredTime = DosDateTimeToFileTime(record.writeDate, record.writeTime);
  e.FReadTime = DosDateTimeToFileTime(record.accessDate, 0);
  // Only the 0xE5 mark costs a name its first character; records that are deleted with their folder or
  // found by the deep scan keep their names whole.
  e.FLongFilename = walk.names.NameFor(record.IsDeleted());
  if (e.FLongFilename.empty()) {
    if (record.IsDeleted()) e.FShortFilename = e.FShortFilename.empty() ? u"_" : u"_" + e.FShortFilename.substr(1);
    e.FLongFilename = e.FShortFilename;
  }
  e.TakePathFrom(*dir);
  e.entryByte_ = sector * geometry_.bytesPerSector + offset;
  if (e.FisDirectory) {
    ++(e.FisDeleted ? FStats.ideletedfolders : FStats.itotalfolders);
  } else {
    ++(e.FisDeleted ? FStats.ideletedfiles : FStats.itotalfiles);
    e.FFilesize = record.fileSize;
    CalculateQuality(e);
  }
  entryIndex_.emplace(IdentityKey(sector, offset), &e);
  return dir->Append(std::move(entry));
}

void TFATVolume::NoteFolderChainBreak(const DirectoryWalk& walk, std::uint32_t next) {
  const std::int64_t first = geometry_.SectorToCluster(walk.dir->StartSector());
  const std::string value = next == 0             ? "a free cluster"
                            : next == kFatNoEntry ? "past the end of the FAT"
                            : walk.visitedClusters.contains(next)
                                ? "cluster " + std::to_string(next) + " again (a loop)"
                                : "the bad or out-of-range value " + std::to_string(next);
  NoteDamage(DamageSite{DamagedStructure::kClusterChain, first, walk.dir->entryByte_},
             "the chain of folder " + ToUtf8(walk.dir->Fullpath()) + " leads from cluster " +
                 std::to_string(walk.iterationCluster) + " to " + value + "; its walk ends there");
}

void TFATVolume::MoveEntry(TFatDirEntry* entry, TFatDirEntry* dir) {
  // An entry never moves below itself: that would cut its subtree off the tree.
  for (const TFatDirEntry* up = dir; up != nullptr; up = up->ParentDirEntry()) {
    if (up == entry) return;
  }
  TFatDirEntry* parent = entry->ParentDirEntry();
  if (parent == nullptr) return;
  std::unique_ptr<TFatDirEntry> moved = parent->Detach(entry);
  if (!moved) return;
  moved->FDirect = true;
  moved->TakePathFrom(*dir);
  dir->Append(std::move(moved));
}

}  // namespace fse
