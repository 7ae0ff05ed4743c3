// Filtered listing of the entry tree as boundary records. Parent -1 lists what has no place in the tree
// (the deep scan's finds and lost directory clusters), -2 every deleted entry of the volume, both
// places; any other parent is a folder identity.
#include <optional>

#include "fat/fat_volume.h"

namespace fse {
namespace {

void AddCounts(_EnumResult& into, const _EnumResult& from) {
  into.itotalfiles += from.itotalfiles;
  into.itotalfolders += from.itotalfolders;
  into.ideletedfiles += from.ideletedfiles;
  into.ideletedfolders += from.ideletedfolders;
}

void Count(_EnumResult& result, const TFatDirEntry& entry) {
  if (entry.isDirectory()) {
    ++(entry.isDeleted() ? result.ideletedfolders : result.itotalfolders);
  } else {
    ++(entry.isDeleted() ? result.ideletedfiles : result.itotalfiles);
  }
}

}  // namespace

_EnumResult TFATVolume::StartEnumeration(PEnumOptions options) {
  _EnumResult result{};
  if (options == nullptr) {
    result.errorcode = kErrorParentNotFound;
    return result;
  }
  // The whole-volume listing overwrites the caller's options: it lists only deleted entries and
  // recurses through every folder, whatever was asked.
  if (options->lParentFolderID == FSE_PARENT_WHOLE_VOLUME) {
    options->eEnumType = FSE_SET_BIT(et_deleted);
    options->bRecurseFolders = 1;
  }
  const bool wholeVolume = options->lParentFolderID == FSE_PARENT_WHOLE_VOLUME;
  const TFatDirEntry* start = nullptr;
  if (wholeVolume) {
    start = FRootDir.get();
  } else if (options->lParentFolderID == FSE_PARENT_UNKNOWN_FILES) {
    start = unknownDir_.get();
  } else {
    start = FindEntry(options->lParentFolderID, static_cast<std::int32_t>(options->lParentFolderIDEx));
  }
  if (start == nullptr) {
    result.errorcode = kErrorParentNotFound;
    return result;
  }
  const std::u16string maskText = options->strWildMask != nullptr ? options->strWildMask : u"";
  // An empty mask is compiled as * so that a missing mask still passes the validity check.
  const std::optional<NameMask> mask = NameMask::Compile(maskText.empty() ? u"*" : maskText);
  if (!mask) {
    result.errorcode = kErrorInvalidMask;
    return result;
  }
  // A mask of * or an empty one is left null, so Matches skips the name test. The pointer refers
  // to the local mask and is valid only during this call.
  EnumContext context{options, maskText.empty() || maskText == u"*" ? nullptr : &*mask};
  EnumerateChildren(*start, context, result);
  // Entries that have no place in the tree are listed after the root's, and only when the root's
  // listing was not cancelled.
  if (wholeVolume && !context.cancelled) EnumerateChildren(*unknownDir_, context, result);
  result.errorcode = context.cancelled ? kErrorCancelled : kErrorNone;
  return result;
}

void TFATVolume::EnumerateChildren(const TFatDirEntry& dir, EnumContext& context, _EnumResult& result) {
  const PEnumOptions options = context.options;
  const auto& children = dir.Children();
  const auto count = static_cast<std::int64_t>(children.size());
  for (std::int64_t i = 0; i < count && !context.cancelled; ++i) {
    TFatDirEntry& child = *children[static_cast<std::size_t>(i)];
    // Each child's subtree is listed before the child itself, whether or not the child passes the
    // filters. So a folder that is filtered out still has its contents listed.
    if (options->bRecurseFolders != 0) {
      _EnumResult sub{};
      EnumerateChildren(child, context, sub);
      AddCounts(result, sub);
      if (context.cancelled) return;
    }
    if (!Matches(child, context)) continue;
    Count(result, child);
    FillRecord(child);
    // The callback gets the child's index among its siblings and the sibling count. A nonzero
    // return stops the whole walk, and the entry that stopped it is already counted.
    if (DoEnumerate(child.Data(), i, count)) context.cancelled = true;
  }
}

bool TFATVolume::Matches(const TFatDirEntry& entry, const EnumContext& context) const {
  const PEnumOptions o = context.options;
  const bool wanted = entry.isDeleted() ? (o->eEnumType & FSE_SET_BIT(et_deleted)) != 0
                                        : (o->eEnumType & FSE_SET_BIT(et_nondeleted)) != 0;
  if (!wanted) return false;
  if (context.mask != nullptr && !context.mask->Matches(entry.LongFileName())) return false;
  // The date test applies only when lDateFrom is zero or more.
  if (o->lDateFrom >= 0 && !MatchesDate(entry.CreateTime(), entry.AlteredTime(), entry.ReadTime(), o)) return false;
  if (o->eCheckFlags != 0 && !MatchesFlags(entry.isDirectory(), entry.FileFlags(), o)) return false;
  if (!MatchesSize(entry.FileSize(), o)) return false;
  // The minimum quality applies to what has data: files, as in the NTFS listing.
  return o->wMinQuality <= 0 || entry.isDirectory() || entry.Quality() >= o->wMinQuality;
}

void TFATVolume::FillRecord(TFatDirEntry& entry) {
  const PItemData d = entry.EnsureData();
  // Without undelete support, Reserved3 keeps whatever the record already held.
  if (FUndeleteSupport) d->Reserved3 = entry.CommonStream();
  // These point into the entry's own strings and stay valid only while the entry lives and its
  // names and paths are not reassigned.
  d->strFileName = const_cast<char16*>(entry.LongFileName().c_str());
  d->strFolder = const_cast<char16*>(entry.Folder().c_str());
  d->strFullPath = const_cast<char16*>(entry.Fullpath().c_str());
  d->bisDeleted = entry.isDeleted() ? 1 : 0;
  d->bisDirectory = entry.isDirectory() ? 1 : 0;
  d->lEntryID = entry.EntrySector();
  d->lEntryIDEx = entry.EntryOffset();
  const TFatDirEntry* parent = entry.ParentDirEntry();
  // An entry without a parent, such as the root, gets -1 for both parts of its parent identity.
  d->lParentFolderID = parent != nullptr ? parent->EntrySector() : -1;
  d->lParentFolderIDEx = parent != nullptr ? parent->EntryOffset() : -1;
  d->lCreateTime = entry.CreateTime();
  d->lModifiedTime = entry.AlteredTime();
  d->lLastReadTime = entry.ReadTime();
  d->dwFileFlags = entry.FileFlags();
  d->strDataStreamName = nullptr;
  d->wQuality = entry.Quality();
  d->lStreamDataSize = entry.FileSize();
  d->lFolderBaseSize = entry.FolderBaseSize();
  d->lFolderTotalSize = entry.FoldertotalSize();
}

// Directory-entry addresses as The Sleuth Kit numbers them: the root folder is 2, and every 32-byte
// record from the first sector behind the FATs on counts up from 3.
bool TFATVolume::DescribeEntry(PItemData entry, _EntryDetails& details) {
  const TFatDirEntry* found = ResolveRecord(entry);
  // The record must be the entry's own boundary record; a record resolving to an entry with a
  // different one is rejected.
  if (found == nullptr || found->Data() != entry) return false;
  constexpr std::int64_t kRootAddress = 2;
  constexpr std::int64_t kFirstRecordAddress = 3;
  const std::int64_t firstSector =
      std::int64_t{geometry_.reservedSectors} + std::int64_t{geometry_.numberOfFats} * geometry_.sectorsOfFat;
  if (found == FRootDir.get()) {
    details.address = kRootAddress;
  } else if (found->EntryOffset() >= 0 && found->EntrySector() >= firstSector) {
    // With 512-byte sectors there are 16 records per sector. A record two sectors past firstSector
    // at offset 64 gets 2*16 + 2 + 3 = 37. Entries failing both tests leave details.address
    // unchanged.
    details.address = (found->EntrySector() - firstSector) * (geometry_.bytesPerSector / kDirRecordSize) +
                      found->EntryOffset() / static_cast<std::int64_t>(kDirRecordSize) + kFirstRecordAddress;
  }
  details.size = found->isDirectory() ? DirectoryBytes(*found) : found->FileSize();
  return true;
}

// A folder's size as its clusters: the chain in the FAT for a live one, the first cluster for a deleted
// one (its chain was freed).
std::int64_t TFATVolume::DirectoryBytes(const TFatDirEntry& folder) const {
  // A folder starting before the first data sector is the fixed root area, sized by its sector
  // count rather than by clusters.
  if (folder.StartSector() < geometry_.firstDataSector) return geometry_.rootDirSectorCount * geometry_.bytesPerSector;
  std::int64_t cluster = geometry_.SectorToCluster(folder.StartSector());
  std::int64_t clusters = 0;
  // The clusterCount bound stops a looping chain. For example, 3 clusters of 4096 bytes give
  // 12288.
  while (geometry_.IsValidCluster(cluster) && clusters < geometry_.clusterCount) {
    ++clusters;
    // For a deleted folder, only its first cluster is counted.
    if (folder.isDeleted()) break;
    cluster = FMainFat.GetFatEntry(cluster);
  }
  return clusters * geometry_.bytesPerCluster;
}

}  // namespace fse
