#include "ntfs/ntfs_volume.h"

#include <algorithm>
#include <bit>
#include <string>

#include "fsengine/wide_string.h"
#include "ntfs/nonresident_attribute.h"
#include "platform/debug_log.h"

namespace fse {
namespace {

constexpr std::uint32_t kRootRecord = 5;
constexpr std::uint32_t kFirstUserRecord = 23;
// The MFT is read and parsed in pieces of about this size, so that memory stays bounded.
constexpr std::int64_t kMftPieceBytes = 2 << 20;
constexpr int kLinkSteps = 5;

std::u16string Decimal(std::int64_t value) {
  return ToUtf16(std::to_string(value));
}

// Set bits of the bitmap from cluster first for count clusters; clusters past its end count as set.
std::int64_t CountUsedClusters(const std::vector<std::uint8_t>& bitmap, std::int64_t first, std::int64_t count) {
  const std::int64_t bits = static_cast<std::int64_t>(bitmap.size()) * 8;
  std::int64_t used = std::max<std::int64_t>(0, first + count - std::max(first, bits));
  std::int64_t c = first;
  const std::int64_t end = std::min(first + count, bits);
  for (; c < end && c % 8 != 0; ++c) used += (bitmap[static_cast<std::size_t>(c / 8)] >> (c % 8)) & 1;
  for (; c + 8 <= end; c += 8) used += std::popcount(bitmap[static_cast<std::size_t>(c / 8)]);
  for (; c < end; ++c) used += (bitmap[static_cast<std::size_t>(c / 8)] >> (c % 8)) & 1;
  return used;
}

// Clusters past the end of a volume cut short cannot be read: they count as taken, like clusters past
// the bitmap's end.
void MarkUnreadableClustersUsed(std::vector<std::uint8_t>& bitmap, std::int64_t readableClusters) {
  if (readableClusters < 0 || readableClusters >= static_cast<std::int64_t>(bitmap.size()) * 8) return;
  bitmap.resize(static_cast<std::size_t>((readableClusters + 7) / 8));
  for (std::int64_t c = readableClusters; c < static_cast<std::int64_t>(bitmap.size()) * 8; ++c) {
    bitmap[static_cast<std::size_t>(c / 8)] |= static_cast<std::uint8_t>(1u << (c % 8));
  }
}

}  // namespace

TNTFSVolume::~TNTFSVolume() {
  ClearRecords();
}

TNTFSVolume::Streams& TNTFSVolume::StreamsOf(TNTFS_ATTRIBUTE* attribute) {
  Streams*& streams = streams_[attribute];
  if (streams == nullptr) streams = arena_.New<Streams>(attribute);
  return *streams;
}

void TNTFSVolume::ClearRecords() {
  for (const auto& kept : streams_) std::destroy_at(kept.second);
  streams_ = {};
  for (const auto& kept : FItemDatas) FreeItemData(kept.second);
  FItemDatas = {};
  for (TNTFS_MFT_Record* r : FFileRecords) {
    if (r != nullptr) TNTFS_MFT_Record::Destroy(r);
  }
  for (TNTFS_MFT_Record* r : FVirtualRecords) TNTFS_MFT_Record::Destroy(r);
  for (TNTFS_MFT_Record* r : extensionRecords_) TNTFS_MFT_Record::Destroy(r);
  FFileRecords = {};
  FVirtualRecords = {};
  virtualIndex_ = {};
  extensionRecords_ = {};
  orphans_ = {};
  childLinks_ = {};
  runPool_ = {};
  arena_.Clear();
  rootPath_ = nullptr;
}

TNTFS_MFT_Record* TNTFSVolume::GetRecord(std::int64_t index) const {
  if (index < 0) return nullptr;
  const auto i = static_cast<std::size_t>(index);
  if (i < FFileRecords.size()) return FFileRecords[i];
  return i - FFileRecords.size() < FVirtualRecords.size() ? FVirtualRecords[i - FFileRecords.size()] : nullptr;
}

PItemData TNTFSVolume::FindItemData(const TNTFS_MFT_Record* record, const void* name, const void* stream) const {
  const auto [first, last] = FItemDatas.equal_range(record);
  for (auto it = first; it != last; ++it) {
    if (it->second->Reserved1 == name && it->second->Reserverd2 == stream) return it->second;
  }
  return nullptr;
}

TNTFS_MFT_Record* TNTFSVolume::FindRecord(std::int64_t ref, std::int64_t seq) const {
  const auto ref32 = static_cast<std::int32_t>(ref);
  const auto seq32 = static_cast<std::int32_t>(seq);
  if (ref32 < 0) return nullptr;
  if (static_cast<std::size_t>(ref32) < FFileRecords.size()) {
    TNTFS_MFT_Record* slot = FFileRecords[static_cast<std::size_t>(ref32)];
    if (slot != nullptr && (seq32 == -1 || seq32 == slot->SeqNr())) return slot;
  }
  const auto found = virtualIndex_.find(static_cast<std::uint32_t>(ref32));
  if (found == virtualIndex_.end()) return nullptr;
  for (TNTFS_MFT_Record* r : found->second) {
    if (seq32 == -1 || seq32 == r->SeqNr()) return r;
  }
  return nullptr;
}

FixUpResult TNTFSVolume::DoFixUp(std::span<std::uint8_t> buffer) const {
  return FixUpRecord(buffer, FVolumeData.BytesPerSector);
}

bool TNTFSVolume::ReadMftRecord(std::uint32_t index, std::vector<std::uint8_t>& record) const {
  return FVolume != kInvalidVolumeHandle && mftLayout_.ReadRecord(FVolume, index, record);
}

int TNTFSVolume::OpenVolume(char16_t drive, bool extendedscan, bool undeletesupport) {
  FStats = {};
  ClearRecords();
  int code = TCommonVolume::OpenVolume(drive, extendedscan, undeletesupport);
  FDrive = drive;
  if (code == kErrorNone) code = ReadMft();
  if (code == kErrorMftCorrupt) return code;
  if (code == kErrorNone || code == kErrorSectorCorrupt || code == kErrorCancelled) {
    JoinExtensionRecords();
    DropNeverUsedRecords();
    if (FUndeleteSupport) CutStreamsToTheirRuns();
    AfterStep(1, kLinkSteps, code);
    LinkParents();
    AfterStep(2, kLinkSteps, code);
    BuildChildLists();
    AfterStep(3, kLinkSteps, code);
    CountStatistics();
    AfterStep(4, kLinkSteps, code);
    if (FUndeleteSupport) ComputeOverwritten();
    AfterStep(5, kLinkSteps, code);
    FillRootEntry();
  } else {
    FVolumeData = {};
  }
  FRootString = std::u16string(1, FDrive) + u":\\";
  FRootEntry->strFullPath = FRootString.data();
  return code;
}

// Phase 1 progress after each linking step. A stop request is remembered; the steps still finish, since
// the tree is only usable once they all ran.
bool TNTFSVolume::AfterStep(int step, int steps, int& code) {
  const bool stop = DoProgress(1, step, steps);
  if (stop) code = kErrorCancelled;
  return stop;
}

int TNTFSVolume::ReadMft() {
  std::vector<std::uint8_t> boot;
  if (!ReadBootSector(FVolume, boot) || !ParseNtfsBootSector(boot, FVolumeData)) {
    NoteDamage(DamageSite{DamagedStructure::kBootSector, -1, 0, "NTFS boot sector"},
               "unreadable, or its geometry is impossible");
    return kErrorOpenMft;
  }
  if (const int code = mftLayout_.Load(FVolume, FVolumeData); code != kErrorNone) {
    NoteDamage(DamageSite{DamagedStructure::kMftRecord, 0, FVolumeData.MftStartLcn * FVolumeData.BytesPerCluster,
                          "MFT record 0 ($MFT)"},
               mftLayout_.Problem());
    return code;
  }
  int code = kErrorNone;
  const std::int64_t claimed = FVolumeData.NumberSectors * FVolumeData.BytesPerSector;
  if (const std::int64_t present = VolumeSizeBytes(FVolume); present > 0 && present < claimed) {
    NoteDamage("volume", "it ends after " + std::to_string(present) + " of its " + std::to_string(claimed) +
                             " bytes (cut short): what lies past the end cannot be read");
  }
  if (mftLayout_.FromMirror()) {
    NoteDamage(DamageSite{DamagedStructure::kMftRecord, 0, FVolumeData.MftStartLcn * FVolumeData.BytesPerCluster},
               mftLayout_.Problem() + "; its copy in $MFTMirr was used");
    code = kErrorSectorCorrupt;
  }
  for (const std::string& problem : mftLayout_.ExtentProblems())
    NoteDamage(DamageSite{DamagedStructure::kMft}, problem);
  FVolumeData.MftValidDataLength = mftLayout_.ValidDataLength();
  const std::int64_t recordSize = FVolumeData.BytesPerFileRecordSegment;
  // Damaged volumes may claim more MFT than the runs describe or the volume holds.
  const std::int64_t mftBytes = std::min(
      {mftLayout_.ValidDataLength(), mftLayout_.MappedBytes(), std::max<std::int64_t>(VolumeSizeBytes(FVolume), 0)});
  const std::int64_t count = std::max<std::int64_t>(0, mftBytes / recordSize);
  FFileRecords.assign(static_cast<std::size_t>(count), nullptr);
  const std::int64_t piece = std::max<std::int64_t>(1, kMftPieceBytes / recordSize) * recordSize;
  std::vector<std::uint8_t> buffer;
  for (std::int64_t first = 0; first < count * recordSize; first += piece) {
    buffer.resize(static_cast<std::size_t>(std::min(piece, count * recordSize - first)));
    if (!mftLayout_.Read(FVolume, first, buffer)) {
      NoteDamage(DamageSite{DamagedStructure::kMft, -1, mftLayout_.VolumeOffset(first)},
                 "bytes " + std::to_string(first) + " to " + std::to_string(first + std::ssize(buffer)) +
                     " cannot be read from the volume");
      code = kErrorSectorCorrupt;
    }
    for (std::int64_t at = 0; at < std::ssize(buffer); at += recordSize) {
      DoSlowDown();
      const auto slot = std::span(buffer).subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(recordSize));
      ParseSlot(slot, static_cast<std::uint32_t>((first + at) / recordSize), code);
    }
    if (DoProgress(0, first + std::ssize(buffer), count * recordSize)) return kErrorCancelled;
  }
  if (std::ranges::none_of(FFileRecords, [](const TNTFS_MFT_Record* r) { return r != nullptr; })) {
    NoteDamage(DamageSite{DamagedStructure::kMft},
               "none of its " + std::to_string(count) + " slots holds a readable record");
    return kErrorNoMft;
  }
  if (GetRecord(kRootRecord) == nullptr) {
    NoteDamage(
        DamageSite{DamagedStructure::kMftRecord, kRootRecord, RecordOffset(kRootRecord), "MFT record 5 (root folder)"},
        "missing or damaged: entries appear under lost folders");
  }
  return code;
}

