// Reading the MFT into records and linking them into a tree: extension records joined to their bases,
// parents found (placeholders for lost ones), child lists built, folder figures and counts made.
#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "ntfs/nonresident_attribute.h"
#include "ntfs/ntfs_volume.h"
#include "platform/debug_log.h"

namespace fse {
namespace {

// The MFT is read and parsed in pieces of about this size, so that memory stays bounded.
constexpr std::int64_t kMftPieceBytes = 2 << 20;

}  // namespace

// Reads the boot sector, loads the MFT's layout, checks the volume's size, then reads the MFT
// piece by piece and parses each record-sized slot. It returns kErrorNone, kErrorOpenMft,
// kErrorCancelled, kErrorNoMft or the layout's own error code.
int TNTFSVolume::ReadMft() {
  std::vector<std::uint8_t> boot;
  // Without a readable boot sector there is no geometry, so nothing else is read.
  if (!ReadBootSector(FVolume, boot) || !ParseNtfsBootSector(boot, FVolumeData)) {
    NoteDamage(DamageSite{DamagedStructure::kBootSector, -1, 0, "NTFS boot sector"},
               "unreadable, or its geometry is impossible");
    return kErrorOpenMft;
  }
  // A positive offset means the boot sector was taken from its copy rather than from sector 0,
  // which is noted.
  if (const std::int64_t copy = BootSectorOffset(FVolume); copy > 0)
    NoteBootSectorCopyUsed(copy, FVolumeData.BytesPerSector);
  if (const int code = mftLayout_.Load(FVolume, FVolumeData); code != kErrorNone) {
    NoteDamage(DamageSite{DamagedStructure::kMftRecord, 0, FVolumeData.MftStartLcn * FVolumeData.BytesPerCluster,
                          "MFT record 0 ($MFT)"},
               mftLayout_.Problem());
    return code;
  }
  // The size the boot sector claims; a shorter volume is only noted, and the scan goes on.
  const std::int64_t claimed = FVolumeData.NumberSectors * FVolumeData.BytesPerSector;
  if (const std::int64_t present = VolumeSizeBytes(FVolume); present > 0 && present < claimed) {
    NoteDamage("volume", "it ends after " + std::to_string(present) + " of its " + std::to_string(claimed) +
                             " bytes (cut short): what lies past the end cannot be read");
  }
  if (mftLayout_.FromMirror()) {
    NoteDamage(DamageSite{DamagedStructure::kMftRecord, 0, FVolumeData.MftStartLcn * FVolumeData.BytesPerCluster},
               mftLayout_.Problem() + "; its copy in $MFTMirr was used");
  }
  for (const std::string& problem : mftLayout_.ExtentProblems())
    NoteDamage(DamageSite{DamagedStructure::kMft}, problem);
  // Stored for later users of FVolumeData; this scan's length is capped further just below.
  FVolumeData.MftValidDataLength = mftLayout_.ValidDataLength();
  const std::int64_t recordSize = FVolumeData.BytesPerFileRecordSegment;
  // Damaged volumes may claim more MFT than the runs describe or the volume holds.
  const std::int64_t mftBytes = std::min(
      {mftLayout_.ValidDataLength(), mftLayout_.MappedBytes(), std::max<std::int64_t>(VolumeSizeBytes(FVolume), 0)});
  // Whole records only, e.g. 1048576 bytes of 1024-byte records give 1024 slots; a remainder is
  // dropped, and an unknown volume size (clamped to 0) gives 0 slots.
  const std::int64_t count = std::max<std::int64_t>(0, mftBytes / recordSize);
  // Every slot starts null; ParseSlot fills only slots holding a valid base record.
  FFileRecords.assign(static_cast<std::size_t>(count), nullptr);
  // A whole number of records close to 2 MiB, and at least one record when a record is larger than
  // that, e.g. 512 records of 4096 bytes.
  const std::int64_t piece = std::max<std::int64_t>(1, kMftPieceBytes / recordSize) * recordSize;
  std::vector<std::uint8_t> buffer;
  for (std::int64_t first = 0; first < count * recordSize; first += piece) {
    // The last piece is cut to what remains.
    buffer.resize(static_cast<std::size_t>(std::min(piece, count * recordSize - first)));
    // A failed read is noted, and the piece's slots still go to ParseSlot, which drops any slot
    // lacking the file signature.
    if (!mftLayout_.Read(FVolume, first, buffer)) {
      NoteDamage(DamageSite{DamagedStructure::kMft, -1, mftLayout_.VolumeOffset(first)},
                 "bytes " + std::to_string(first) + " to " + std::to_string(first + std::ssize(buffer)) +
                     " cannot be read from the volume");
    }
    for (std::int64_t at = 0; at < std::ssize(buffer); at += recordSize) {
      DoSlowDown();
      const auto slot = std::span(buffer).subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(recordSize));
      // The record number comes from the slot's offset in the whole MFT, not in the piece.
      ParseSlot(slot, static_cast<std::uint32_t>((first + at) / recordSize));
    }
    // Progress is reported in bytes of MFT; a cancel returns with the records parsed so far kept
    // in FFileRecords.
    if (DoProgress(0, first + std::ssize(buffer), count * recordSize)) return kErrorCancelled;
  }
  // Not one slot held a readable base record.
  if (std::ranges::none_of(FFileRecords, [](const TNTFS_MFT_Record* r) { return r != nullptr; })) {
    NoteDamage(DamageSite{DamagedStructure::kMft},
               "none of its " + std::to_string(count) + " slots holds a readable record");
    return kErrorNoMft;
  }
  // A lost root is damage, but the scan still succeeds; entries then hang under placeholder
  // folders.
  if (GetRecord(kRootRecord) == nullptr) {
    NoteDamage(
        DamageSite{DamagedStructure::kMftRecord, kRootRecord, RecordOffset(kRootRecord), "MFT record 5 (root folder)"},
        "missing or damaged: entries appear under lost folders");
  }
  return kErrorNone;
}

