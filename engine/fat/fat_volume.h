// The FAT12/16/32 reader: reads the geometry and the first FAT, walks every directory it can reach from
// the root (deleted ones included) into a tree of live and deleted entries, optionally searches the whole
// data area for lost directory records (the deep scan), and serves the tree through the operations of
// TCommonVolume. Nothing is ever written to the volume.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/entry_tree_volume.h"
#include "drive/DriveInfos.h"
#include "fat/dir_record.h"
#include "fat/directory_clusters.h"
#include "fat/fat_dir_entry.h"
#include "fat/fat_geometry.h"
#include "fat/fat_table.h"
#include "fsengine/filetime.h"

namespace fse {

template <>
struct EntryTraits<TFatDirEntry> {
  static const std::u16string& Name(const TFatDirEntry& e) { return e.LongFileName(); }
  static const std::u16string& Path(const TFatDirEntry& e) { return e.Fullpath(); }
  static bool IsDeleted(const TFatDirEntry& e) { return e.isDeleted(); }
  static bool IsDirectory(const TFatDirEntry& e) { return e.isDirectory(); }
  static const TFatDirEntry* Parent(const TFatDirEntry& e) { return e.ParentDirEntry(); }
  static bool HasDeletedChildren(const TFatDirEntry& e) { return e.GetHasDeletedChilds(); }
  static std::int64_t ModifiedTime(const TFatDirEntry& e) { return e.AlteredTime(); }
  static std::int64_t AccessTime(const TFatDirEntry& e) { return e.ReadTime(); }
  static std::uint32_t Attributes(const TFatDirEntry& e) { return e.FileFlags(); }
  static std::int64_t FolderTotalSize(const TFatDirEntry& e) { return e.FoldertotalSize(); }
  static std::int32_t ListedQuality(const TFatDirEntry& e) { return e.Quality(); }
  // FAT keeps wall-clock times: placed in this system's zone, as the listings show them.
  static SaveSource Saved(const TFatDirEntry& e) {
    return {e.Fullpath(),
            e.EntrySector(),
            e.EntryOffset(),
            e.FileSize(),
            LocalFileTimeToUtc(e.AlteredTime()),
            LocalFileTimeToUtc(e.ReadTime())};
  }
};

extern template class EntryTreeVolume<TFatDirEntry>;

class TFATVolume : public EntryTreeVolume<TFatDirEntry> {
 public:
  TFATVolume();
  ~TFATVolume() override;

  int OpenVolume(char16_t drive, bool extendedscan, bool undeletesupport) override;
  [[nodiscard]] std::optional<std::vector<ByteRange>> FreeByteRanges() override;
  bool DescribeEntry(PItemData entry, _EntryDetails& details) override;

  [[nodiscard]] const FatGeometry& Geometry() const { return geometry_; }
  [[nodiscard]] const FatTable& Fat() const { return FMainFat; }
  [[nodiscard]] TFatDirEntry* RootDir() const override { return FRootDir.get(); }
  [[nodiscard]] TFatDirEntry* UnknownDir() const override { return unknownDir_.get(); }
  // Identities are the sector and offset of an entry's short record.
  [[nodiscard]] TFatDirEntry* FindEntry(std::int64_t sector, std::int32_t offset) const override;

  // Bytes of the volume at a byte offset; returns how many really arrived (the rest reads as zeros).
  std::size_t ReadBytes(std::int64_t offset, std::span<std::uint8_t> out) const;
  // Progress of entry data reads; during a save a stop request from the caller ends the save.
  void NoteDataRead(std::int64_t bytes);