void TNTFSVolume::ParseSlot(std::span<std::uint8_t> slot, std::uint32_t index, int& code) {
  if (!HasFileSignature(slot)) return;
  if (const FixUpResult fixUp = DoFixUp(slot); fixUp != FixUpResult::Ok) {
    NoteDamage(DamageSite{DamagedStructure::kMftRecord, index, RecordOffset(index)}, DescribeFixUpResult(fixUp));
    if (code == kErrorNone) code = kErrorSectorCorrupt;
    return;
  }
  ParseContext context{arena_,           runPool_, FVolumeData.TotalClusters,
                       FUndeleteSupport, this,     FVolumeData.BytesPerCluster};
  TNTFS_MFT_Record* record = TNTFS_MFT_Record::Create(context, slot, index);
  if (record->IsBaseRecord()) {
    FFileRecords[index] = record;
  } else {
    extensionRecords_.push_back(record);
  }
}

TNTFS_MFT_Record* TNTFSVolume::NewPlaceholder(std::uint32_t ref, std::uint16_t seq, bool isDir) {
  TNTFS_MFT_Record* placeholder = arena_.New<TNTFS_MFT_Record>(this, ref, seq, isDir);
  FVirtualRecords.push_back(placeholder);
  virtualIndex_[ref].push_back(placeholder);
  return placeholder;
}