// Bundles what record parsing needs: the arena and run pool that hold parsed data, the volume's
// cluster count and size, the undelete setting and this volume.
ParseContext TNTFSVolume::ScanContext() {
  return ParseContext{arena_, runPool_, FVolumeData.TotalClusters, FUndeleteSupport, this, FVolumeData.BytesPerCluster};
}

void TNTFSVolume::ParseSlot(std::span<std::uint8_t> slot, std::uint32_t index) {
  // A slot without the file signature is skipped silently rather than noted as damage.
  if (!HasFileSignature(slot)) return;
  // A record whose fix-up check fails is noted and dropped.
  if (const FixUpResult fixUp = DoFixUp(slot); fixUp != FixUpResult::Ok) {
    NoteDamage(DamageSite{DamagedStructure::kMftRecord, index, RecordOffset(index)}, DescribeFixUpResult(fixUp));
    return;
  }
  ParseContext context = ScanContext();
  TNTFS_MFT_Record* record = TNTFS_MFT_Record::Create(context, slot, index);
  // Base records go to their own slot; extension records wait for JoinExtensionRecords, which must
  // run after the whole MFT is read, since a base may lie after its extensions.
  if (record->IsBaseRecord()) {
    FFileRecords[index] = record;
  } else {
    extensionRecords_.push_back(record);
  }
}

// Stands in for a record the MFT lacks. It is listed in FVirtualRecords and also in virtualIndex_
// under its reference number, which can hold several placeholders that differ by sequence number.
TNTFS_MFT_Record* TNTFSVolume::NewPlaceholder(std::uint32_t ref, std::uint16_t seq, bool isDir) {
  TNTFS_MFT_Record* placeholder = arena_.New<TNTFS_MFT_Record>(ref, seq, isDir);
  FVirtualRecords.push_back(placeholder);
  virtualIndex_[ref].push_back(placeholder);
  return placeholder;
}

