// FILE records of the master file table: the update-sequence repair and the record object with its kept
// attributes, links to parent folders and children, and folder figures.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "fsengine/fileSystemDLLHeader.h"
#include "ntfs/attribute.h"
#include "ntfs/file_name.h"
#include "ntfs/standard_information.h"

namespace fse {

enum class FixUpResult : std::uint8_t { Ok, BadOffset, BadCount, BadSector };
// Why a record failed its update-sequence check, as a damage note says it.
[[nodiscard]] const char* DescribeFixUpResult(FixUpResult result);

// Checks the update-sequence array of one record and puts the saved words back in place. The array
// protects one word per stride (the volume's sector size, or 512 bytes when the array says so).
FixUpResult FixUpRecord(std::span<std::uint8_t> record, std::uint32_t bytesPerSector);

// True when the buffer starts with the FILE signature.
[[nodiscard]] bool HasFileSignature(ByteSpan record);

// Header facts of a repaired record (the repair checked that the record holds the whole header).
struct RecordHeader {
  std::uint16_t sequence = 0;
  std::uint16_t firstAttribute = 0;
  std::uint16_t flags = 0;
  std::uint64_t baseReference = 0;
  [[nodiscard]] static RecordHeader Parse(ByteSpan record);
};

class TNTFS_MFT_Record {
 public:
  // A placeholder (no buffer): deleted, no attributes.
  TNTFS_MFT_Record(std::uint32_t refnr, std::uint16_t seqnr, bool isDir);
  ~TNTFS_MFT_Record();
  TNTFS_MFT_Record(const TNTFS_MFT_Record&) = delete;
  TNTFS_MFT_Record& operator=(const TNTFS_MFT_Record&) = delete;

  // Parses a repaired record into the context's arena. Damaged attributes are skipped (logged).
  static TNTFS_MFT_Record* Create(ParseContext& context, ByteSpan record, std::uint32_t refnr);
  // Destroys a record made by Create or placed in an arena.
  static void Destroy(TNTFS_MFT_Record* record) { std::destroy_at(record); }

  [[nodiscard]] std::int64_t refnr() const { return FRefNr; }
  [[nodiscard]] std::int64_t SeqNr() const { return FSeqNr; }
  [[nodiscard]] bool isDirectory() const { return FisDir; }
  [[nodiscard]] bool Deleted() const { return FDeleted; }
  [[nodiscard]] bool IsBaseRecord() const { return FisBaseRecord; }
  // The base record of an extension record (0 for base records).
  [[nodiscard]] std::int64_t RefToBase() const { return hasExtras_ ? extras_->FRefToBase : 0; }
  [[nodiscard]] std::int64_t RefToBaseSeq() const { return hasExtras_ ? extras_->FRefToBaseSeq : 0; }
  [[nodiscard]] bool HasDeletedChilds() const { return FHasDeletedChilds; }
  [[nodiscard]] bool HasFiles() const { return FHasFiles; }
  [[nodiscard]] std::int64_t Totalfolderize() const { return hasExtras_ ? extras_->FTotalFolderSize : 0; }
  [[nodiscard]] std::int64_t FolderBasesize() const { return hasExtras_ ? extras_->FFolderBaseSize : 0; }
  [[nodiscard]] int SubFolderCount() const { return hasExtras_ ? extras_->FSubFolderCount : 0; }
  [[nodiscard]] std::int64_t TotalMainDataSize() const;
  [[nodiscard]] const TNTFS_Information_Attribute* InformationAttribute() const {
    return hasInformation_ ? &information_ : nullptr;
  }
  // The unnamed data stream, or nullptr.
  [[nodiscard]] TNTFS_ATTRIBUTE* DefaultDataAttribute() const { return FindAttribute(kAttrData, u""); }

  // Attributes in on-disk order (extension records' attributes appended).
  [[nodiscard]] TNTFS_ATTRIBUTE* FirstAttribute() const { return firstAttribute_; }
  [[nodiscard]] int AttributeCount() const;
  [[nodiscard]] TNTFS_ATTRIBUTE* GetAttribute(int index) const;
  [[nodiscard]] int CountAttributes(std::int64_t type) const;
  [[nodiscard]] TNTFS_ATTRIBUTE* GetTypedAttribute(std::int64_t type, int n) const;
  [[nodiscard]] TNTFS_ATTRIBUTE* FindAttribute(std::uint32_t type, std::u16string_view name) const;
  [[nodiscard]] TNTFS_FILENAME_ATTRIBUTE* FirstFileName() const;
  [[nodiscard]] bool HasFileName() const { return FirstFileName() != nullptr; }
  void AppendAttribute(TNTFS_ATTRIBUTE* attribute);
  // Takes the attribute list away (for moving an extension record's attributes to its base).
  TNTFS_ATTRIBUTE* ReleaseAttributes();
  // An attribute that moved here from an extension record.
  void AdoptAttribute(TNTFS_ATTRIBUTE* attribute);