void TNTFSVolume::JoinExtensionRecords() {
  for (TNTFS_MFT_Record* extension : extensionRecords_) {
    TNTFS_MFT_Record* base = FindRecord(extension->RefToBase(), extension->RefToBaseSeq());
    if (base == nullptr) {
      // A freed extension may outlive its base (the slot was reused); a live one may not.
      if (!extension->Deleted()) {
        NoteDamage(DamageSite{DamagedStructure::kMftRecord, extension->refnr(), RecordOffset(extension->refnr())},
                   "extension of record " + std::to_string(extension->RefToBase()) +
                       ", which is missing: its attributes go to a lost entry");
      }
      base = NewPlaceholder(static_cast<std::uint32_t>(extension->RefToBase()),
                            static_cast<std::uint16_t>(extension->RefToBaseSeq()), false);
    } else if (extension->Deleted() && !base->Deleted()) {
      // A freed extension of a file that lives on holds what the file no longer has: joining it would mix
      // stale extents into live data.
      DebugLog("freed extension record " + std::to_string(extension->refnr()) + " of live record " +
               std::to_string(base->refnr()) + " left out");
      continue;
    }
    for (TNTFS_ATTRIBUTE* a = extension->ReleaseAttributes(); a != nullptr;) {
      TNTFS_ATTRIBUTE* next = a->Next();
      TNTFS_ATTRIBUTE* existing =
          a->AttributeType() == kAttrData ? base->FindAttribute(kAttrData, a->AttributeName()) : nullptr;
      if (existing != nullptr) {
        existing->Append(a);
        std::destroy_at(a);
      } else {
        base->AdoptAttribute(a);
      }
      a = next;
    }
  }
  for (TNTFS_MFT_Record* extension : extensionRecords_) TNTFS_MFT_Record::Destroy(extension);
  extensionRecords_ = {};
}

