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
#include "common/common_volume.h"
#include "common/save_target.h"
#include "exfat/allocation_bitmap.h"
#include "exfat/entry_set.h"
#include "exfat/exfat_entry.h"
#include "exfat/exfat_fat.h"
#include "exfat/upcase_table.h"
#include "fsengine/name_mask.h"

namespace fse {

class ExfatVolume : public TCommonVolume {
 public:
  ExfatVolume();
  ~ExfatVolume() override;

  int OpenVolume(char16_t drive, bool extendedscan, bool undeletesupport) override;
  bool isFolderEmpty(PItemData entry) override;
  bool HasDeletedChilds(PItemData entry) override;
  int SubFolderCount(PItemData entry) override;
  bool EntryIsIndirectChildOf(PItemData entry, std::int64_t parentId, std::int64_t parentIdEx) override;
  _EnumResult StartEnumeration(PEnumOptions options) override;
  std::int64_t RecycleEntry(PItemData entry, const std::u16string& DestinationFolder,
                            bool RestoreExistingFiles) override;
  // Full path ("E:\docs\a.txt"), names compared through the volume's up-case table; a folder may be
  // named with or without a trailing "\".
  bool PathToID(const std::u16string& path, std::int64_t& id, std::int64_t& idx) override;
  // The clusters the allocation bitmap marks free; nothing when the volume named no bitmap.
  [[nodiscard]] std::optional<std::vector<ByteRange>> FreeByteRanges() override;

  [[nodiscard]] const ExfatGeometry& Geometry() const { return geometry_; }
  [[nodiscard]] const std::u16string& Label() const { return label_; }
  [[nodiscard]] ExfatEntry* Root() const { return root_.get(); }
  [[nodiscard]] ExfatEntry* UnknownDir() const { return unknownDir_.get(); }
  [[nodiscard]] ExfatEntry* FindEntry(std::int64_t sector, std::int32_t offset) const;

  // Bytes of the volume at a byte offset; returns how many really arrived (the rest reads as zeros).
  std::size_t ReadBytes(std::int64_t offset, std::span<std::uint8_t> out) const;
  // Progress of entry data reads; during a save a stop request from the caller ends the save.
  void NoteDataRead(std::int64_t bytes);
  // The clusters an entry's data lies in, in file order.
  [[nodiscard]] std::vector<ExfatRun> DataRuns(const ExfatEntry& entry) const;

 private:
  struct EnumContext {
    PEnumOptions options;
    const NameMask* mask;
    bool cancelled = false;
  };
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
  std::vector<std::uint8_t> ReadMetadataFile(ByteSpan entry, std::size_t firstClusterField, std::size_t lengthField,
                                             const char* what);
  void FillRoot();
  [[nodiscard]] ExfatEntry* ResolveRecord(PItemData entry) const;

  // The directory walk (exfat_scan.cpp).
  void WalkTree(ExfatEntry* start);
  [[nodiscard]] std::vector<ExfatRun> DirectoryRuns(const ExfatEntry& dir) const;
  DirectoryBytes ReadDirectory(const std::vector<ExfatRun>& runs);
  void ParseDirectory(ExfatEntry* dir, const DirectoryBytes& contents, std::vector<ExfatEntry*>& folders);
  ExfatEntry* MakeEntry(ExfatEntry* dir, const ExfatEntrySet& set, std::int64_t volumeOffset, bool deep);
  [[nodiscard]] bool ClaimDirectoryClusters(const std::vector<ExfatRun>& runs, bool deleted);

  // Deleted data and its rating (exfat_quality.cpp).
  void RateDeletedFile(ExfatEntry& entry) const;
  void RateOverlaps();

  // The deep scan (exfat_deep_scan.cpp).
  void DeepScan();
  ExfatEntry* MakePlaceholder(std::int64_t cluster);

  // Enumeration (exfat_enumeration.cpp).
  void EnumerateChildren(const ExfatEntry& dir, EnumContext& context, _EnumResult& result);
  [[nodiscard]] bool Matches(const ExfatEntry& entry, const EnumContext& context) const;
  void FillRecord(ExfatEntry& entry);

  // Saving (exfat_save.cpp).
  std::int64_t SaveEntryTree(ExfatEntry& entry, SaveFolder& folder, bool sizeOnly, bool restoreExisting);
  std::int64_t SaveFile(ExfatEntry& entry, SaveFolder& folder);
  bool CopyStream(ExfatEntry& entry, OutputFile& file, std::int64_t& copied);
  void NoteSaveStop(bool stop);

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
  bool saveStopped_ = false;
};

}  // namespace fse