// Moves each extension record's attributes onto its base record, then frees every extension
// record. ParseSlot must have run over the whole MFT first.
void TNTFSVolume::JoinExtensionRecords() {
  ParseContext context = ScanContext();
  for (TNTFS_MFT_Record* extension : extensionRecords_) {
    TNTFS_MFT_Record* base = FindRecord(extension->RefToBase(), extension->RefToBaseSeq());
    if (base == nullptr) {
      // A freed extension may outlive its base (the slot was reused); a live one may not.
      if (!extension->Deleted()) {
        NoteDamage(DamageSite{DamagedStructure::kMftRecord, extension->refnr(), RecordOffset(extension->refnr())},
                   "extension of record " + std::to_string(extension->RefToBase()) +
                       ", which is missing: its attributes go to a lost entry");
      }
      // Made as a file, not a folder, since nothing about the missing base says otherwise.
      base = NewPlaceholder(static_cast<std::uint32_t>(extension->RefToBase()),
                            static_cast<std::uint16_t>(extension->RefToBaseSeq()), false);
    } else if (extension->Deleted() && !base->Deleted()) {
      // A freed extension of a file that lives on holds what the file no longer has: joining it would mix
      // stale extents into live data.
      DebugLog("freed extension record " + std::to_string(extension->refnr()) + " of live record " +
               std::to_string(base->refnr()) + " left out");
      continue;
    }
    // The next link is read before the attribute is appended or adopted, as either changes where
    // it points.
    for (TNTFS_ATTRIBUTE* a = extension->ReleaseAttributes(); a != nullptr;) {
      TNTFS_ATTRIBUTE* next = a->Next();
      // Only a data attribute continues a stream of the same name already on the base; every other
      // attribute is adopted as an attribute of its own.
      TNTFS_ATTRIBUTE* existing =
          a->AttributeType() == kAttrData ? base->FindAttribute(kAttrData, a->AttributeName()) : nullptr;
      if (existing != nullptr) {
        existing->Append(a, context);
        // After Append has taken its contents, the extension's attribute is destroyed in place,
        // leaving only the base's attribute.
        std::destroy_at(a);
      } else {
        base->AdoptAttribute(a);
      }
      a = next;
    }
  }
  // Every extension is destroyed, including those left out above, and the list is emptied so no
  // pointer to them remains.
  for (TNTFS_MFT_Record* extension : extensionRecords_) TNTFS_MFT_Record::Destroy(extension);
  extensionRecords_ = {};
}

// Formatting initialises MFT records that then wait unused: free, without a name, data or folder flag.
// They never held a file, so they are no deleted files either.
void TNTFSVolume::DropNeverUsedRecords() {
  // Taken by reference, so that the slot is set to null once its record is destroyed.
  for (TNTFS_MFT_Record*& record : FFileRecords) {
    if (record == nullptr || !record->Deleted() || record->isDirectory() || record->HasFileName() ||
        record->CountAttributes(kAttrData) > 0) {
      continue;
    }
    TNTFS_MFT_Record::Destroy(record);
    record = nullptr;
  }
}

// Once every extent is joined, a stream is no longer than its runs reach: sizes beyond are damage.
void TNTFSVolume::CutStreamsToTheirRuns() {
  const std::int64_t count = MFTRecordCount();
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr) continue;
    for (TNTFS_ATTRIBUTE* a = record->FirstAttribute(); a != nullptr; a = a->Next()) {
      auto* data = a->AttributeType() == kAttrData ? dynamic_cast<TNTFS_NONRESIDENT_ATTRIBUTE*>(a) : nullptr;
      // CutToRuns returns true only when it shortened the stream; the note gives the new length.
      if (data != nullptr && data->CutToRuns(FVolumeData.BytesPerCluster)) {
        NoteDamage(DamageSite{DamagedStructure::kRunList, record->refnr(), RecordOffset(record->refnr())},
                   "stream longer than its data runs; cut to " + std::to_string(data->DataLen()) + " bytes");
      }
    }
  }
}