// Formatting initialises MFT records that then wait unused: free, without a name, data or folder flag.
// They never held a file, so they are no deleted files either.
void TNTFSVolume::DropNeverUsedRecords() {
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
      if (data != nullptr && data->CutToRuns(FVolumeData.BytesPerCluster)) {
        NoteDamage(DamageSite{DamagedStructure::kRunList, record->refnr(), RecordOffset(record->refnr())},
                   "stream longer than its data runs; cut to " + std::to_string(data->DataLen()) + " bytes");
      }
    }
  }
}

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
  for (TNTFS_ATTRIBUTE* a = record.FirstAttribute(); a != nullptr; a = a->Next()) {
    if (a->AttributeType() == kAttrFileName &&
        static_cast<TNTFS_FILENAME_ATTRIBUTE*>(a)->ParentRefNr() == record.refnr()) {
      return true;
    }
  }
  return false;
}

}  // namespace

void TNTFSVolume::LinkParents() {
  orphans_.clear();
  const std::int64_t count = MFTRecordCount();
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr || record->refnr() == kRootRecord || !record->HasFileName()) continue;
    FetchParents(record);
    if (record->ParentRecordsCount() == 0) orphans_.push_back(record);
    if (NamesItselfAsFolder(*record)) {
      NoteDamage(DamageSite{DamagedStructure::kAttribute, record->refnr(), RecordOffset(record->refnr())},
                 "a file name gives the record itself as its folder; that name is left out of the tree");
    }
  }
  for (TNTFS_MFT_Record* orphan : orphans_) {
    FetchParents(orphan);
    for (TNTFS_ATTRIBUTE* a = orphan->FirstAttribute(); a != nullptr; a = a->Next()) {
      if (a->AttributeType() != kAttrFileName) continue;
      const auto* name = static_cast<TNTFS_FILENAME_ATTRIBUTE*>(a);
      if (name->ParentRefNr() == orphan->refnr() || orphan->FindParent(name->ParentRefNr(), name->ParentSeqNr())) {
        continue;
      }
      orphan->AddParent(NewPlaceholder(static_cast<std::uint32_t>(name->ParentRefNr()),
                                       static_cast<std::uint16_t>(name->ParentSeqNr()), true));
    }
  }
  orphans_ = {};
}

