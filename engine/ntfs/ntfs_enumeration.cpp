// Filtered enumeration of the scanned tree: one _ItemData per kept name and accepted stream.
#include <optional>
#include <string>
#include <vector>

#include "fsengine/wide_string.h"
#include "ntfs/ntfs_volume.h"

namespace fse {
namespace {

// $Extend: the one system record listed, as the folder of the system files above kFirstUserRecord.
constexpr std::int64_t kExtendRecord = 11;

bool Has(TEnumTypes set, int member) {
  return (set & FSE_SET_BIT(member)) != 0;
}

// Where the enumeration looks: the whole volume, everything below the root, or one folder.
struct Placement {
  const TNTFS_MFT_Record* parent = nullptr;
  std::int64_t parentSeq = -1;  // -1: any sequence number of the parent will do
  bool wholeVolume = false;
  bool fromRoot = false;
  bool named = false;  // the options ask for entries by name (a folder, or the whole volume)
};

Placement PlacementOf(const PEnumOptions o, const TNTFS_MFT_Record* parent) {
  const std::int64_t parentId = o->lParentFolderID;
  const bool wholeVolume = parentId == FSE_PARENT_WHOLE_VOLUME;
  return Placement{parent, o->lParentFolderIDEx, wholeVolume, o->bRecurseFolders != 0 && parentId == kRootRecord,
                   parentId >= 0 || wholeVolume};
}

struct NameFilter {
  const std::optional<NameMask>& mask;  // nothing for "*" and "*.*"
  bool filesOnly;                       // "*.*"
};

// Deleted or not, with a name or data, as the enumeration type asks.
bool WantedKind(TNTFS_MFT_Record& record, TEnumTypes types) {
  if (!((Has(types, et_deleted) && record.Deleted()) || (Has(types, et_nondeleted) && !record.Deleted()))) {
    return false;
  }
  if (Has(types, et_musthavevalidfilename) && !record.HasFileName()) return false;
  return !(Has(types, et_musthavevaliddata) && record.CountAttributes(kAttrData) == 0);
}

bool NameInPlace(TNTFS_FILENAME_ATTRIBUTE& name, const Placement& where) {
  // Records listed among the unknown files and folders have names only when cut from a loop: all count.
  if (where.wholeVolume || where.fromRoot || !where.named) return true;
  return where.parent != nullptr && name.ParentRefNr() == where.parent->refnr() &&
         (name.ParentSeqNr() == where.parent->SeqNr() || where.parentSeq == -1);
}

// The record's names that pass the mask and lie where the enumeration looks. False when the record is
// not listed at all: no such name, or (asked for the unknown files and folders) a record that has a
// name and was not cut from a loop of folders.
bool CollectNames(TNTFS_MFT_Record& record, const Placement& where, const NameFilter& filter,
                  std::vector<TNTFS_FILENAME_ATTRIBUTE*>& names) {
  if (!where.named && !record.CutFromLoop()) return !record.HasFileName() && record.refnr() > 15;
  for (TNTFS_ATTRIBUTE* a = record.FirstAttribute(); a != nullptr; a = a->Next()) {
    if (a->AttributeType() != kAttrFileName) continue;
    auto* name = static_cast<TNTFS_FILENAME_ATTRIBUTE*>(a);
    const bool accepted =
        filter.filesOnly ? !record.isDirectory() : !filter.mask || filter.mask->Matches(name->Filename());
    if (accepted && NameInPlace(*name, where)) names.push_back(name);
  }
  return !names.empty() || (where.wholeVolume && !record.HasFileName());
}

// Dates and attributes from the record's standard information.
bool MatchesInformation(TNTFS_MFT_Record& record, const PEnumOptions o) {
  const TNTFS_Information_Attribute* info = record.InformationAttribute();
  if (o->lDateFrom >= 0 &&
      (info == nullptr || !TCommonVolume::MatchesDate(info->CreateTime(), info->AlteredTime(), info->ReadTime(), o))) {
    return false;
  }
  if (o->eCheckFlags == 0) return true;
  if (o->eCheckFlags == FSE_SET_BIT(ff_directory)) return record.isDirectory() == Has(o->eFileFlags, ff_directory);
  return info != nullptr && TCommonVolume::MatchesFlags(record.isDirectory(), info->FileFlags(), o);
}

// The streams to list: a folder is reported as itself (nullptr); named streams of folders (cloud-sync and
// reparse data) follow as entries of their own. False when a file has no stream of the wanted size and
// quality while the options ask for one.
bool CollectStreams(TNTFS_MFT_Record& record, const PEnumOptions o, std::vector<TNTFS_ATTRIBUTE*>& streams) {
  const bool folder = record.isDirectory();
  const bool alternate = o->enumalternatedatastreams != 0;
  if (folder) streams.push_back(nullptr);
  if (folder && !alternate) return true;
  for (TNTFS_ATTRIBUTE* a = record.FirstAttribute(); a != nullptr; a = a->Next()) {
    if (a->AttributeType() != kAttrData) continue;
    const bool unnamed = a->AttributeName().empty();
    if (!unnamed && !alternate) continue;
    if (TCommonVolume::MatchesSize(a->DataLen(), o) && a->Quality() >= o->wMinQuality && !(folder && unnamed)) {
      streams.push_back(a);
    }
  }
  return folder || !streams.empty() || (o->wMinQuality == 0 && o->lSizeFrom <= 0);
}

void Count(_EnumResult& result, bool deleted, bool asFolder) {
  if (deleted) {
    ++(asFolder ? result.ideletedfolders : result.ideletedfiles);
  } else {
    ++(asFolder ? result.itotalfolders : result.itotalfiles);
  }
}

}  // namespace

struct TNTFSVolume::EnumContext {
  PEnumOptions options;
  std::optional<NameMask> mask;  // nothing for "*" and "*.*"
  bool filesOnly = false;        // "*.*"
};

_EnumResult TNTFSVolume::StartEnumeration(PEnumOptions options) {
  _EnumResult result{};
  if (options == nullptr) return result;
  TNTFS_MFT_Record* parent = nullptr;
  if (options->lParentFolderID >= 0) {
    parent = FindRecord(options->lParentFolderID, options->lParentFolderIDEx);
    if (parent == nullptr) {
      result.errorcode = kErrorParentNotFound;
      return result;
    }
  }
  if (options->lParentFolderID == FSE_PARENT_WHOLE_VOLUME) options->eEnumType = FSE_SET_BIT(et_deleted);
  const std::u16string mask = options->strWildMask == nullptr || options->strWildMask[0] == 0
                                  ? std::u16string(u"*")
                                  : std::u16string(options->strWildMask);
  EnumContext context{options, std::nullopt, mask == u"*.*"};
  if (mask != u"*" && mask != u"*.*") {
    context.mask = NameMask::Compile(mask);
    if (!context.mask) {
      result.errorcode = kErrorInvalidMask;
      return result;
    }
  }
  const bool allRecords = options->lParentFolderID == FSE_PARENT_WHOLE_VOLUME ||
                          (options->bRecurseFolders != 0 && options->lParentFolderID == kRootRecord) ||
                          parent == nullptr;
  EnumerateLevel(context, parent, allRecords, result);
  return result;
}

void TNTFSVolume::EnumerateLevel(EnumContext& context, TNTFS_MFT_Record* parent, bool allRecords, _EnumResult& result) {
  const std::int64_t total = allRecords ? MFTRecordCount() : parent->ChildCount();
  if (parent != nullptr) parent->SetVisiting(true);
  for (std::int64_t i = 0; i < total && result.errorcode != kErrorCancelled; ++i) {
    DoSlowDown();
    TNTFS_MFT_Record* record = allRecords ? GetRecord(i) : parent->GetChild(static_cast<int>(i));
    if (record == nullptr || (record->refnr() < kFirstUserRecord && record->refnr() != kExtendRecord)) continue;
    EnumerateCandidate(context, parent, record, i + 1, total, result);
  }
  if (parent != nullptr) parent->SetVisiting(false);
}

bool TNTFSVolume::EnumerateCandidate(EnumContext& context, TNTFS_MFT_Record* parent, TNTFS_MFT_Record* record,
                                     std::int64_t current, std::int64_t total, _EnumResult& result) {
  const PEnumOptions o = context.options;
  const Placement placement = PlacementOf(o, parent);
  // Nested folders first; a record already on the way down (a cycle of parent links) is not entered again.
  if (o->bRecurseFolders != 0 && !placement.fromRoot && !placement.wholeVolume && record->ChildCount() > 0 &&
      !record->Visiting()) {
    EnumerateLevel(context, record, false, result);
    if (result.errorcode == kErrorCancelled) return false;
  }
  if (!WantedKind(*record, o->eEnumType)) return true;
  std::vector<TNTFS_FILENAME_ATTRIBUTE*> names;
  if (!CollectNames(*record, placement, NameFilter{context.mask, context.filesOnly}, names)) return true;
  if (names.empty() && !record->isDirectory() && Has(o->eEnumType, et_musthavedataorfilename)) return true;
  if (!MatchesInformation(*record, o)) return true;
  std::vector<TNTFS_ATTRIBUTE*> streams;
  if (!CollectStreams(*record, o, streams)) return true;
  if (names.empty()) names.push_back(nullptr);
  if (streams.empty()) streams.push_back(nullptr);
  for (TNTFS_FILENAME_ATTRIBUTE* name : names) {
    for (TNTFS_ATTRIBUTE* stream : streams) {
      Count(result, record->Deleted(), record->isDirectory() && stream == nullptr);
      PItemData item = ItemDataFor(record, name, stream);
      if (item != nullptr && DoEnumerate(item, current, total)) {
        result.errorcode = kErrorCancelled;
        return false;
      }
    }
  }
  return true;
}

bool TNTFSVolume::DescribeEntry(PItemData entry, _EntryDetails& details) {
  TNTFS_MFT_Record* record = Resolve(entry);
  if (record == nullptr || FindItemData(record, entry->Reserved1, entry->Reserverd2) != entry) return false;
  details.address = record->refnr();
  if (const TNTFS_Information_Attribute* info = record->InformationAttribute()) details.changeTime = info->ChangeTime();
  if (const auto* stream = static_cast<const TNTFS_ATTRIBUTE*>(entry->Reserverd2)) {
    details.attributeType = stream->AttributeType();
    details.attributeId = static_cast<std::uint16_t>(stream->AttributeID());
    details.size = stream->DataLen();
  } else if (record->isDirectory()) {
    details.attributeType = kAttrIndexRoot;
    details.attributeId = record->IndexRootId();
    details.size = record->IndexRootSize();
  }
  return true;
}

PItemData TNTFSVolume::ItemDataFor(TNTFS_MFT_Record* record, TNTFS_FILENAME_ATTRIBUTE* name, TNTFS_ATTRIBUTE* stream) {
  if (PItemData cached = FindItemData(record, name, stream)) return cached;
  // In the scan's arena like the records: one heap block each cost a sixth more for every listed entry.
  auto* item = arena_.New<_ItemData>();
  item->lEntryID = record->refnr();
  item->lEntryIDEx = record->SeqNr();
  item->bisDeleted = record->Deleted() ? 1 : 0;
  // A folder's named stream is data to show and save, not a folder to open.
  item->bisDirectory = record->isDirectory() && stream == nullptr ? 1 : 0;
  item->Reserved1 = name;
  item->Reserverd2 = stream;
  item->lParentFolderID = -1;
  item->lParentFolderIDEx = -1;
  if (stream != nullptr) {
    item->lStreamDataSize = stream->DataLen();
    if (FUndeleteSupport) {
      item->strDataStreamName = const_cast<char16_t*>(stream->AttributeNameZ());
      item->Reserved3 = NewCommonStream(stream);
      item->wQuality = stream->Quality();
    }
  } else if (record->isDirectory()) {
    item->lFolderBaseSize = record->FolderBasesize();
    item->lFolderTotalSize = record->Totalfolderize();
  }
  if (name != nullptr) {
    const char16_t* fullPath = FullPathOf(name);
    const std::u16string fileName = name->Filename();
    // A file's path ends with its name: the name is that tail, not a second copy.
    const std::u16string_view path(fullPath);
    item->strFileName = path.ends_with(fileName) ? const_cast<char16_t*>(fullPath + (path.size() - fileName.size()))
                                                 : arena_.CopyString(fileName);
    item->strFolder = const_cast<char16_t*>(ParentFolderPathOf(name));
    item->strFullPath = const_cast<char16_t*>(fullPath);
    item->lCreateTime = name->CreateTime();
    item->lModifiedTime = name->AlteredTime();
    item->lLastReadTime = name->ReadTime();
    item->dwFileFlags = name->FileFlags();
    item->lParentFolderID = name->ParentRefNr();
    item->lParentFolderIDEx = name->ParentSeqNr();
  } else {
    if (record->DummyFilename() == nullptr) {
      const std::u16string id = ToUtf16(std::to_string(record->refnr()) + "_" + std::to_string(record->SeqNr()));
      record->SetDummyFilename(
          arena_.CopyString(record->isDirectory() ? u"Unknown Folder (" + id + u") " : u"Unknown File (" + id + u")"));
    }
    item->strFileName = const_cast<char16_t*>(record->DummyFilename());
  }
  if (const TNTFS_Information_Attribute* info = record->InformationAttribute()) {
    item->dwFileFlags = info->FileFlags();
    item->lCreateTime = info->CreateTime();
    item->lModifiedTime = info->AlteredTime();
    item->lLastReadTime = info->ReadTime();
  }
  FItemDatas.emplace(record, item);
  return item;
}

}  // namespace fse
