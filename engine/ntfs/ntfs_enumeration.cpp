// Filtered enumeration of the scanned tree: one _ItemData per kept name and accepted stream.
#include <optional>
#include <string>
#include <vector>

#include "fsengine/wide_string.h"
#include "ntfs/ntfs_volume.h"

namespace fse {
namespace {

constexpr std::int64_t kRootRecord = 5;
constexpr std::int64_t kFirstUserRecord = 23;

bool Has(TEnumTypes set, int member) {
  return (set & FSE_SET_BIT(member)) != 0;
}

}  // namespace

struct TNTFSVolume::TEnumContext {
  PEnumOptions options;
  std::optional<TNameMask> mask;  // nothing for "*" and "*.*"
  bool filesOnly = false;         // "*.*"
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
  TEnumContext context{options, std::nullopt, mask == u"*.*"};
  if (mask != u"*" && mask != u"*.*") {
    context.mask = TNameMask::Compile(mask);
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

void TNTFSVolume::EnumerateLevel(TEnumContext& context, TNTFS_MFT_Record* parent, bool allRecords,
                                 _EnumResult& result) {
  const std::int64_t total = allRecords ? MFTRecordCount() : parent->ChildCount();
  if (parent != nullptr) parent->SetVisiting(true);
  for (std::int64_t i = 0; i < total && result.errorcode != kErrorCancelled; ++i) {
    DoSlowDown();
    TNTFS_MFT_Record* record = allRecords ? GetRecord(i) : parent->GetChild(static_cast<int>(i));
    if (record == nullptr || record->refnr() < kFirstUserRecord) continue;
    EnumerateCandidate(context, parent, record, i + 1, total, result);
  }
  if (parent != nullptr) parent->SetVisiting(false);
}

bool TNTFSVolume::EnumerateCandidate(TEnumContext& context, TNTFS_MFT_Record* parent, TNTFS_MFT_Record* record,
                                     std::int64_t current, std::int64_t total, _EnumResult& result) {
  const PEnumOptions o = context.options;
  const std::int64_t parentId = o->lParentFolderID;
  const bool wholeVolume = parentId == FSE_PARENT_WHOLE_VOLUME;
  const bool fromRoot = o->bRecurseFolders != 0 && parentId == kRootRecord;
  // Nested folders first; a record already on the way down (a cycle of parent links) is not entered again.
  if (o->bRecurseFolders != 0 && !fromRoot && !wholeVolume && record->ChildCount() > 0 && !record->Visiting()) {
    EnumerateLevel(context, record, false, result);
    if (result.errorcode == kErrorCancelled) return false;
  }
  const TEnumTypes types = o->eEnumType;
  if (!((Has(types, et_deleted) && record->Deleted()) || (Has(types, et_nondeleted) && !record->Deleted()))) {
    return true;
  }
  if (Has(types, et_musthavevalidfilename) && !record->HasFileName()) return true;
  if (Has(types, et_musthavevaliddata) && record->CountAttributes(kAttrData) == 0) return true;
  std::vector<TNTFS_FILENAME_ATTRIBUTE*> names;
  if (parentId >= 0 || wholeVolume) {
    for (TNTFS_ATTRIBUTE* a = record->FirstAttribute(); a != nullptr; a = a->Next()) {
      if (a->AttributeType() != kAttrFileName) continue;
      auto* name = static_cast<TNTFS_FILENAME_ATTRIBUTE*>(a);
      const bool accepted =
          context.filesOnly ? !record->isDirectory() : !context.mask || context.mask->Matches(name->Filename());
      const bool here = wholeVolume || fromRoot ||
                        (parent != nullptr && name->ParentRefNr() == parent->refnr() &&
                         (name->ParentSeqNr() == parent->SeqNr() || o->lParentFolderIDEx == -1));
      if (accepted && here) names.push_back(name);
    }
    if (names.empty() && !(wholeVolume && !record->HasFileName())) return true;
  } else if (record->HasFileName() || record->refnr() <= 15) {
    return true;
  }
  if (names.empty() && !record->isDirectory() && Has(types, et_musthavedataorfilename)) return true;
  const TNTFS_Information_Attribute* info = record->InformationAttribute();
  if (o->lDateFrom >= 0 &&
      (info == nullptr || !MatchesDate(info->CreateTime(), info->AlteredTime(), info->ReadTime(), o))) {
    return true;
  }
  if (o->eCheckFlags != 0) {
    if (o->eCheckFlags == FSE_SET_BIT(ff_directory)) {
      if (record->isDirectory() != Has(o->eFileFlags, ff_directory)) return true;
    } else if (info == nullptr || !MatchesFlags(record->isDirectory(), info->FileFlags(), o)) {
      return true;
    }
  }
  std::vector<TNTFS_ATTRIBUTE*> streams;
  const bool folder = record->isDirectory();
  // A folder is reported as itself; named streams of folders (cloud-sync and reparse data) follow as
  // entries of their own.
  if (folder) streams.push_back(nullptr);
  if (!folder || o->enumalternatedatastreams != 0) {
    for (TNTFS_ATTRIBUTE* a = record->FirstAttribute(); a != nullptr; a = a->Next()) {
      if (a->AttributeType() != kAttrData || (!a->AttributeName().empty() && o->enumalternatedatastreams == 0)) {
        continue;
      }
      if (MatchesSize(a->DataLen(), o) && a->Quality() >= o->wMinQuality && !(folder && a->AttributeName().empty())) {
        streams.push_back(a);
      }
    }
    if (!folder && streams.empty() && !(o->wMinQuality == 0 && o->lSizeFrom <= 0)) return true;
  }
  if (names.empty()) names.push_back(nullptr);
  if (streams.empty()) streams.push_back(nullptr);
  for (TNTFS_FILENAME_ATTRIBUTE* name : names) {
    for (TNTFS_ATTRIBUTE* stream : streams) {
      const bool asFolder = folder && stream == nullptr;
      if (record->Deleted()) {
        ++(asFolder ? result.ideletedfolders : result.ideletedfiles);
      } else {
        ++(asFolder ? result.itotalfolders : result.itotalfiles);
      }
      PItemData item = ItemDataFor(record, name, stream);
      if (item != nullptr && DoEnumerate(item, current, total)) {
        result.errorcode = kErrorCancelled;
        return false;
      }
    }
  }
  return true;
}

PItemData TNTFSVolume::ItemDataFor(TNTFS_MFT_Record* record, TNTFS_FILENAME_ATTRIBUTE* name, TNTFS_ATTRIBUTE* stream) {
  if (PItemData cached = FindItemData(record, name, stream)) return cached;
  PItemData item = NewItemData();
  if (item == nullptr) return nullptr;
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
      item->Reserved3 = stream->CommonStream();
      item->wQuality = stream->Quality();
    }
  } else if (record->isDirectory()) {
    item->lFolderBaseSize = record->FolderBasesize();
    item->lFolderTotalSize = record->Totalfolderize();
  }
  if (name != nullptr) {
    item->strFileName = FArena.CopyString(name->Filename());
    item->strFolder = const_cast<char16_t*>(ParentFolderPathOf(name));
    item->strFullPath = const_cast<char16_t*>(FullPathOf(name));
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
          FArena.CopyString(record->isDirectory() ? u"Unknown Folder (" + id + u") " : u"Unknown File (" + id + u")"));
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