void TNTFSVolume::BuildChildLists() {
  const std::int64_t count = MFTRecordCount();
  std::size_t links = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr) continue;
    for (int p = 0; p < record->ParentRecordsCount(); ++p) record->ParentRecord(p)->CountChild();
    links += static_cast<std::size_t>(record->ParentRecordsCount());
  }
  childLinks_.assign(links, nullptr);
  std::size_t offset = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr) continue;
    const std::uint32_t slots = record->ChildSlots();
    record->PlaceChildren(childLinks_.data() + offset);
    offset += slots;
  }
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr) continue;
    for (int p = 0; p < record->ParentRecordsCount(); ++p) record->ParentRecord(p)->AppendChild(record);
  }
}

// Folder figures bottom-up, without recursion (folder trees can be deep) and without following a cycle
// of parent links round and round: a record met again while its own figures are being made counts as
// an empty folder.
void TNTFSVolume::UpdateStats(TNTFS_MFT_Record* record) {
  if (record->StatsUpdated()) return;
  struct Frame {
    TNTFS_MFT_Record* record;
    int next;
  };
  std::vector<Frame> stack{{record, 0}};
  record->SetVisiting(true);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.record->ChildCount()) {
      TNTFS_MFT_Record* child = top.record->GetChild(top.next++);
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
      hasFiles = hasFiles || !child->isDirectory() || child->HasFiles();
      hasDeleted = hasDeleted || child->Deleted() || child->HasDeletedChilds();
      subFolders += child->isDirectory() ? 1 : 0;
      if (child->Deleted()) continue;
      if (child->isDirectory()) {
        folders += child->Totalfolderize();
      } else {
        base += child->TotalMainDataSize();
      }
    }
    r->SetFolderFigures(hasFiles, hasDeleted, base, base + folders, subFolders);
    r->SetVisiting(false);
    stack.pop_back();
  }
}

void TNTFSVolume::CountStatistics() {
  const std::int64_t count = MFTRecordCount();
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr || (record->refnr() < kFirstUserRecord && record->refnr() != kRootRecord)) continue;
    UpdateStats(record);
    if (record->refnr() == kRootRecord) {
      FRootEntry->lFolderBaseSize = record->FolderBasesize();
      FRootEntry->lFolderTotalSize = record->Totalfolderize();
      continue;
    }
    if (record->Deleted()) {
      ++(record->isDirectory() ? FStats.ideletedfolders : FStats.ideletedfiles);
    } else {
      ++(record->isDirectory() ? FStats.itotalfolders : FStats.itotalfiles);
    }
  }
}

namespace {

// One stored run of a deleted stream, with the time its record was last written.
struct DeletedClaim {
  std::int64_t lcn;
  std::int64_t end;
  std::int64_t written;
  const DataRun* run;
};

// Clusters that a deleted stream shares with a deleted stream written later hold the later one's data,
// although the bitmap shows them free: the older stream loses them.
std::vector<std::pair<const DataRun*, std::pair<std::int64_t, std::int64_t>>> LostToLaterDeletedStreams(
    std::vector<DeletedClaim>& claims) {
  std::ranges::sort(claims, {}, &DeletedClaim::lcn);
  std::vector<std::pair<const DataRun*, std::pair<std::int64_t, std::int64_t>>> lost;
  for (std::size_t i = 0; i < claims.size(); ++i) {
    for (std::size_t j = i + 1; j < claims.size() && claims[j].lcn < claims[i].end; ++j) {
      const DeletedClaim& a = claims[i];
      const DeletedClaim& b = claims[j];
      if (a.written == b.written) continue;
      const DeletedClaim& older = a.written < b.written ? a : b;
      lost.push_back({older.run, {std::max(a.lcn, b.lcn), std::min(a.end, b.end)}});
    }
  }
  std::ranges::sort(lost);
  return lost;
}

}  // namespace

