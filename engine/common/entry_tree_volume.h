// What the readers of the FAT family serve alike from their tree of live and deleted entries: the
// filtered listing as boundary records, the folder queries, the lookup by path and the save of an
// entry or a folder below a destination. A reader derives from EntryTreeVolume<Entry> and says through
// EntryTraits<Entry> how its entries name what differs between them.
//
// The listing: parent -1 lists what has no place in the tree (the deep scan's finds, lost directory
// clusters), -2 every deleted entry of the volume, both places; any other parent is a folder identity.
// The save: a dry run sizes it first so that progress can be shown against the whole; every name from
// the volume goes through the save target's safe names; a file that cannot be written is reported and
// the save goes on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_volume.h"
#include "common/save_target.h"
#include "fsengine/name_mask.h"
#include "fsengine/wide_string.h"

namespace fse {

// Specialised by each reader for its entry type: Name, Path, IsDeleted, IsDirectory, Parent,
// HasDeletedChildren, ModifiedTime, AccessTime, Attributes, FolderTotalSize, ListedQuality (what the
// listing shows) and Saved (the entry as the save of its file reports it, with its times in UTC).
template <class Entry>
struct EntryTraits;

template <class Entry>
class EntryTreeVolume : public TCommonVolume {
  using Traits = EntryTraits<Entry>;

 public:
  bool isFolderEmpty(PItemData entry) override {
    const Entry* found = ResolveRecord(entry);
    return found == nullptr || !found->HasFiles();
  }
  bool HasDeletedChilds(PItemData entry) override {
    const Entry* found = ResolveRecord(entry);
    return found != nullptr && Traits::HasDeletedChildren(*found);
  }
  int SubFolderCount(PItemData entry) override;
  bool EntryIsIndirectChildOf(PItemData entry, std::int64_t parentId, std::int64_t parentIdEx) override;
  _EnumResult StartEnumeration(PEnumOptions options) override;
  std::int64_t RecycleEntry(PItemData entry, const std::u16string& DestinationFolder,
                            bool RestoreExistingFiles) override;
  // Full path ("E:\docs\a.txt") compared as the reader's names compare; a folder may be named with or
  // without a trailing "\".
  bool PathToID(const std::u16string& path, std::int64_t& id, std::int64_t& idx) override;

  [[nodiscard]] virtual Entry* RootDir() const = 0;
  // What has no place in the tree: the folder of unknown files and folders, identity (-1, 0) like its
  // boundary record.
  [[nodiscard]] virtual Entry* UnknownDir() const = 0;
  // The entry of an identity (the sector and byte offset of its record; the root is offset -1).
  [[nodiscard]] virtual Entry* FindEntry(std::int64_t sector, std::int32_t offset) const = 0;

 protected:
  [[nodiscard]] virtual bool SameName(std::u16string_view a, std::u16string_view b) const = 0;
  [[nodiscard]] Entry* ResolveRecord(PItemData entry) const {
    return entry == nullptr ? nullptr : FindEntry(entry->lEntryID, static_cast<std::int32_t>(entry->lEntryIDEx));
  }
  void NoteSaveStop(bool stop) {
    if (stop) saveStopped_ = true;
  }

  bool saveStopped_ = false;

 private:
  struct EnumContext {
    PEnumOptions options;
    const NameMask* mask;
    bool cancelled = false;
  };