// Clears the parents first, so a second call rebuilds them instead of adding duplicates. A name
// that refers to its own record, or whose folder FindRecord cannot find, adds no parent.
void TNTFSVolume::FetchParents(TNTFS_MFT_Record* record) const {
  record->ClearParents();
  for (TNTFS_ATTRIBUTE* a = record->FirstAttribute(); a != nullptr; a = a->Next()) {
    if (a->AttributeType() != kAttrFileName) continue;
    const auto* name = static_cast<TNTFS_FILENAME_ATTRIBUTE*>(a);
    if (name->ParentRefNr() == record->refnr()) continue;
    if (TNTFS_MFT_Record* parent = FindRecord(name->ParentRefNr(), name->ParentSeqNr())) record->AddParent(parent);
  }
}

namespace {

// A name whose parent reference is its own record: a loop in the folder tree.
bool NamesItselfAsFolder(TNTFS_MFT_Record& record) {
  // Checks the reference number only; the sequence number plays no part here.
  for (TNTFS_ATTRIBUTE* a = record.FirstAttribute(); a != nullptr; a = a->Next()) {
    if (a->AttributeType() == kAttrFileName &&
        static_cast<TNTFS_FILENAME_ATTRIBUTE*>(a)->ParentRefNr() == record.refnr()) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Gives every named record except the root its folders. A record none of whose folders is found
// becomes an orphan and gets one placeholder folder per missing folder reference. A record with at
// least one found folder is not an orphan and gets no placeholder for its other folders.
void TNTFSVolume::LinkParents() {
  orphans_.clear();
  const std::int64_t count = MFTRecordCount();
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr || record->refnr() == kRootRecord || !record->HasFileName()) continue;
    FetchParents(record);
    // An orphan is still checked just below for names that refer to itself.
    if (record->ParentRecordsCount() == 0) orphans_.push_back(record);
    if (NamesItselfAsFolder(*record)) {
      NoteDamage(DamageSite{DamagedStructure::kAttribute, record->refnr(), RecordOffset(record->refnr())},
                 "a file name gives the record itself as its folder; that name is left out of the tree");
    }
  }
  for (TNTFS_MFT_Record* orphan : orphans_) {
    // Parents are fetched again before any placeholder is added to this orphan.
    FetchParents(orphan);
    for (TNTFS_ATTRIBUTE* a = orphan->FirstAttribute(); a != nullptr; a = a->Next()) {
      if (a->AttributeType() != kAttrFileName) continue;
      const auto* name = static_cast<TNTFS_FILENAME_ATTRIBUTE*>(a);
      // FindParent also finds placeholders already added, so several names pointing to the same
      // lost folder share one placeholder.
      if (name->ParentRefNr() == orphan->refnr() || orphan->FindParent(name->ParentRefNr(), name->ParentSeqNr())) {
        continue;
      }
      // Placeholders made here are folders, unlike those for lost base records.
      orphan->AddParent(NewPlaceholder(static_cast<std::uint32_t>(name->ParentRefNr()),
                                       static_cast<std::uint16_t>(name->ParentSeqNr()), true));
    }
  }
  orphans_ = {};
}

// Builds every record's child list in one shared array in three passes: count each record's
// children, hand each record its slice of childLinks_, then fill the slices. LinkParents must have
// run first. childLinks_ must not be resized afterwards, as the records hold pointers into it.
void TNTFSVolume::BuildChildLists() {
  const std::int64_t count = MFTRecordCount();
  std::size_t links = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    // Cleared first so that a rebuild does not add to old counts and lists.
    if (TNTFS_MFT_Record* record = GetRecord(i)) record->ClearChildren();
  }
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr) continue;
    // Each parent link counts one child in that parent, so a file named in two folders counts once
    // in each.
    for (int p = 0; p < record->ParentRecordsCount(); ++p) record->ParentRecord(p)->CountChild();
    links += static_cast<std::size_t>(record->ParentRecordsCount());
  }
  // One slot for each parent link counted above.
  childLinks_.assign(links, nullptr);
  std::size_t offset = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr) continue;
    const std::uint32_t slots = record->ChildSlots();
    // The record's children are written from this point; each record takes the number of slots it
    // reports.
    record->PlaceChildren(childLinks_.data() + offset);
    offset += slots;
  }
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr) continue;
    // Appends in record order, so each folder lists its children by rising record number.
    for (int p = 0; p < record->ParentRecordsCount(); ++p) record->ParentRecord(p)->AppendChild(record);
  }
}

