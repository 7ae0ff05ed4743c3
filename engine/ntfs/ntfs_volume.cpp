/*
 * Keeps an NTFS volume's record table: MFT slots in FFileRecords, then placeholder records in
 * FVirtualRecords, which virtualIndex_ indexes by reference. OpenVolume resets all state, reads
 * the MFT (with an optional deep scan), and then runs the linking steps in a fixed order,
 * reporting progress after each step. Read streams and decoded reread streams are made in the
 * arena when first asked for and cached in maps keyed by attribute. ClearRecords destroys them and
 * the records before it empties the arena. Lookups by reference and sequence try MFT slots first
 * and then placeholders, and a sequence of -1 matches any.
 */
#include "ntfs/ntfs_volume.h"

#include <memory>
#include <string>

#include "ntfs/nonresident_attribute.h"

namespace fse {
namespace {

constexpr int kLinkSteps = 5;

}  // namespace

TNTFSVolume::~TNTFSVolume() {
  ClearRecords();
}

TDataStream& TNTFSVolume::StreamOf(TNTFS_ATTRIBUTE* attribute) {
  // operator[] inserts a null slot on first use, so each attribute gets exactly one stream and
  // later calls return that same one.
  TDataStream*& stream = streams_[attribute];
  if (stream == nullptr) stream = arena_.New<TDataStream>(*this, attribute);
  return *stream;
}

TCommonStream* TNTFSVolume::NewCommonStream(TNTFS_ATTRIBUTE* attribute) {
  auto* common = arena_.New<TCommonStream>();
  // Only the thin ListedStream is made here; no TDataStream exists until GetReadStream is called.
  common->SetNTFSAttribute(arena_.New<ListedStream>(*this, attribute));
  return common;
}

ReadStream* ListedStream::GetReadStream() {
  // Only data attributes have a read stream; any other attribute type gives nullptr.
  return attribute_->AttributeType() == kAttrData ? &volume_.StreamOf(attribute_) : nullptr;
}

TNTFS_NONRESIDENT_ATTRIBUTE* TNTFSVolume::DecodedStreamOf(const RereadDataAttribute* attribute) {
  // The key is stored before decoding, so a failed decode stays cached as nullptr and is not
  // retried, and its damage is noted only once.
  const auto [kept, made] = decoded_.try_emplace(attribute, nullptr);
  if (made) {
    ParseContext context = ScanContext();
    kept->second = attribute->Decode(context);
  }
  return kept->second;
}

void TNTFSVolume::ClearRecords() {
  // These objects were built in the arena, so destroy_at only runs their destructors; their memory
  // goes with arena_.Clear below, which must come after.
  for (const auto& kept : streams_) std::destroy_at(kept.second);
  streams_ = {};
  for (const auto& kept : decoded_) {
    // Failed decodes are kept as nullptr and have nothing to destroy.
    if (kept.second != nullptr) std::destroy_at(kept.second);
  }
  decoded_ = {};
  // The records live in the arena; the type names the programs fill in do not.
  for (const auto& kept : FItemDatas) FreeWideString(kept.second->strTypeName);
  FItemDatas = {};
  // Unused MFT slots are null; placeholder and extension lists are destroyed without that check.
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
  // The arena is cleared last, because everything released above points into it.
  arena_.Clear();
  rootPath_ = nullptr;
}

TNTFS_MFT_Record* TNTFSVolume::GetRecord(std::int64_t index) const {
  if (index < 0) return nullptr;
  const auto i = static_cast<std::size_t>(index);
  if (i < FFileRecords.size()) return FFileRecords[i];
  // Placeholders take the indexes after the MFT slots: with 100 slots and 3 placeholders, index
  // 101 gives FVirtualRecords[1] and 103 gives nullptr.
  return i - FFileRecords.size() < FVirtualRecords.size() ? FVirtualRecords[i - FFileRecords.size()] : nullptr;
}

PItemData TNTFSVolume::FindItemData(const TNTFS_MFT_Record* record, const void* name, const void* stream) const {
  const auto [first, last] = FItemDatas.equal_range(record);
  for (auto it = first; it != last; ++it) {
    // Matched by pointer identity of the name and stream attributes, which are stored in these two
    // fields.
    if (it->second->Reserved1 == name && it->second->Reserverd2 == stream) return it->second;
  }
  return nullptr;
}

TNTFS_MFT_Record* TNTFSVolume::FindRecord(std::int64_t ref, std::int64_t seq) const {
  // Both values are cut to 32 bits. A slot whose sequence differs falls through to the
  // placeholders with the same reference.
  const auto ref32 = static_cast<std::int32_t>(ref);
  const auto seq32 = static_cast<std::int32_t>(seq);
  if (ref32 < 0) return nullptr;
  if (static_cast<std::size_t>(ref32) < FFileRecords.size()) {
    TNTFS_MFT_Record* slot = FFileRecords[static_cast<std::size_t>(ref32)];
    if (slot != nullptr && (seq32 == -1 || seq32 == slot->SeqNr())) return slot;
  }
  return FindVirtualRecord(static_cast<std::uint32_t>(ref32), seq32);
}

TNTFS_MFT_Record* TNTFSVolume::FindVirtualRecord(std::uint32_t ref, std::int32_t seq) const {
  const auto found = virtualIndex_.find(ref);
  if (found == virtualIndex_.end()) return nullptr;
  for (TNTFS_MFT_Record* r : found->second) {
    if (seq == -1 || seq == r->SeqNr()) return r;
  }
  return nullptr;
}

TNTFS_MFT_Record* TNTFSVolume::FindReferenced(const TNTFS_MFT_Record* record, std::int64_t ref,
                                              std::int64_t seq) const {
  // For a record found outside the MFT, references at or past kFirstUserRecord are looked up only
  // among placeholders; system records resolve as usual.
  if (!record->FoundOutsideMft() || ref < kFirstUserRecord) return FindRecord(ref, seq);
  const auto ref32 = static_cast<std::int32_t>(ref);
  return ref32 < 0 ? nullptr : FindVirtualRecord(static_cast<std::uint32_t>(ref32), static_cast<std::int32_t>(seq));
}

FixUpResult TNTFSVolume::DoFixUp(std::span<std::uint8_t> buffer) const {
  return FixUpRecord(buffer, FVolumeData.BytesPerSector);
}

bool TNTFSVolume::ReadMftRecord(std::uint32_t index, std::vector<std::uint8_t>& record) const {
  // Fails at once when no volume handle is open.
  return FVolume != kInvalidVolumeHandle && mftLayout_.ReadRecord(FVolume, index, record);
}

int TNTFSVolume::OpenVolume(char16_t drive, bool extendedscan, bool undeletesupport) {
  // Everything is reset before the base open, so a failed open leaves no records from a previous
  // volume.
  FStats = {};
  ClearRecords();
  FVolumeData = {};
  int code = TCommonVolume::OpenVolume(drive, extendedscan, undeletesupport);
  FDrive = drive;
  if (code == kErrorNone) code = ReadMft();
  // The deep scan also runs after partial MFT errors, but not when the volume could not be opened
  // or the user cancelled; it returns the new code.
  if (FExtendedScan && code != kErrorOpenVolume && code != kErrorCancelled) code = SearchMftRecords(code);
  // A corrupt MFT returns here, before the root path is set below.
  if (code == kErrorMftCorrupt) return code;
  // Damage met while reading the MFT is in the notes: what could be read still makes a volume. Code 9
  // here: the MFT was lost and the deep scan's records are all there is.
  if (code == kErrorNone || code == kErrorSectorCorrupt || code == kErrorCancelled) {
    JoinExtensionRecords();
    DropNeverUsedRecords();
    if (FUndeleteSupport) CutStreamsToTheirRuns();
    // A cancel only changes code; the remaining steps still run.
    AfterStep(1, kLinkSteps, code);
    LinkParents();
    AfterStep(2, kLinkSteps, code);
    BuildChildLists();
    // Cutting loops changes parent links, so the child lists built before it are stale and are
    // rebuilt.
    if (CutParentLoops()) BuildChildLists();
    AfterStep(3, kLinkSteps, code);
    CountStatistics();
    AfterStep(4, kLinkSteps, code);
    if (FUndeleteSupport) ComputeOverwritten();
    AfterStep(5, kLinkSteps, code);
    FillRootEntry();
  } else {
    // Any other code leaves the volume data empty, but the root path is still set.
    FVolumeData = {};
  }
  // Drive 'C' gives "C:\".
  FRootString = std::u16string(1, FDrive) + u":\\";
  // Points into FRootString, so it stays valid only while that member is unchanged.
  FRootEntry->strFullPath = FRootString.data();
  return code;
}

// Phase 1 progress after each linking step. A stop request is remembered; the steps still finish, since
// the tree is only usable once they all ran.
bool TNTFSVolume::AfterStep(int step, int steps, int& code) {
  // Phase 1 progress; a true return asks to stop.
  const bool stop = DoProgress(1, step, steps);
  if (stop) code = kErrorCancelled;
  return stop;
}

void TNTFSVolume::FillRootEntry() {
  FRootEntry->lEntryID = kRootRecord;
  // A sequence of -1 lets FindRecord accept whatever sequence the root record has.
  FRootEntry->lEntryIDEx = -1;
  FRootEntry->bisDeleted = 0;
  FRootEntry->bisDirectory = 1;
}

TNTFS_MFT_Record* TNTFSVolume::Resolve(PItemData entry) const {
  // lEntryID and lEntryIDEx act as reference and sequence.
  return entry == nullptr ? nullptr : FindRecord(entry->lEntryID, entry->lEntryIDEx);
}

bool TNTFSVolume::isFolderEmpty(PItemData entry) {
  const TNTFS_MFT_Record* record = Resolve(entry);
  // An entry that resolves to no record counts as empty.
  return record == nullptr || !record->HasFiles();
}

bool TNTFSVolume::HasDeletedChilds(PItemData entry) {
  const TNTFS_MFT_Record* record = Resolve(entry);
  return record != nullptr && record->HasDeletedChilds();
}

int TNTFSVolume::SubFolderCount(PItemData entry) {
  const TNTFS_MFT_Record* record = Resolve(entry);
  // An unresolved entry reports zero subfolders.
  return record == nullptr ? 0 : record->SubFolderCount();
}

}  // namespace fse