  // Links made by the scan.
  [[nodiscard]] int ParentRecordsCount() const;
  [[nodiscard]] TNTFS_MFT_Record* ParentRecord(int index) const;
  [[nodiscard]] TNTFS_MFT_Record* FindParent(std::int64_t ref, std::int64_t seq) const;
  void ClearParents();
  void AddParent(TNTFS_MFT_Record* parent);
  [[nodiscard]] int ChildCount() const { return hasExtras_ ? static_cast<int>(extras_->childCount) : 0; }
  [[nodiscard]] TNTFS_MFT_Record* GetChild(int index) const;
  // Child lists are built in two passes over one shared array: count, then place and fill.
  void CountChild() { ++Extras().childCount; }
  void PlaceChildren(TNTFS_MFT_Record** first) {
    if (!hasExtras_) return;
    extras_->FChilds = first;
    extras_->childCount = 0;
  }
  void AppendChild(TNTFS_MFT_Record* child) { extras_->FChilds[extras_->childCount++] = child; }
  [[nodiscard]] std::uint32_t ChildSlots() const { return hasExtras_ ? extras_->childCount : 0; }
  // Forgets the child list, before the lists are built again.
  void ClearChildren() {
    if (hasExtras_) extras_->childCount = 0;
  }
  // Cut from its folders because their links led round a loop back to it: listed under the unknown
  // files and folders with what hangs below it.
  [[nodiscard]] bool CutFromLoop() const { return cutFromLoop_; }
  void SetCutFromLoop() { cutFromLoop_ = true; }

  // Folder figures, set by the scan's statistics pass.
  void SetFolderFigures(bool hasFiles, bool hasDeletedChilds, std::int64_t baseSize, std::int64_t totalSize,
                        int subFolders);
  [[nodiscard]] bool StatsUpdated() const { return FStatsUpdated; }
  // Marks a record while a walk passes through it, so that a cycle of parent links ends the walk.
  [[nodiscard]] bool Visiting() const { return visiting_; }
  void SetVisiting(bool on) { visiting_ = on; }
  // The same for the walk that builds paths, which may run inside any of the other walks.
  [[nodiscard]] bool OnPathWalk() const { return onPathWalk_; }
  void SetOnPathWalk(bool on) { onPathWalk_ = on; }
  void SetDirectory(bool on) { FisDir = on; }

  // A folder's index root ($INDEX_ROOT "$I30"): its attribute id and value size; 0 when there is none.
  [[nodiscard]] std::uint16_t IndexRootId() const { return hasExtras_ ? extras_->indexRootId : 0; }
  [[nodiscard]] std::uint32_t IndexRootSize() const { return hasExtras_ ? extras_->indexRootSize : 0; }

  // The generated name of a record without file names ("Unknown File (n_s)"), owned by the scan.
  [[nodiscard]] const char16_t* DummyFilename() const { return hasExtras_ ? extras_->FDummyFilename : nullptr; }
  void SetDummyFilename(const char16_t* name) { Extras().FDummyFilename = name; }

  // The path of a folder's first file name as the scan builds it (TNTFSVolume::FullPathOf), kept once
  // built: the paths of everything inside start with it. Files' paths are built when asked for.
  [[nodiscard]] const char16_t* FolderPath() const { return hasExtras_ ? extras_->folderPath : nullptr; }
  void SetFolderPath(const char16_t* path) { Extras().folderPath = path; }

 private:
  // What few records need (folders, extension records, records without names): kept apart so that the
  // many plain files stay small. A volume holds one record per MFT slot, so every byte here counts a million
  // times.
  struct ExtraFields {
    TNTFS_MFT_Record* firstParent = nullptr;
    std::vector<TNTFS_MFT_Record*> moreParents;
    TNTFS_MFT_Record** FChilds = nullptr;
    const char16_t* FDummyFilename = nullptr;
    const char16_t* folderPath = nullptr;
    std::int64_t FTotalFolderSize = 0;
    std::int64_t FFolderBaseSize = 0;
    std::uint32_t childCount = 0;
    int FSubFolderCount = 0;
    std::uint32_t FRefToBase = 0;
    std::uint16_t FRefToBaseSeq = 0;
    std::uint16_t indexRootId = 0;
    std::uint32_t indexRootSize = 0;
  };
  ExtraFields& Extras();
  [[nodiscard]] TNTFS_MFT_Record* FirstParent() const { return hasExtras_ ? extras_->firstParent : parent_; }
  void SetFirstParent(TNTFS_MFT_Record* parent) { (hasExtras_ ? extras_->firstParent : parent_) = parent; }

  // No pointer to the volume: a million records would carry the same word; what reads a record's data
  // is given the volume.
  TNTFS_ATTRIBUTE* firstAttribute_ = nullptr;
  // The first parent, or the extra fields, which then hold it: most records are files with one parent
  // and no extra fields.
  union {
    TNTFS_MFT_Record* parent_ = nullptr;
    ExtraFields* extras_;
  };
  TNTFS_Information_Attribute information_;
  std::uint32_t FRefNr;
  std::uint16_t FSeqNr;
  bool FDeleted : 1 = true;
  bool FisDir : 1 = false;
  bool FisBaseRecord : 1 = true;
  bool hasInformation_ : 1 = false;
  bool FHasDeletedChilds : 1 = false;
  bool FHasFiles : 1 = false;
  bool FStatsUpdated : 1 = false;
  bool visiting_ : 1 = false;
  bool onPathWalk_ : 1 = false;
  bool hasExtras_ : 1 = false;
  bool cutFromLoop_ : 1 = false;
};

}  // namespace fse