// A record whose every way up leads round a loop of folder links (A in B, B in A) lies below neither
// the root nor a lost folder: no walk of the tree would find it. Marks what the walks from those reach;
// in each loop left over, the record of the lowest number is cut from its folders.
bool TNTFSVolume::CutParentLoops() {
  // Reached flags are indexed by record number for MFT records, and after those by position for
  // placeholders.
  const std::int64_t count = MFTRecordCount();
  std::vector<bool> reached(static_cast<std::size_t>(count));
  std::unordered_map<const TNTFS_MFT_Record*, std::size_t> placeholderAt;
  for (std::size_t i = 0; i < FVirtualRecords.size(); ++i) placeholderAt[FVirtualRecords[i]] = FFileRecords.size() + i;
  const auto indexOf = [&](const TNTFS_MFT_Record* record) {
    const auto ref = static_cast<std::size_t>(record->refnr());
    // A record found in its own MFT slot uses that index; anything else must be a placeholder, and
    // at() throws if it is neither.
    return ref < FFileRecords.size() && FFileRecords[ref] == record ? ref : placeholderAt.at(record);
  };
  std::vector<TNTFS_MFT_Record*> pending;
  // A walk without recursion; marking a record when it is pushed keeps each record on the stack at
  // most once.
  const auto reach = [&](TNTFS_MFT_Record* from) {
    reached[indexOf(from)] = true;
    pending.push_back(from);
    while (!pending.empty()) {
      TNTFS_MFT_Record* record = pending.back();
      pending.pop_back();
      for (int c = 0; c < record->ChildCount(); ++c) {
        TNTFS_MFT_Record* child = record->GetChild(c);
        if (!reached[indexOf(child)]) {
          reached[indexOf(child)] = true;
          pending.push_back(child);
        }
      }
    }
  };
  // Walks start from every record without folders; whatever those walks miss hangs only under
  // loops.
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record != nullptr && record->ParentRecordsCount() == 0 && !reached[static_cast<std::size_t>(i)]) reach(record);
  }
  bool cut = false;
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr || reached[static_cast<std::size_t>(i)]) continue;
    // Every folder of a record not reached is not reached either: going up by first folders ends in a loop.
    std::vector<TNTFS_MFT_Record*> way;
    std::unordered_map<const TNTFS_MFT_Record*, std::size_t> onWay;
    // Climbs by first folders until a record repeats. E.g. 12 in 10, 10 in 7, 7 in 10: the way is
    // 12, 10, 7, and 7's folder 10 is already on it.
    for (TNTFS_MFT_Record* r = record; !onWay.contains(r); r = r->ParentRecord(0)) {
      onWay[r] = way.size();
      way.push_back(r);
    }
    // The loop starts where the repeated record first appears on the way; in the example it is 10,
    // 7, so 7 is cut.
    const std::span loop = std::span(way).subspan(onWay.at(way.back()->ParentRecord(0)));
    TNTFS_MFT_Record* lowest = *std::ranges::min_element(loop, {}, &TNTFS_MFT_Record::refnr);
    CutLoopAt(lowest);
    // The walk from the cut record marks the rest of the loop and everything below it as reached,
    // so later records of the same loop are skipped.
    reach(lowest);
    cut = true;
  }
  return cut;
}