  void EnumerateChildren(const Entry& dir, EnumContext& context, _EnumResult& result);
  [[nodiscard]] bool Matches(const Entry& entry, const EnumContext& context) const;
  void FillRecord(Entry& entry);
  std::int64_t SaveEntryTree(Entry& entry, SaveFolder& folder, bool SizeOnly, bool RestoreExistingFiles);
  std::int64_t SaveFile(Entry& entry, SaveFolder& folder);
  bool CopyStream(Entry& entry, OutputFile& file, std::int64_t& copied);
};

template <class Entry>
int EntryTreeVolume<Entry>::SubFolderCount(PItemData entry) {
  const Entry* found = ResolveRecord(entry);
  if (found == nullptr) return 0;
  return static_cast<int>(std::count_if(found->Children().begin(), found->Children().end(),
                                        [](const auto& child) { return Traits::IsDirectory(*child); }));
}

template <class Entry>
bool EntryTreeVolume<Entry>::EntryIsIndirectChildOf(PItemData entry, std::int64_t parentId, std::int64_t parentIdEx) {
  const Entry* found = ResolveRecord(entry);
  const Entry* parent = FindEntry(parentId, static_cast<std::int32_t>(parentIdEx));
  return found != nullptr && parent != nullptr && Traits::Parent(*found) == parent;
}

template <class Entry>
bool EntryTreeVolume<Entry>::PathToID(const std::u16string& path, std::int64_t& id, std::int64_t& idx) {
  id = -1;
  idx = -1;
  if (path.empty()) return false;
  const bool folderOnly = path.size() > 3 && path.back() == u'\\';
  const std::u16string_view wanted = folderOnly ? std::u16string_view(path).substr(0, path.size() - 1) : path;
  std::vector<const Entry*> pending{UnknownDir(), RootDir()};
  while (!pending.empty()) {
    const Entry* entry = pending.back();
    pending.pop_back();
    if ((!folderOnly || Traits::IsDirectory(*entry)) && SameName(Traits::Path(*entry), wanted)) {
      id = entry->EntrySector();
      idx = entry->EntryOffset();
      return true;
    }
    for (auto child = entry->Children().rbegin(); child != entry->Children().rend(); ++child) {
      pending.push_back(child->get());
    }
  }
  return false;
}

template <class Entry>
_EnumResult EntryTreeVolume<Entry>::StartEnumeration(PEnumOptions options) {
  _EnumResult result{};
  if (options == nullptr) {
    result.errorcode = kErrorParentNotFound;
    return result;
  }
  const bool wholeVolume = options->lParentFolderID == FSE_PARENT_WHOLE_VOLUME;
  if (wholeVolume) {
    options->eEnumType = FSE_SET_BIT(et_deleted);
    options->bRecurseFolders = 1;
  }
  const Entry* start = nullptr;
  if (wholeVolume) {
    start = RootDir();
  } else if (options->lParentFolderID == FSE_PARENT_UNKNOWN_FILES) {
    start = UnknownDir();
  } else {
    start = FindEntry(options->lParentFolderID, static_cast<std::int32_t>(options->lParentFolderIDEx));
  }
  if (start == nullptr) {
    result.errorcode = kErrorParentNotFound;
    return result;
  }
  const std::u16string maskText = options->strWildMask != nullptr ? options->strWildMask : u"";
  const std::optional<NameMask> mask = NameMask::Compile(maskText.empty() ? u"*" : maskText);
  if (!mask) {
    result.errorcode = kErrorInvalidMask;
    return result;
  }
  EnumContext context{options, maskText.empty() || maskText == u"*" ? nullptr : &*mask};
  EnumerateChildren(*start, context, result);
  if (wholeVolume && !context.cancelled) EnumerateChildren(*UnknownDir(), context, result);
  result.errorcode = context.cancelled ? kErrorCancelled : kErrorNone;
  return result;
}

template <class Entry>
void EntryTreeVolume<Entry>::EnumerateChildren(const Entry& dir, EnumContext& context, _EnumResult& result) {
  const PEnumOptions options = context.options;
  const auto& children = dir.Children();
  const auto count = static_cast<std::int64_t>(children.size());
  for (std::int64_t i = 0; i < count && !context.cancelled; ++i) {
    Entry& child = *children[static_cast<std::size_t>(i)];
    if (options->bRecurseFolders != 0) {
      _EnumResult sub{};
      EnumerateChildren(child, context, sub);
      result.itotalfiles += sub.itotalfiles;
      result.itotalfolders += sub.itotalfolders;
      result.ideletedfiles += sub.ideletedfiles;
      result.ideletedfolders += sub.ideletedfolders;
      if (context.cancelled) return;
    }
    if (!Matches(child, context)) continue;
    if (Traits::IsDirectory(child)) {
      ++(Traits::IsDeleted(child) ? result.ideletedfolders : result.itotalfolders);
    } else {
      ++(Traits::IsDeleted(child) ? result.ideletedfiles : result.itotalfiles);
    }
    FillRecord(child);
    if (DoEnumerate(child.Data(), i, count)) context.cancelled = true;
  }
}

template <class Entry>
bool EntryTreeVolume<Entry>::Matches(const Entry& entry, const EnumContext& context) const {
  const PEnumOptions o = context.options;
  const bool wanted = Traits::IsDeleted(entry) ? (o->eEnumType & FSE_SET_BIT(et_deleted)) != 0
                                               : (o->eEnumType & FSE_SET_BIT(et_nondeleted)) != 0;
  if (!wanted) return false;
  if (context.mask != nullptr && !context.mask->Matches(Traits::Name(entry))) return false;
  if (o->lDateFrom >= 0 &&
      !MatchesDate(entry.CreateTime(), Traits::ModifiedTime(entry), Traits::AccessTime(entry), o)) {
    return false;
  }
  if (o->eCheckFlags != 0 && !MatchesFlags(Traits::IsDirectory(entry), Traits::Attributes(entry), o)) return false;
  if (!MatchesSize(entry.FileSize(), o)) return false;
  // The minimum quality applies to what has data: files, as in the NTFS listing.
  return o->wMinQuality <= 0 || Traits::IsDirectory(entry) || entry.Quality() >= o->wMinQuality;
}

template <class Entry>
void EntryTreeVolume<Entry>::FillRecord(Entry& entry) {
  const PItemData d = entry.EnsureData();
  if (FUndeleteSupport) d->Reserved3 = entry.CommonStream();
  d->strFileName = const_cast<char16*>(Traits::Name(entry).c_str());
  d->strFolder = const_cast<char16*>(entry.Folder().c_str());
  d->strFullPath = const_cast<char16*>(Traits::Path(entry).c_str());
  d->bisDeleted = Traits::IsDeleted(entry) ? 1 : 0;
  d->bisDirectory = Traits::IsDirectory(entry) ? 1 : 0;
  d->lEntryID = entry.EntrySector();
  d->lEntryIDEx = entry.EntryOffset();
  const Entry* parent = Traits::Parent(entry);
  d->lParentFolderID = parent != nullptr ? parent->EntrySector() : -1;
  d->lParentFolderIDEx = parent != nullptr ? parent->EntryOffset() : -1;
  d->lCreateTime = entry.CreateTime();
  d->lModifiedTime = Traits::ModifiedTime(entry);
  d->lLastReadTime = Traits::AccessTime(entry);
  d->dwFileFlags = Traits::Attributes(entry);
  d->strDataStreamName = nullptr;
  d->wQuality = Traits::ListedQuality(entry);
  d->lStreamDataSize = entry.FileSize();
  d->lFolderBaseSize = entry.FolderBaseSize();
  d->lFolderTotalSize = Traits::FolderTotalSize(entry);
}

template <class Entry>
std::int64_t EntryTreeVolume<Entry>::RecycleEntry(PItemData entry, const std::u16string& DestinationFolder,
                                                  bool RestoreExistingFiles) {
  Entry* found = ResolveRecord(entry);
  if (found == nullptr) return 0;
  FCurrentData = Traits::Path(*found);
  saveStopped_ = false;
  int code = kErrorNone;
  std::string text;
  const std::unique_ptr<SaveFolder> folder = SaveFolder::Open(ToUtf8(DestinationFolder), code, text);
  BeginRecycling(folder ? SaveEntryTree(*found, *folder, true, RestoreExistingFiles) : 0);
  if (!folder) {
    ReportSaveFailure(Traits::Path(*found), code, text);
    EndRecycling();
    return 0;
  }
  const std::int64_t written = SaveEntryTree(*found, *folder, false, RestoreExistingFiles);
  if (saveStopped_ && saveErrorCode_ == kErrorNone) saveErrorCode_ = kErrorCancelled;
  EndRecycling();
  return written;
}

template <class Entry>
std::int64_t EntryTreeVolume<Entry>::SaveEntryTree(Entry& entry, SaveFolder& folder, bool SizeOnly,
                                                   bool RestoreExistingFiles) {
  if (!Traits::IsDirectory(entry)) {
    if (SizeOnly) return entry.FileSize();
    return SaveFile(entry, folder);
  }
  std::unique_ptr<SaveFolder> created;
  SaveFolder* target = &folder;
  // The root has no name of its own: its contents go straight into the destination.
  if (!SizeOnly && &entry != RootDir()) {
    int code = kErrorNone;
    std::string text;
    created = folder.Subfolder(Traits::Name(entry), code, text);
    if (!created) {
      NoteSaveStop(ReportSaveFailure(Traits::Path(entry), code, text));
      return 0;
    }
    target = created.get();
  }
  std::int64_t total = 0;
  for (const auto& child : entry.Children()) {
    if (saveStopped_) break;
    if (RestoreExistingFiles || Traits::IsDeleted(*child) || Traits::HasDeletedChildren(*child)) {
      total += SaveEntryTree(*child, *target, SizeOnly, RestoreExistingFiles);
    }
  }
  return total;
}

template <class Entry>
std::int64_t EntryTreeVolume<Entry>::SaveFile(Entry& entry, SaveFolder& folder) {
  FCurrentData = Traits::Path(entry);
  int code = kErrorNone;
  std::string text;
  const std::unique_ptr<OutputFile> file = folder.CreateFile(Traits::Name(entry), code, text);
  if (!file) {
    NoteSaveStop(ReportSaveFailure(Traits::Path(entry), code, text));
    return 0;
  }
  std::int64_t copied = 0;
  if (!CopyStream(entry, *file, copied) && file->ErrorCode() == kErrorNone) {
    code = saveStopped_ ? kErrorCancelled : kErrorReadData;
    text = saveStopped_ ? "the save was stopped after " + std::to_string(copied) + " of " +
                              std::to_string(entry.FileSize()) + " bytes"
                        : "only " + std::to_string(copied) + " of " + std::to_string(entry.FileSize()) +
                              " bytes could be read from the volume";
  }
  std::int64_t kept = 0;
  NoteSaveStop(FinishSavedFile(*file, Traits::Saved(entry), code, text, kept));
  return kept;
}

template <class Entry>
bool EntryTreeVolume<Entry>::CopyStream(Entry& entry, OutputFile& file, std::int64_t& copied) {
  constexpr std::int64_t kCopyPieceBytes = 1 << 20;
  ReadStream& stream = *entry.GetReadStream();
  stream.Seek(0, SeekOrigin::Begin);
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min(entry.FileSize(), kCopyPieceBytes)));
  while (copied < entry.FileSize() && !saveStopped_) {
    const std::int64_t wanted = std::min(entry.FileSize() - copied, kCopyPieceBytes);
    const std::int64_t got = stream.Read(piece.data(), wanted);
    if (got > 0 && !file.Write(std::span<const std::uint8_t>(piece.data(), static_cast<std::size_t>(got)))) {
      return false;
    }
    copied += std::max<std::int64_t>(got, 0);
    if (got < wanted) return false;
  }
  return copied == entry.FileSize();
}

}  // namespace fse
