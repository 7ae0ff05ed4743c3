/*
 * Repairs and parses FILE records of the master file table. FixUpRecord checks the last word of
 * each protected sector against the update-sequence value and puts the saved words back.
 * CheckFoundRecord runs that repair on blocks found outside the MFT and reads the record number
 * from NTFS 3.1 headers. Create walks the attribute headers from the first-attribute offset: it
 * keeps standard information and a folder's $I30 index root inside the record, and turns file
 * names and data streams into attribute objects. Rarely needed fields live in a heap ExtraFields
 * that shares a union with the first-parent pointer, so Extras moves the parent in before the
 * union changes meaning.
 */
#include "ntfs/mft_record.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ntfs/attribute_layout.h"
#include "ntfs/mft_record_layout.h"
#include "ntfs/nonresident_attribute.h"
#include "ntfs/reread_attribute.h"
#include "platform/debug_log.h"

namespace fse {
namespace {

namespace layout = mft_record_layout;

// "$I30" in UTF-16LE: the name of a folder's index of file names.
bool IsFolderIndexName(ByteSpan name) {
  static constexpr std::uint8_t kI30[] = {'$', 0, 'I', 0, '3', 0, '0', 0};
  // Only an exact match counts: the size test rejects a longer name that starts with the same
  // characters.
  return name.size() == sizeof kI30 && std::equal(name.begin(), name.end(), std::begin(kI30));
}

// The attribute object for a header the record keeps, or nullptr for types it does not keep.
// whole: the record holds all of its attributes (a base record without an attribute list).
TNTFS_ATTRIBUTE* MakeAttribute(ParseContext& context, TNTFS_MFT_Record* record, const AttributeHeader& header,
                               ByteSpan bytes, std::uint32_t refnr, bool whole) {
  // Every other attribute type yields nullptr, and Create then drops it.
  switch (header.type) {
    case kAttrFileName:
      if (!TNTFS_FILENAME_ATTRIBUTE::Valid(header)) {
        context.NoteDamage(refnr, "damaged file name attribute left out");
        return nullptr;
      }
      // Names in the DOS namespace are dropped, so the record keeps only its other names.
      if (TNTFS_FILENAME_ATTRIBUTE::NameSpaceOf(header) == kNameSpaceDos) return nullptr;
      // The last argument is true while no standard information has been kept from this record
      // yet.
      return TNTFS_FILENAME_ATTRIBUTE::Create(record, header, context, record->InformationAttribute() == nullptr);
    case kAttrData:
      // whole covers only the attributes seen so far, because Create clears it once it reaches an
      // attribute list. A data attribute placed before that list can still take this branch.
      if (header.nonResident && whole && !record->Deleted() && RereadDataAttribute::Fits(header, context)) {
        return TNTFS_ATTRIBUTE::Make<RereadDataAttribute>(context, header, record, header, bytes, refnr);
      }
      if (header.nonResident) {
        return TNTFS_ATTRIBUTE::Make<TNTFS_NONRESIDENT_ATTRIBUTE>(context, header, record, header, context);
      }
      // Resident data of a record found outside the MFT (foundAt set) gets KeptResidentAttribute.
      // Other records pass the record bytes and number instead.
      if (context.foundAt >= 0)
        return TNTFS_ATTRIBUTE::Make<KeptResidentAttribute>(context, header, record, header, context);
      return TNTFS_ATTRIBUTE::Make<TNTFS_RESIDENT_ATTRIBUTE>(context, header, record, header, bytes, refnr);
    default: return nullptr;
  }
}

}  // namespace

bool HasFileSignature(ByteSpan record) {
  return record.size() >= layout::kSignatureSize &&
         std::memcmp(record.data() + layout::kSignature, "FILE", layout::kSignatureSize) == 0;
}

FixUpResult FixUpRecord(std::span<std::uint8_t> record, std::uint32_t bytesPerSector) {
  const ByteSpan view(record);
  // A buffer too short for the fixed header fails before any field is read.
  if (view.size() < layout::kHeaderSize) return FixUpResult::BadCount;
  const auto offset = ReadLEOr<std::uint16_t>(view, layout::kUpdateSequenceOffset);
  const auto count = ReadLEOr<std::uint16_t>(view, layout::kUpdateSequenceCount);
  if (offset != layout::kArrayOffsetNtfs30 && offset != layout::kArrayOffsetNtfs31) return FixUpResult::BadOffset;
  // Every sector of the record is protected: a count that leaves some out would let torn ones pass.
  if (count < 2) return FixUpResult::BadCount;
  // The count includes the value entry, so a count of 3 protects 2 sectors.
  const std::size_t sectors = count - 1u;
  // The stride is the sector size; writers that protect every 512 bytes of a record on a volume with
  // larger sectors say so through the count.
  std::size_t stride = bytesPerSector;
  // Example: a 1024-byte record with 4096-byte sectors and count 3 gives 2 sectors. 2 × 4096 is
  // not 1024, so the stride falls back to 512, and 2 × 512 matches.
  if (stride == 0 || sectors * stride != record.size()) stride = 512;
  constexpr std::size_t kEntry = layout::kUpdateSequenceEntrySize;
  // After the fallback the sectors must cover the record exactly. The whole array, the value plus
  // one entry per sector, must also lie inside it.
  if (sectors * stride != record.size() || !FitsIn(view, offset, kEntry * count)) return FixUpResult::BadCount;
  const auto value = ReadLEOr<std::uint16_t>(view, offset);
  // With stride 512 the guarded words sit at offsets 510 and 1022. Entry k, at offset + 2k,
  // replaces sector k's word. On a mismatch the sectors before it stay restored.
  for (std::size_t k = 1; k <= sectors; ++k) {
    const std::size_t last = k * stride - kEntry;
    if (ReadLEOr<std::uint16_t>(view, last) != value) return FixUpResult::BadSector;
    WriteLE<std::uint16_t>(record, last, ReadLEOr<std::uint16_t>(view, offset + kEntry * k));
  }
  return FixUpResult::Ok;
}

const char* DescribeFixUpResult(FixUpResult result) {
  switch (result) {
    case FixUpResult::Ok: return "passes its update-sequence check";
    case FixUpResult::BadOffset: return "its update-sequence array lies where no record keeps it";
    case FixUpResult::BadCount:
      return "its update-sequence count does not cover the record: its sectors cannot be checked";
    case FixUpResult::BadSector: return "fails its update-sequence check (a torn or damaged sector)";
  }
  // Reached only for a value outside the four listed ones.
  return "";
}

RecordHeader RecordHeader::Parse(ByteSpan record) {
  RecordHeader h;
  h.sequence = ReadLEOr<std::uint16_t>(record, layout::kSequenceNumber);
  h.firstAttribute = ReadLEOr<std::uint16_t>(record, layout::kFirstAttributeOffset);
  h.flags = ReadLEOr<std::uint16_t>(record, layout::kFlags);
  h.baseReference = ReadLEOr<std::uint64_t>(record, layout::kBaseRecordReference);
  h.logSequenceNumber = ReadLEOr<std::uint64_t>(record, layout::kLogSequenceNumber);
  return h;
}

bool RecordHeader::InUse() const {
  return (flags & layout::kFlagInUse) != 0;
}

std::uint16_t RecordHeader::ReferencedSequence() const {
  if (InUse()) return sequence;
  // A slot not in use reports one less than its sequence, skipping 0. Sequence 5 gives 4, sequence
  // 1 gives 0xFFFF, and sequence 0 wraps to 0xFFFF as well.
  const auto before = static_cast<std::uint16_t>(sequence - 1);
  return before == 0 ? 0xFFFF : before;
}

std::optional<FoundRecordHeader> CheckFoundRecord(std::span<std::uint8_t> block, std::uint32_t bytesPerSector,
                                                  FixUpResult& fixUp) {
  // A block without the signature leaves fixUp Ok. TakeFoundRecord relies on this to count only
  // blocks that failed their check.
  fixUp = FixUpResult::Ok;
  if (!HasFileSignature(block)) return std::nullopt;
  // The repair rewrites the block in place.
  fixUp = FixUpRecord(block, bytesPerSector);
  // Only NTFS 3.1 headers say which record they are; an older one found outside its MFT cannot be placed.
  if (fixUp != FixUpResult::Ok ||
      ReadLEOr<std::uint16_t>(block, layout::kUpdateSequenceOffset) != layout::kArrayOffsetNtfs31) {
    return std::nullopt;
  }
  FoundRecordHeader found{RecordHeader::Parse(block), ReadLEOr<std::uint32_t>(block, layout::kRecordNumber)};
  // The first attribute must lie inside the record, past the header.
  if (found.header.firstAttribute < layout::kRecordNumber + sizeof(std::uint32_t) ||
      found.header.firstAttribute >= block.size()) {
    return std::nullopt;
  }
  return found;
}

TNTFS_MFT_Record::TNTFS_MFT_Record(std::uint32_t refnr, std::uint16_t seqnr, bool isDir)
    : FRefNr(refnr), FSeqNr(seqnr), FisDir(isDir) {}

TNTFS_MFT_Record::~TNTFS_MFT_Record() {
  // Next is read before each destructor runs. destroy_at frees no storage: the attributes' memory
  // stays with whatever made them.
  for (TNTFS_ATTRIBUTE* a = firstAttribute_; a != nullptr;) {
    TNTFS_ATTRIBUTE* next = a->Next();
    std::destroy_at(a);
    a = next;
  }
  // Without extras the union holds the parent pointer, which must not be deleted.
  if (hasExtras_) delete extras_;
}

TNTFS_MFT_Record::ExtraFields& TNTFS_MFT_Record::Extras() {
  if (!hasExtras_) {
    // The current parent is copied in before extras_ overwrites it in the union. From then on,
    // FirstParent and SetFirstParent use the copy.
    auto* made = new ExtraFields();
    made->firstParent = parent_;
    extras_ = made;
    hasExtras_ = true;
  }
  return *extras_;
}

TNTFS_MFT_Record* TNTFS_MFT_Record::Create(ParseContext& context, ByteSpan record, std::uint32_t refnr) {
  const RecordHeader header = RecordHeader::Parse(record);
  // The record lives in the arena, so Destroy only runs its destructor.
  auto* result = context.arena.New<TNTFS_MFT_Record>(refnr, header.ReferencedSequence(),
                                                     (header.flags & layout::kFlagDirectory) != 0);
  // A record found outside the MFT is no part of the volume's current files, whatever its flags say.
  result->FDeleted = !header.InUse() || context.foundAt >= 0;
  result->foundOutsideMft_ = context.foundAt >= 0;
  result->FisBaseRecord = header.baseReference == 0;
  if (!result->FisBaseRecord) {
    // The low 48 bits give the base record's number, narrowed to 32 bits here. The top 16 bits
    // give its sequence.
    result->Extras().FRefToBase = static_cast<std::uint32_t>(header.baseReference & 0xFFFFFFFFFFFFULL);
    result->extras_->FRefToBaseSeq = static_cast<std::uint16_t>(header.baseReference >> 48);
  }
  bool whole = result->FisBaseRecord;
  std::size_t p = header.firstAttribute;
  // The loop needs the type and length fields in bounds. A zero length would never advance p, so
  // it ends the walk like the end marker does.
  while (p + attribute_layout::kTypeAndLengthSize <= record.size()) {
    const auto type = ReadLEOr<std::uint32_t>(record, p + attribute_layout::kType);
    if (type == kAttrEnd || ReadLEOr<std::uint32_t>(record, p + attribute_layout::kLength) == 0) break;
    const char* problem = "";
    const auto attribute = AttributeHeader::Parse(record, p, &problem);
    // A damaged header gives no trustworthy length to step over, so the remaining attributes are
    // lost.
    if (!attribute) {
      context.NoteDamage(refnr, "damaged attribute at offset " + std::to_string(p) + " (" + problem +
                                    "); the rest of the record is left out");
      break;
    }
    whole = whole && type != kAttrAttributeList;
    // Nonresident standard information is ignored, and one that fails to parse leaves
    // hasInformation_ false. A later copy overwrites an earlier one.
    if (type == kAttrStandardInformation && !attribute->nonResident) {
      if (const auto info = TNTFS_Information_Attribute::Parse(attribute->value)) {
        result->information_ = *info;
        result->hasInformation_ = true;
      }
    } else if (type == kAttrIndexRoot && !attribute->nonResident && IsFolderIndexName(attribute->nameBytes)) {
      // Only its identity and size are kept, for listings that name the folder by its index.
      result->Extras().indexRootId = attribute->id;
      result->extras_->indexRootSize = static_cast<std::uint32_t>(attribute->value.size());
    } else if (TNTFS_ATTRIBUTE* made = MakeAttribute(context, result, *attribute, record, refnr, whole)) {
      result->AppendAttribute(made);
    }
    p += attribute->length;
  }
  return result;
}

std::int64_t TNTFS_MFT_Record::TotalMainDataSize() const {
  const TNTFS_ATTRIBUTE* data = DefaultDataAttribute();
  // 0 when the record has no unnamed data stream.
  return data == nullptr ? 0 : data->DataLen();
}

int TNTFS_MFT_Record::AttributeCount() const {
  int n = 0;
  for (TNTFS_ATTRIBUTE* a = firstAttribute_; a != nullptr; a = a->Next()) ++n;
  return n;
}

TNTFS_ATTRIBUTE* TNTFS_MFT_Record::GetAttribute(int index) const {
  TNTFS_ATTRIBUTE* a = firstAttribute_;
  // A negative index or one past the end leaves index non-zero, which gives nullptr.
  for (; a != nullptr && index > 0; a = a->Next()) --index;
  return index == 0 ? a : nullptr;
}

int TNTFS_MFT_Record::CountAttributes(std::int64_t type) const {
  int n = 0;
  for (TNTFS_ATTRIBUTE* a = firstAttribute_; a != nullptr; a = a->Next()) n += a->AttributeType() == type ? 1 : 0;
  return n;
}

TNTFS_ATTRIBUTE* TNTFS_MFT_Record::GetTypedAttribute(std::int64_t type, int n) const {
  for (TNTFS_ATTRIBUTE* a = firstAttribute_; a != nullptr; a = a->Next()) {
    // n-- counts down the matches, so n = 1 returns the second attribute of that type.
    if (a->AttributeType() == type && n-- == 0) return a;
  }
  return nullptr;
}

TNTFS_ATTRIBUTE* TNTFS_MFT_Record::FindAttribute(std::uint32_t type, std::u16string_view name) const {
  for (TNTFS_ATTRIBUTE* a = firstAttribute_; a != nullptr; a = a->Next()) {
    if (a->AttributeType() == type && a->AttributeName() == name) return a;
  }
  return nullptr;
}

TNTFS_FILENAME_ATTRIBUTE* TNTFS_MFT_Record::FirstFileName() const {
  return static_cast<TNTFS_FILENAME_ATTRIBUTE*>(GetTypedAttribute(kAttrFileName, 0));
}

void TNTFS_MFT_Record::AppendAttribute(TNTFS_ATTRIBUTE* attribute) {
  // The attribute's old link is cleared so that it does not drag the tail of another list along.
  attribute->SetNext(nullptr);
  if (firstAttribute_ == nullptr) {
    firstAttribute_ = attribute;
  } else {
    TNTFS_ATTRIBUTE* last = firstAttribute_;
    while (last->Next() != nullptr) last = last->Next();
    last->SetNext(attribute);
  }
}

TNTFS_ATTRIBUTE* TNTFS_MFT_Record::ReleaseAttributes() {
  TNTFS_ATTRIBUTE* first = firstAttribute_;
  // The caller now owns the chain: this record's destructor no longer destroys those attributes.
  firstAttribute_ = nullptr;
  return first;
}

void TNTFS_MFT_Record::AdoptAttribute(TNTFS_ATTRIBUTE* attribute) {
  attribute->SetRecord(this);
  // An adopted file name decides whether the record counts as a folder.
  if (attribute->AttributeType() == kAttrFileName) {
    FisDir = static_cast<TNTFS_FILENAME_ATTRIBUTE*>(attribute)->IsDirectoryName();
  }
  AppendAttribute(attribute);
}

int TNTFS_MFT_Record::ParentRecordsCount() const {
  if (FirstParent() == nullptr) return 0;
  // With no first parent the count is 0, whatever moreParents holds.
  return 1 + (hasExtras_ ? static_cast<int>(extras_->moreParents.size()) : 0);
}

TNTFS_MFT_Record* TNTFS_MFT_Record::ParentRecord(int index) const {
  if (index == 0) return FirstParent();
  // Index 1 maps to moreParents[0]. An index past the end of moreParents gives nullptr.
  if (!hasExtras_ || index < 0 || index > static_cast<int>(extras_->moreParents.size())) return nullptr;
  return extras_->moreParents[static_cast<std::size_t>(index - 1)];
}

TNTFS_MFT_Record* TNTFS_MFT_Record::FindParent(std::int64_t ref, std::int64_t seq) const {
  const int count = ParentRecordsCount();
  for (int i = 0; i < count; ++i) {
    TNTFS_MFT_Record* parent = ParentRecord(i);
    if (parent->refnr() == ref && parent->SeqNr() == seq) return parent;
  }
  return nullptr;
}

void TNTFS_MFT_Record::ClearParents() {
  SetFirstParent(nullptr);
  if (hasExtras_) extras_->moreParents.clear();
}

void TNTFS_MFT_Record::AddParent(TNTFS_MFT_Record* parent) {
  if (FirstParent() == nullptr) {
    SetFirstParent(parent);
    return;
  }
  // Adding the same parent again keeps a single entry.
  if (FirstParent() == parent ||
      (hasExtras_ && std::ranges::find(extras_->moreParents, parent) != extras_->moreParents.end())) {
    return;
  }
  Extras().moreParents.push_back(parent);
}

TNTFS_MFT_Record* TNTFS_MFT_Record::GetChild(int index) const {
  return index >= 0 && static_cast<std::uint32_t>(index) < ChildSlots() ? extras_->FChilds[index] : nullptr;
}

void TNTFS_MFT_Record::SetFolderFigures(bool hasFiles, bool hasDeletedChilds, std::int64_t baseSize,
                                        std::int64_t totalSize, int subFolders) {
  FHasFiles = hasFiles;
  FHasDeletedChilds = hasDeletedChilds;
  FStatsUpdated = true;
  // All-zero figures are not stored when no extras exist, since the getters already return 0; this
  // avoids allocating ExtraFields.
  if (baseSize == 0 && totalSize == 0 && subFolders == 0 && !hasExtras_) return;
  Extras().FFolderBaseSize = baseSize;
  extras_->FTotalFolderSize = totalSize;
  extras_->FSubFolderCount = subFolders;
}

}  // namespace fse