// Clusters of deleted streams that something else holds now: what the bitmap shows in use, and what a
// deleted stream written later took. Without a bitmap nothing can be vouched for: every stored cluster
// of a deleted stream then counts as taken, and such streams rate 0. The counts live only while the
// streams are rated, not in the runs of every file.
void TNTFSVolume::ComputeOverwritten() {
  std::vector<std::uint8_t> bitmap;
  const bool haveBitmap = ReadVolumeBitmap(FVolume, FVolumeData, mftLayout_, bitmap) == kErrorNone;
  if (!haveBitmap) {
    NoteDamage(DamageSite{DamagedStructure::kBitmap, -1, RecordOffset(kBitmapRecord)},
               "$Bitmap cannot be read: deleted streams are rated as overwritten");
  }
  if (const std::int64_t present = VolumeSizeBytes(FVolume); present > 0 && FVolumeData.BytesPerCluster > 0) {
    MarkUnreadableClustersUsed(bitmap, present / FVolumeData.BytesPerCluster);
  }
  std::vector<TNTFS_NONRESIDENT_ATTRIBUTE*> deleted;
  std::unordered_map<const DataRun*, std::int64_t> taken;
  std::vector<DeletedClaim> claims;
  const std::int64_t count = MFTRecordCount();
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr || !record->Deleted()) continue;
    const TNTFS_Information_Attribute* info = record->InformationAttribute();
    for (TNTFS_ATTRIBUTE* a = record->FirstAttribute(); a != nullptr; a = a->Next()) {
      auto* data = a->AttributeType() == kAttrData ? dynamic_cast<TNTFS_NONRESIDENT_ATTRIBUTE*>(a) : nullptr;
      if (data == nullptr) continue;
      deleted.push_back(data);
      for (const TDataRunPart& part : data->DataRunParts()) {
        for (std::uint32_t r = 0; r < part.runCount; ++r) {
          const DataRun& run = runPool_[part.firstRun + r];
          if (run.sparse != 0) continue;
          taken[&run] = !haveBitmap || run.outsideVolume ? run.length : CountUsedClusters(bitmap, run.lcn, run.length);
          if (haveBitmap && !run.outsideVolume) {
            claims.push_back({run.lcn, run.lcn + run.length, info == nullptr ? 0 : info->AlteredTimeUtc(), &run});
          }
        }
      }
    }
  }
  const auto lost = LostToLaterDeletedStreams(claims);
  for (std::size_t i = 0; i < lost.size();) {
    const DataRun* run = lost[i].first;
    // Merge this run's lost ranges so that no cluster counts twice; count only the free ones.
    std::int64_t from = lost[i].second.first;
    std::int64_t to = lost[i].second.second;
    for (++i; i <= lost.size(); ++i) {
      if (i < lost.size() && lost[i].first == run && lost[i].second.first <= to) {
        to = std::max(to, lost[i].second.second);
        continue;
      }
      taken[run] += (to - from) - CountUsedClusters(bitmap, from, to - from);
      if (i == lost.size() || lost[i].first != run) break;
      from = lost[i].second.first;
      to = lost[i].second.second;
    }
  }
  for (TNTFS_NONRESIDENT_ATTRIBUTE* data : deleted) {
    std::int64_t clusters = 0;
    for (const TDataRunPart& part : data->DataRunParts()) {
      for (std::uint32_t r = 0; r < part.runCount; ++r) {
        const auto it = taken.find(&runPool_[part.firstRun + r]);
        if (it != taken.end()) clusters += it->second;
      }
    }
    data->SetOverwrittenClusters(clusters);
  }
}

