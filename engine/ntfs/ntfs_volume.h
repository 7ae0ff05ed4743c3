// The NTFS reader: reads the whole MFT, turns its records into a tree of existing and deleted files and
// folders (with placeholders for lost folders and lost base records), rates deleted streams against the
// volume bitmap, and serves folder queries, lookups, filtered enumeration and saving.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "boot/ntfs_boot_sector.h"
#include "common/common_volume.h"
#include "common/save_target.h"
#include "ntfs/arena.h"
#include "ntfs/data_runs.h"
#include "ntfs/data_stream.h"
#include "ntfs/mft_reader.h"
#include "ntfs/mft_record.h"
#include "ntfs/reread_attribute.h"

namespace fse {

// The root folder's record, and the first record that is not a system file's.
inline constexpr std::int64_t kRootRecord = 5;
inline constexpr std::int64_t kFirstUserRecord = 23;

class TNTFSVolume : public TCommonVolume {
 public:
  TNTFSVolume() = default;
  ~TNTFSVolume() override;

  int OpenVolume(char16_t drive, bool extendedscan, bool undeletesupport) override;
  bool isFolderEmpty(PItemData entry) override;
  bool HasDeletedChilds(PItemData entry) override;
  int SubFolderCount(PItemData entry) override;
  bool EntryIsIndirectChildOf(PItemData entry, std::int64_t parentId, std::int64_t parentIdEx) override;
  _EnumResult StartEnumeration(PEnumOptions options) override;
  std::int64_t RecycleEntry(PItemData entry, const std::u16string& DestinationFolder,
                            bool RestoreExistingFiles) override;
  bool PathToID(const std::u16string& path, std::int64_t& id, std::int64_t& idx) override;
  [[nodiscard]] std::optional<std::vector<ByteRange>> FreeByteRanges() override;
  bool DescribeEntry(PItemData entry, _EntryDetails& details) override;

  // The record table: MFT slots first, then placeholders.
  [[nodiscard]] std::int64_t MFTRecordCount() const {
    return static_cast<std::int64_t>(FFileRecords.size() + FVirtualRecords.size());
  }
  [[nodiscard]] TNTFS_MFT_Record* GetRecord(std::int64_t index) const;
  [[nodiscard]] TNTFS_MFT_Record* FindRecord(std::int64_t ref, std::int64_t seq) const;
  [[nodiscard]] const NTFS_VOLUME_DATA_BUFFER& Volume_Data() const { return FVolumeData; }
  [[nodiscard]] std::int64_t ClusterToOffset(std::int64_t lcn) const { return lcn * FVolumeData.BytesPerCluster; }
  // The byte offset of MFT record index on the volume; -1 when unknown.
  [[nodiscard]] std::int64_t RecordOffset(std::int64_t index) const {
    return mftLayout_.VolumeOffset(index * FVolumeData.BytesPerFileRecordSegment);
  }
  // Checks and repairs one record in place.
  FixUpResult DoFixUp(std::span<std::uint8_t> buffer) const;

  // What the attributes read through.
  [[nodiscard]] const DataRunPool& RunPool() const { return runPool_; }
  bool ReadMftRecord(std::uint32_t index, std::vector<std::uint8_t>& record) const;
  [[nodiscard]] bool UndeleteSupport() const { return FUndeleteSupport; }

  // The read stream of a data attribute, made when it is first read: only attributes somebody reads
  // have one, so it lives here rather than in every attribute.
  TDataStream& StreamOf(TNTFS_ATTRIBUTE* attribute);
  // A listed entry's handle on the stream of attribute, owned by the scan; its read stream is made only
  // when the entry is read.
  TCommonStream* NewCommonStream(TNTFS_ATTRIBUTE* attribute);
  // The decoded form of a stream kept without its runs, made when it is first read; nullptr when its
  // record can no longer be read or changed (noted as damage once).
  TNTFS_NONRESIDENT_ATTRIBUTE* DecodedStreamOf(const RereadDataAttribute* attribute);

  // Paths as the entries show them, built once and kept.
  const char16_t* FullPathOf(TNTFS_FILENAME_ATTRIBUTE* name);
  const char16_t* ParentFolderPathOf(TNTFS_FILENAME_ATTRIBUTE* name);

