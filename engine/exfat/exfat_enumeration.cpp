// Filtered listing of the entry tree as boundary records. Parent -1 lists what has no place in the tree
// (the deep scan's finds), -2 every deleted entry of the volume, both places; any other parent is a
// folder identity.
#include <optional>

#include "exfat/exfat_volume.h"

namespace fse {
namespace {

// Sums only the four counters; a sub-result's errorcode is ignored.
void AddCounts(_EnumResult& into, const _EnumResult& from) {
  into.itotalfiles += from.itotalfiles;
  into.itotalfolders += from.itotalfolders;
  into.ideletedfiles += from.ideletedfiles;
  into.ideletedfolders += from.ideletedfolders;
}

void Count(_EnumResult& result, const ExfatEntry& entry) {
  if (entry.IsDirectory()) {
    ++(entry.IsDeleted() ? result.ideletedfolders : result.itotalfolders);
  } else {
    ++(entry.IsDeleted() ? result.ideletedfiles : result.itotalfiles);
  }
}

}  // namespace

_EnumResult ExfatVolume::StartEnumeration(PEnumOptions options) {
  _EnumResult result{};
  if (options == nullptr) {
    result.errorcode = kErrorParentNotFound;
    return result;
  }
  // A whole-volume listing overwrites the caller's options: deleted entries only, always
  // recursive.
  if (options->lParentFolderID == FSE_PARENT_WHOLE_VOLUME) {
    options->eEnumType = FSE_SET_BIT(et_deleted);
    options->bRecurseFolders = 1;
  }
  const bool wholeVolume = options->lParentFolderID == FSE_PARENT_WHOLE_VOLUME;
  const ExfatEntry* start = nullptr;
  if (wholeVolume) {
    start = root_.get();
  } else if (options->lParentFolderID == FSE_PARENT_UNKNOWN_FILES) {
    start = unknownDir_.get();
  } else {
    // Any other parent is looked up by its identity, the sector and byte offset of its File entry.
    start = FindEntry(options->lParentFolderID, static_cast<std::int32_t>(options->lParentFolderIDEx));
  }
  if (start == nullptr) {
    result.errorcode = kErrorParentNotFound;
    return result;
  }
  const std::u16string maskText = options->strWildMask != nullptr ? options->strWildMask : u"";
  // Even an empty mask is compiled as a star, so an invalid pattern is refused before any walking.
  const std::optional<NameMask> mask = NameMask::Compile(maskText.empty() ? u"*" : maskText);
  if (!mask) {
    result.errorcode = kErrorInvalidMask;
    return result;
  }
  // A null mask tells Matches to skip the name test, so an empty mask and a plain star cost no
  // compares.
  EnumContext context{options, maskText.empty() || maskText == u"*" ? nullptr : &*mask};
  EnumerateChildren(*start, context, result);
  // The whole-volume listing also walks the unknown folder, so deep-scan finds are included; a
  // cancel in the first walk skips it.
  if (wholeVolume && !context.cancelled) EnumerateChildren(*unknownDir_, context, result);
  result.errorcode = context.cancelled ? kErrorCancelled : kErrorNone;
  return result;
}

void ExfatVolume::EnumerateChildren(const ExfatEntry& dir, EnumContext& context, _EnumResult& result) {
  const PEnumOptions options = context.options;
  const auto& children = dir.Children();
  const auto count = static_cast<std::int64_t>(children.size());
  for (std::int64_t i = 0; i < count && !context.cancelled; ++i) {
    ExfatEntry& child = *children[static_cast<std::size_t>(i)];
    // Recursion comes before the child is matched, so a folder's contents are reported before the
    // folder. Each level counts into its own result and then adds it to the caller's.
    if (options->bRecurseFolders != 0) {
      _EnumResult sub{};
      EnumerateChildren(child, context, sub);
      AddCounts(result, sub);
      // Stops at once so that no further sibling is reported after the callback asked to stop.
      if (context.cancelled) return;
    }
    if (!Matches(child, context)) continue;
    Count(result, child);
    FillRecord(child);
    // DoEnumerate gets the child's index among its siblings and the sibling count. A true return
    // sets the shared flag, which ends the loops of every enclosing level too.
    if (DoEnumerate(child.Data(), i, count)) context.cancelled = true;
  }
}

bool ExfatVolume::Matches(const ExfatEntry& entry, const EnumContext& context) const {
  const PEnumOptions o = context.options;
  const bool wanted = entry.IsDeleted() ? (o->eEnumType & FSE_SET_BIT(et_deleted)) != 0
                                        : (o->eEnumType & FSE_SET_BIT(et_nondeleted)) != 0;
  if (!wanted) return false;
  if (context.mask != nullptr && !context.mask->Matches(entry.Name())) return false;
  if (o->lDateFrom >= 0 && !MatchesDate(entry.CreateTime(), entry.ModifiedTime(), entry.AccessTime(), o)) return false;
  if (o->eCheckFlags != 0 && !MatchesFlags(entry.IsDirectory(), entry.Attributes(), o)) return false;
  if (!MatchesSize(entry.FileSize(), o)) return false;
  // Folders always pass the quality test, and a minimum of 0 or less turns it off. With a minimum
  // of 50, a file rated 40 is dropped and one rated 50 is kept.
  return o->wMinQuality <= 0 || entry.IsDirectory() || entry.Quality() >= o->wMinQuality;
}

void ExfatVolume::FillRecord(ExfatEntry& entry) {
  const PItemData d = entry.EnsureData();
  // The common stream is handed out only when undelete support is on.
  if (FUndeleteSupport) d->Reserved3 = entry.CommonStream();
  // The record points into the entry's own strings, so these pointers follow the entry's name and
  // path storage.
  d->strFileName = const_cast<char16*>(entry.Name().c_str());
  d->strFolder = const_cast<char16*>(entry.Folder().c_str());
  d->strFullPath = const_cast<char16*>(entry.FullPath().c_str());
  d->bisDeleted = entry.IsDeleted() ? 1 : 0;
  d->bisDirectory = entry.IsDirectory() ? 1 : 0;
  d->lEntryID = entry.EntrySector();
  d->lEntryIDEx = entry.EntryOffset();
  const ExfatEntry* parent = entry.Parent();
  // An entry without a parent link, such as the root or the unknown folder, reports -1 in both
  // parent fields.
  d->lParentFolderID = parent != nullptr ? parent->EntrySector() : -1;
  d->lParentFolderIDEx = parent != nullptr ? parent->EntryOffset() : -1;
  d->lCreateTime = entry.CreateTime();
  d->lModifiedTime = entry.ModifiedTime();
  d->lLastReadTime = entry.AccessTime();
  d->dwFileFlags = entry.Attributes();
  d->strDataStreamName = nullptr;
  // Folders are reported at 100 whatever was stored. FileSize below gives them 0.
  d->wQuality = entry.IsDirectory() ? 100 : entry.Quality();
  d->lStreamDataSize = entry.FileSize();
  d->lFolderBaseSize = entry.FolderBaseSize();
  d->lFolderTotalSize = entry.FolderTotalSize();
}

}  // namespace fse