 private:
  // One directory being walked: where it stands and the chunk of records in hand.
  struct DirectoryWalk {
    TFatDirEntry* dir = nullptr;
    bool fixedRoot = false;
    bool deep = false;
    bool started = false;
    bool emptyChunk = false;
    std::int64_t cur = 0;
    std::int64_t iterationCluster = 0;
    std::int64_t chunkSector = 0;
    // Where the chunk being read ends; the deep mode reads its long chunks a piece at a time.
    std::int64_t chunkEnd = 0;
    std::vector<std::uint8_t> chunk;
    std::size_t next = 0;
    std::int64_t lastReport = 0;
    // The chunk in hand holds the directory's end mark.
    bool sawEnd = false;
    // An earlier chunk held the end mark: what follows is no longer the folder's for sure.
    bool endPassed = false;
    // The highest first cluster that a record of the chunk in hand names: a folder grows after the data
    // of the files it lists, so a deleted folder's next cluster lies beyond it.
    std::int64_t furthestReference = 0;
    std::unordered_set<std::int64_t> visitedClusters;
    LongNameCollector names;
  };
  // Offsets lie within a sector (below 65536), so sector and offset share one key.
  static std::uint64_t IdentityKey(std::int64_t sector, std::int32_t offset) {
    return static_cast<std::uint64_t>(sector) << 16 | static_cast<std::uint16_t>(offset);
  }
  // Placeholders of lost directory clusters have no record; their identity is their first sector with
  // this offset.
  static constexpr std::int32_t kPlaceholderOffset = -2;

  void ResetTree();
  void ReadMainFat();
  void FillRoot();
  bool CheckRoot();
  void NoteEmptyRootOfUsedVolume();
  void NoteRootDamage(std::string what);
  // Names compare without regard to case.
  [[nodiscard]] bool SameName(std::u16string_view a, std::u16string_view b) const override;
  [[nodiscard]] std::int64_t DirectoryBytes(const TFatDirEntry& folder) const;

  // The directory walk (directory_walk.cpp) and its deep mode (deep_scan.cpp).
  void ParseDirectory(TFatDirEntry* dir, bool FixedRoot, bool deep);
  bool BeginIteration(DirectoryWalk& walk);
  bool ContinueWalk(DirectoryWalk& walk);
  bool SkipChunk(const DirectoryWalk& walk, bool scanned) const;
  bool ReportDeepProgress(DirectoryWalk& walk);
  void ReadChunk(DirectoryWalk& walk);
  void ReadPiece(DirectoryWalk& walk);
  TFatDirEntry* TakeRecord(DirectoryWalk& walk);
  TFatDirEntry* MakeEntry(DirectoryWalk& walk, const ShortDirRecord& record, std::int64_t sector, std::int32_t offset);
  void MoveEntry(TFatDirEntry* entry, TFatDirEntry* dir);
  bool ContinueDeletedWalk(DirectoryWalk& walk);

  // Lost directory clusters (orphan_clusters.cpp).
  void FindDirectoryClusters();
  void CollectOrphans();
  TFatDirEntry* MakePlaceholder(std::int64_t cluster);
  // Rates a file: a deleted one by its clusters, a live one by its chain (a broken chain is noted and
  // read only up to the break).
  void CalculateQuality(TFatDirEntry& entry);
  // A live record that names what cannot lie on the volume: listed with quality 0 and a note.
  void MarkUnplaceable(TFatDirEntry& entry, const ShortDirRecord& record);
  void NoteFolderChainBreak(const DirectoryWalk& walk, std::uint32_t next);
  // Lowers the quality of deleted files whose clusters another deleted file or a directory cluster
  // claims too (fat_overlaps.cpp).
  void RateOverlaps();
  [[nodiscard]] bool IsSectorScanned(std::int64_t sector) const;
  void MarkSectorScanned(std::int64_t sector);
  // Reads sectorCount sectors from startSector into buffer (cut at the end of the volume); false when
  // some could not be read (they read as zeros).
  bool ReadClusters(std::vector<std::uint8_t>& buffer, std::int64_t sectorCount, std::int64_t startSector);

  std::unique_ptr<TDriveInfo> FDriveInfo;
  FatTable FMainFat;
  std::vector<std::uint8_t> FBitmap;
  bool FisDeepScanning = false;
  // The caller asked the scan to stop: what was found so far stays, the open reports the stop.
  bool scanStopped_ = false;
  std::unique_ptr<TFatDirEntry> FRootDir;
  std::unique_ptr<TFatDirEntry> unknownDir_;
  // Only while OpenVolume runs.
  DirectoryClusters dirClusters_;
  FatGeometry geometry_;
  // Where walks end: the volume's last sector, or the end of what the device really holds.
  std::int64_t scanEnd_ = 0;
  std::unordered_map<std::uint64_t, TFatDirEntry*> entryIndex_;
};

}  // namespace fse
