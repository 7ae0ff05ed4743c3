// The exFAT reader: checks the boot region (the backup when the main one fails), reads the FAT, the
// allocation bitmap and the up-case table, walks every directory it can reach from the root (deleted
// entry sets and deleted folders included) into a tree of live and deleted entries, optionally
// searches the free clusters for lost entry sets (the deep scan), and serves the tree through the
// operations of TCommonVolume. Nothing is ever written to the volume.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "boot/exfat_boot_region.h"
#include "common/entry_tree_volume.h"
#include "exfat/allocation_bitmap.h"
#include "exfat/entry_set.h"
#include "exfat/exfat_entry.h"
#include "exfat/exfat_fat.h"
#include "exfat/upcase_table.h"

namespace fse {

template <>
struct EntryTraits<ExfatEntry> {
  static const std::u16string& Name(const ExfatEntry& e) { return e.Name(); }
  static const std::u16string& Path(const ExfatEntry& e) { return e.FullPath(); }
  static bool IsDeleted(const ExfatEntry& e) { return e.IsDeleted(); }
  static bool IsDirectory(const ExfatEntry& e) { return e.IsDirectory(); }
  static const ExfatEntry* Parent(const ExfatEntry& e) { return e.Parent(); }
  static bool HasDeletedChildren(const ExfatEntry& e) { return e.HasDeletedChildren(); }
  static std::int64_t ModifiedTime(const ExfatEntry& e) { return e.ModifiedTime(); }
  static std::int64_t AccessTime(const ExfatEntry& e) { return e.AccessTime(); }
  static std::uint32_t Attributes(const ExfatEntry& e) { return e.Attributes(); }
  static std::int64_t FolderTotalSize(const ExfatEntry& e) { return e.FolderTotalSize(); }
  // Folders have no data to lose.
  static std::int32_t ListedQuality(const ExfatEntry& e) { return e.IsDirectory() ? 100 : e.Quality(); }
  static SaveSource Saved(const ExfatEntry& e) {
    return {e.FullPath(), e.EntrySector(), e.EntryOffset(), e.FileSize(), e.ModifiedTimeUtc(), e.AccessTimeUtc()};
  }
};

extern template class EntryTreeVolume<ExfatEntry>;

class ExfatVolume : public EntryTreeVolume<ExfatEntry> {
 public:
  ExfatVolume();
  ~ExfatVolume() override;

  int OpenVolume(char16_t drive, bool extendedscan, bool undeletesupport) override;
  // The clusters the allocation bitmap marks free; nothing when the volume named no bitmap.
  [[nodiscard]] std::optional<std::vector<ByteRange>> FreeByteRanges() override;

  [[nodiscard]] const ExfatGeometry& Geometry() const { return geometry_; }
  [[nodiscard]] const std::u16string& Label() const { return label_; }
  [[nodiscard]] ExfatEntry* RootDir() const override { return root_.get(); }
  [[nodiscard]] ExfatEntry* UnknownDir() const override { return unknownDir_.get(); }
  // Identities are the sector and byte offset of an entry's File entry.
  [[nodiscard]] ExfatEntry* FindEntry(std::int64_t sector, std::int32_t offset) const override;

  // Bytes of the volume at a byte offset; returns how many really arrived (the rest reads as zeros).
  std::size_t ReadBytes(std::int64_t offset, std::span<std::uint8_t> out) const;
  // Progress of entry data reads; during a save a stop request from the caller ends the save.
  void NoteDataRead(std::int64_t bytes);
  // The clusters an entry's data lies in, in file order.
  [[nodiscard]] std::vector<ExfatRun> DataRuns(const ExfatEntry& entry) const;

 private:
  // A directory's bytes in file order and the volume offset of each of its clusters.
  struct DirectoryBytes {
    std::vector<std::uint8_t> bytes;
    std::vector<std::int64_t> clusters;
  };

  static std::uint64_t IdentityKey(std::int64_t sector, std::int32_t offset) {
    return static_cast<std::uint64_t>(sector) << 16 | static_cast<std::uint16_t>(offset);
  }
  // Folders of the deep scan's finds have no entry set; their identity is their cluster's first sector
  // with this offset.
  static constexpr std::int32_t kPlaceholderOffset = -2;

  void ResetTree();
  bool ReadBootRegion();
  bool ReadBackupBootRegion();
  void ReadFat();
  void ReadRootMetadata(const DirectoryBytes& root);
  // The bytes of the file a root entry names (bitmap, up-case table); damage is noted at site.
  std::vector<std::uint8_t> ReadMetadataFile(ByteSpan entry, std::size_t firstClusterField, std::size_t lengthField,
                                             DamageSite site);
  [[nodiscard]] DamageSite UpcaseSite(ByteSpan entry) const;
  void FillRoot();
  // Names compare through the volume's up-case table.
  [[nodiscard]] bool SameName(std::u16string_view a, std::u16string_view b) const override;

  // The directory walk (exfat_scan.cpp).
  void WalkTree(ExfatEntry* start);
  [[nodiscard]] std::vector<ExfatRun> DirectoryRuns(const ExfatEntry& dir) const;
  DirectoryBytes ReadDirectory(const std::vector<ExfatRun>& runs);
  void ParseDirectory(ExfatEntry* dir, const DirectoryBytes& contents, std::vector<ExfatEntry*>& folders);
  // Where an entry set lies, as a damage site: its cluster and its byte on the volume.
  [[nodiscard]] DamageSite EntrySetSite(std::int64_t volumeOffset) const;
  ExfatEntry* MakeEntry(ExfatEntry* dir, const ExfatEntrySet& set, std::int64_t volumeOffset, bool deep);
  [[nodiscard]] bool ClaimDirectoryClusters(const std::vector<ExfatRun>& runs, bool deleted);

  // Deleted data and its rating (exfat_quality.cpp).
  void RateDeletedFile(ExfatEntry& entry) const;
  void RateOverlaps();
  // Deleted files written in turns, piece by piece (interleaved_files.cpp).
  [[nodiscard]] std::vector<ExfatEntry*> ClearedChainFiles() const;
  void PlaceInterleavedFiles();
  [[nodiscard]] bool HoldsOther(std::int64_t cluster) const;
  [[nodiscard]] std::int64_t FreeClustersBetween(std::int64_t first, std::int64_t end, std::int64_t enough) const;
  // Places the files from the first on that were written in turns; returns how many it took (at least 1).
  std::size_t DealInTurns(std::span<ExfatEntry* const> files);

  // The deep scan (exfat_deep_scan.cpp).
  void DeepScan();
  ExfatEntry* MakePlaceholder(std::int64_t cluster);

  ExfatGeometry geometry_;
  ExfatFat fat_;
  AllocationBitmap bitmap_;
  UpcaseTable upcase_;
  std::u16string label_;
  std::unique_ptr<ExfatEntry> root_;
  std::unique_ptr<ExfatEntry> unknownDir_;
  std::unordered_map<std::uint64_t, ExfatEntry*> entryIndex_;
  // Clusters that walks read as directories: the deep scan leaves them alone.
  std::unordered_set<std::int64_t> directoryClusters_;
  // Where reads end: the volume's end, or the end of what the device really holds.
  std::int64_t scanEndBytes_ = 0;
  bool scanStopped_ = false;
};

}  // namespace fse