  // Saves record (a folder with the wanted part of its subtree, or a file with all its streams) as name in
  // folder; the dry run only adds up the bytes. Returns bytes written (or to write).
  std::int64_t SaveRecord(TNTFS_MFT_Record* record, SaveFolder* folder, std::u16string_view name, bool all, bool dryRun,
                          const std::u16string& volumePath);

 private:
  struct EnumContext;

  void ClearRecords();
  int ReadMft();
  [[nodiscard]] ParseContext ScanContext();
  void ParseSlot(std::span<std::uint8_t> slot, std::uint32_t index);
  TNTFS_MFT_Record* NewPlaceholder(std::uint32_t ref, std::uint16_t seq, bool isDir);
  void JoinExtensionRecords();
  void DropNeverUsedRecords();
  void CutStreamsToTheirRuns();
  void FetchParents(TNTFS_MFT_Record* record) const;
  void LinkParents();
  void BuildChildLists();
  // Cuts every loop of folder links that no walk from the root or a lost folder reaches; true when
  // there was one (the child lists then need building again).
  bool CutParentLoops();
  void CutLoopAt(TNTFS_MFT_Record* start);
  void UpdateStats(TNTFS_MFT_Record* record);
  void CountStatistics();
  void ComputeOverwritten();
  void FillRootEntry();
  bool AfterStep(int step, int steps, int& code);

  TNTFS_MFT_Record* Resolve(PItemData entry) const;
  void EnumerateLevel(EnumContext& context, TNTFS_MFT_Record* parent, bool allRecords, _EnumResult& result);
  bool EnumerateCandidate(EnumContext& context, TNTFS_MFT_Record* parent, TNTFS_MFT_Record* record,
                          std::int64_t current, std::int64_t total, _EnumResult& result);
  PItemData ItemDataFor(TNTFS_MFT_Record* record, TNTFS_FILENAME_ATTRIBUTE* name, TNTFS_ATTRIBUTE* stream);
  // The _ItemData handed out for record with this name and stream, or nullptr.
  [[nodiscard]] PItemData FindItemData(const TNTFS_MFT_Record* record, const void* name, const void* stream) const;
  const char16_t* UnknownFolderText(std::int64_t ref, std::int64_t seq);

  std::int64_t SaveFile(TNTFS_MFT_Record* record, SaveFolder& folder, std::u16string_view name,
                        const std::u16string& volumePath);
  std::int64_t SaveStreams(TNTFS_MFT_Record* record, SaveFolder* folder, std::u16string_view name,
                           TNTFS_ATTRIBUTE* only, bool dryRun, const std::u16string& volumePath);
  // Why a target file could not be created, or not written whole.
  struct SaveProblem {
    int code = kErrorNone;
    std::string reason;
  };
  std::int64_t SaveStream(TNTFS_MFT_Record* record, TNTFS_ATTRIBUTE* stream, std::unique_ptr<OutputFile> file,
                          const SaveProblem& opening, const std::u16string& shownPath);
  void WriteStream(TNTFS_ATTRIBUTE* stream, OutputFile& file, SaveProblem& problem);

  NTFS_VOLUME_DATA_BUFFER FVolumeData;
  MftLayout mftLayout_;
  Arena arena_;
  DataRunPool runPool_;
  std::vector<TNTFS_MFT_Record*> FFileRecords;
  std::vector<TNTFS_MFT_Record*> FVirtualRecords;
  std::unordered_map<std::uint32_t, std::vector<TNTFS_MFT_Record*>> virtualIndex_;
  std::vector<TNTFS_MFT_Record*> extensionRecords_;  // only while opening
  std::vector<TNTFS_MFT_Record*> orphans_;           // only while opening
  std::vector<TNTFS_MFT_Record*> childLinks_;
  std::unordered_map<const TNTFS_ATTRIBUTE*, TDataStream*> streams_;                      // made in the arena
  std::unordered_map<const RereadDataAttribute*, TNTFS_NONRESIDENT_ATTRIBUTE*> decoded_;  // made in the arena
  // The _ItemData records handed out, by record (one per name and stream): kept here rather than in
  // the records, since only the listed few have any.
  std::unordered_multimap<const TNTFS_MFT_Record*, PItemData> FItemDatas;
  const char16_t* rootPath_ = nullptr;
  bool saveCancelled_ = false;
};

}  // namespace fse