void TNTFSVolume::CutLoopAt(TNTFS_MFT_Record* start) {
  std::string links = std::to_string(start->refnr());
  int length = 0;
  // Follows first folders back to the start, e.g. "7 in 10 in 7" with a length of 2.
  for (const TNTFS_MFT_Record* r = start; length == 0 || r != start; ++length) {
    r = r->ParentRecord(0);
    links += " in " + std::to_string(r->refnr());
  }
  NoteDamage(DamageSite{DamagedStructure::kAttribute, start->refnr(), RecordOffset(start->refnr())},
             "its folder links lead round a loop of " + std::to_string(length) + " records (" + links +
                 "); it is listed under the unknown files and folders");
  // Only the record's side is cleared; the child lists of its former folders are not changed here.
  start->ClearParents();
  start->SetCutFromLoop();
}

// Folder figures bottom-up, without recursion (folder trees can be deep) and without following a cycle
// of parent links round and round: a record met again while its own figures are being made counts as
// an empty folder.
void TNTFSVolume::UpdateStats(TNTFS_MFT_Record* record) {
  // Records already done are skipped, so a record is figured once, however many times it is asked
  // for.
  if (record->StatsUpdated()) return;
  struct Frame {
    TNTFS_MFT_Record* record;
    int next;
  };
  // Each frame holds the index of the next child to visit; a record's figures are made only once
  // all its children have been visited.
  std::vector<Frame> stack{{record, 0}};
  record->SetVisiting(true);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.record->ChildCount()) {
      TNTFS_MFT_Record* child = top.record->GetChild(top.next++);
      // A child still on the stack (a loop) is not pushed again; its figures are read as they
      // stand, so the loop ends.
      if (!child->StatsUpdated() && !child->Visiting()) {
        child->SetVisiting(true);
        stack.push_back({child, 0});
      }
      continue;
    }
    TNTFS_MFT_Record* r = top.record;
    bool hasFiles = false;
    bool hasDeleted = false;
    std::int64_t base = 0;
    std::int64_t folders = 0;
    int subFolders = 0;
    for (int c = 0; c < r->ChildCount(); ++c) {
      const TNTFS_MFT_Record* child = r->GetChild(c);
      // True for any file child, or for any folder child that holds files.
      hasFiles = hasFiles || !child->isDirectory() || child->HasFiles();
      hasDeleted = hasDeleted || child->Deleted() || child->HasDeletedChilds();
      subFolders += child->isDirectory() ? 1 : 0;
      // Deleted children set the flags and subFolders but add no size.
      if (child->Deleted()) continue;
      if (child->isDirectory()) {
        folders += child->Totalfolderize();
      } else {
        base += child->TotalMainDataSize();
      }
    }
    // For example, live files of 100 and 50 bytes, a live subfolder whose total is 300 and a
    // deleted file of 20 bytes give a base of 150, a total of 450, one subfolder and the deleted
    // flag set.
    r->SetFolderFigures(hasFiles, hasDeleted, base, base + folders, subFolders);
    r->SetVisiting(false);
    stack.pop_back();
  }
}

void TNTFSVolume::CountStatistics() {
  const std::int64_t count = MFTRecordCount();
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    // System records below kFirstUserRecord are skipped, except the root.
    if (record == nullptr || (record->refnr() < kFirstUserRecord && record->refnr() != kRootRecord)) continue;
    UpdateStats(record);
    if (record->refnr() == kRootRecord) {
      // The root's figures go to the root entry, and the root is left out of the file and folder
      // counts.
      FRootEntry->lFolderBaseSize = record->FolderBasesize();
      FRootEntry->lFolderTotalSize = record->Totalfolderize();
      continue;
    }
    if (record->Deleted()) {
      // Each record counts once, as a deleted or live file or folder; placeholders are not counted
      // here.
      ++(record->isDirectory() ? FStats.ideletedfolders : FStats.ideletedfiles);
    } else {
      ++(record->isDirectory() ? FStats.itotalfolders : FStats.itotalfiles);
    }
  }
}

}  // namespace fse