void TNTFSVolume::FillRootEntry() {
  FRootEntry->lEntryID = kRootRecord;
  FRootEntry->lEntryIDEx = -1;
  FRootEntry->bisDeleted = 0;
  FRootEntry->bisDirectory = 1;
}

TNTFS_MFT_Record* TNTFSVolume::Resolve(PItemData entry) const {
  return entry == nullptr ? nullptr : FindRecord(entry->lEntryID, entry->lEntryIDEx);
}

bool TNTFSVolume::isFolderEmpty(PItemData entry) {
  const TNTFS_MFT_Record* record = Resolve(entry);
  return record == nullptr || !record->HasFiles();
}

bool TNTFSVolume::HasDeletedChilds(PItemData entry) {
  const TNTFS_MFT_Record* record = Resolve(entry);
  return record != nullptr && record->HasDeletedChilds();
}

int TNTFSVolume::SubFolderCount(PItemData entry) {
  const TNTFS_MFT_Record* record = Resolve(entry);
  return record == nullptr ? 0 : record->SubFolderCount();
}

bool TNTFSVolume::EntryIsIndirectChildOf(PItemData entry, std::int64_t parentId, std::int64_t parentIdEx) {
  TNTFS_MFT_Record* record = Resolve(entry);
  if (record == nullptr) return false;
  const TNTFS_FILENAME_ATTRIBUTE* name = nullptr;
  for (TNTFS_ATTRIBUTE* a = record->FirstAttribute(); a != nullptr && name == nullptr; a = a->Next()) {
    const auto* n = a->AttributeType() == kAttrFileName ? static_cast<TNTFS_FILENAME_ATTRIBUTE*>(a) : nullptr;
    if (n != nullptr && n->ParentRefNr() == entry->lParentFolderID && n->ParentSeqNr() == entry->lParentFolderIDEx) {
      name = n;
    }
  }
  // A walk longer than the record table went round a cycle of parent links.
  for (std::int64_t steps = 0; name != nullptr && steps <= MFTRecordCount(); ++steps) {
    if (name->ParentRefNr() == parentId && (name->ParentSeqNr() == parentIdEx || parentIdEx == -1)) return true;
    const TNTFS_MFT_Record* parent = name->Record()->FindParent(name->ParentRefNr(), name->ParentSeqNr());
    name = parent == nullptr ? nullptr : parent->FirstFileName();
  }
  return false;
}

const char16_t* TNTFSVolume::UnknownFolderText(std::int64_t ref, std::int64_t seq) {
  return arena_.CopyString(u"Unknown Folder (" + Decimal(ref) + u"_" + Decimal(seq) + u") ");
}

const char16_t* TNTFSVolume::FullPathOf(TNTFS_FILENAME_ATTRIBUTE* name) {
  if (name->CachedFullPath() != nullptr) return name->CachedFullPath();
  if (rootPath_ == nullptr) rootPath_ = arena_.CopyString(std::u16string(1, FDrive) + u":\\");
  // Walk up to a name whose path is known (or the root, or a lost folder), then build the paths down.
  std::vector<TNTFS_FILENAME_ATTRIBUTE*> chain;
  std::u16string path;
  const char16_t* built = nullptr;
  for (TNTFS_FILENAME_ATTRIBUTE* current = name;;) {
    if (current->CachedFullPath() != nullptr) {
      built = current->CachedFullPath();
      path = built;
      break;
    }
    TNTFS_MFT_Record* record = current->Record();
    if (record->refnr() == kRootRecord) {
      current->SetCachedFullPath(rootPath_);
      built = rootPath_;
      path = rootPath_;
      break;
    }
    chain.push_back(current);
    record->SetOnPathWalk(true);
    TNTFS_MFT_Record* parent = record->FindParent(current->ParentRefNr(), current->ParentSeqNr());
    TNTFS_FILENAME_ATTRIBUTE* parentName = parent == nullptr ? nullptr : parent->FirstFileName();
    if (parentName == nullptr || parent->OnPathWalk()) {
      path = u"Unknown Folder (" + Decimal(current->ParentRefNr()) + u"_" + Decimal(current->ParentSeqNr()) + u") ";
      break;
    }
    current = parentName;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    TNTFS_FILENAME_ATTRIBUTE* link = *it;
    link->Record()->SetOnPathWalk(false);
    if (path.empty() || path.back() != u'\\') path += u'\\';
    path += link->Filename();
    if (link->Record()->isDirectory()) path += u'\\';
    built = arena_.CopyString(path);
    link->SetCachedFullPath(built);
  }
  return built;
}

const char16_t* TNTFSVolume::ParentFolderPathOf(TNTFS_FILENAME_ATTRIBUTE* name) {
  TNTFS_MFT_Record* parent = name->Record()->FindParent(name->ParentRefNr(), name->ParentSeqNr());
  if (name->Record()->refnr() == kRootRecord) parent = name->Record();
  TNTFS_FILENAME_ATTRIBUTE* parentName = parent == nullptr ? nullptr : parent->FirstFileName();
  if (parentName == nullptr) return UnknownFolderText(name->ParentRefNr(), name->ParentSeqNr());
  return FullPathOf(parentName);
}

namespace {

// A path as listings and users write it, made comparable: no drive, no "Unknown Files and Folders"
// in front of what it holds, no blank before a backslash (generated folder names end in one), no
// backslash at the end.
std::u16string ComparablePath(std::u16string_view path) {
  if (path.size() >= 2 && path[1] == u':') path.remove_prefix(2);
  while (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
  const std::u16string_view unknown(kUnknownFilesAndFolders);
  if (path.size() > unknown.size() && path[unknown.size()] == u'\\' &&
      EqualsIgnoreCase(path.substr(0, unknown.size()), unknown)) {
    path.remove_prefix(unknown.size() + 1);
  }
  std::u16string result;
  for (const char16_t c : path) {
    if (c == u'\\') {
      while (!result.empty() && result.back() == u' ') result.pop_back();
    }
    result += c;
  }
  while (!result.empty() && (result.back() == u'\\' || result.back() == u' ')) result.pop_back();
  return result;
}

}  // namespace

bool TNTFSVolume::PathToID(const std::u16string& path, std::int64_t& id, std::int64_t& idx) {
  id = -1;
  idx = -1;
  const std::u16string wanted = ComparablePath(path);
  // A path that ends with a backslash names a folder: a file of that name does not answer it.
  const bool folderOnly = path.size() > 3 && path.back() == u'\\';
  const auto found = [&](const TNTFS_MFT_Record* record) {
    if (folderOnly && !record->isDirectory()) return false;
    id = record->refnr();
    idx = record->SeqNr();
    return true;
  };
  // Only names equal to the path's last part can match: build just their paths.
  const std::u16string_view last = std::u16string_view(wanted).substr(
      wanted.find_last_of(u'\\') == std::u16string::npos ? 0 : wanted.find_last_of(u'\\') + 1);
  const std::int64_t count = MFTRecordCount();
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr) continue;
    if (!record->HasFileName() && wanted == last && record->refnr() >= kFirstUserRecord) {
      // Entries of the unknown-files folder go by their generated names.
      const std::u16string id16 = Decimal(record->refnr()) + u"_" + Decimal(record->SeqNr()) + u")";
      const std::u16string generated = (record->isDirectory() ? u"Unknown Folder (" : u"Unknown File (") + id16;
      if (EqualsIgnoreCase(generated, last) && found(record)) return true;
      continue;
    }
    for (TNTFS_ATTRIBUTE* a = record->FirstAttribute(); a != nullptr; a = a->Next()) {
      if (a->AttributeType() != kAttrFileName) continue;
      auto* name = static_cast<TNTFS_FILENAME_ATTRIBUTE*>(a);
      if (record->refnr() != kRootRecord && !EqualsIgnoreCase(name->Filename(), last)) continue;
      if (EqualsIgnoreCase(ComparablePath(FullPathOf(name)), wanted) && found(record)) return true;
    }
  }
  return false;
}

}  // namespace fse
