// The drive through the scanned volume: folders are walked from the root entry with EnumSubItems and
// files read through their entries' read streams. Only existing entries count, as on a mounted drive.
#include <map>
#include <utility>
#include <vector>

#include "fsengine/filesystemDllLoader.h"
#include "recycle_sources.h"
#include "zrrecycler.h"

namespace {

// ORed into dwFileFlags by Attributes, so folders always carry the directory bit.
constexpr std::uint32_t kAttrDirectory = 0x10;

QString NameOf(const _ItemData& item) {
  // A null name gives an empty string, which matches no path component and loses to any real name
  // in OnePerEntry.
  if (item.strFileName == nullptr) return {};
  return QString::fromUtf16(item.strFileName);
}

// Appends each reported entry to the vector passed as userData and returns 0 every time; the two
// 64-bit arguments are not used.
FseBool FSE_CALL CollectEntry(PItemData item, std::int64_t, std::int64_t, void* userData) {
  if (item != nullptr) static_cast<std::vector<PItemData>*>(userData)->push_back(item);
  return 0;
}

// A volume may report one entry under several names (an NTFS short name beside the long one); the
// long name is the one Windows shows, so it wins.
std::vector<PItemData> OnePerEntry(const std::vector<PItemData>& items) {
  std::vector<PItemData> kept;
  // Maps an entry's ID pair to its slot in kept, so a later name of the same entry replaces it in
  // place and kept keeps first-seen order.
  std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> where;
  for (PItemData item : items) {
    const auto key = std::make_pair(+item->lEntryID, +item->lEntryIDEx);
    const auto [it, added] = where.emplace(key, kept.size());
    if (added) {
      kept.push_back(item);
    } else if (NameOf(*item).size() > NameOf(*kept[it->second]).size()) {
      kept[it->second] = item;
    }
  }
  return kept;
}

class VolumeRecycleSource final : public RecycleSource {
 public:
  VolumeRecycleSource(const fse::FileSystemLibrary& library, VolumeID volume, QChar drive)
      : library_(library), volume_(volume), drive_(drive) {
    PItemData unknown = nullptr;
    // Only the root record is kept; if it stays null, every Resolve returns nullptr and every path
    // reads as absent.
    library_.GetBaseEntries(volume_, &root_, &unknown);
  }

  bool FolderExists(const QString& path) override {
    const PItemData item = Resolve(path);
    return item != nullptr && item->bisDirectory != 0;
  }

  bool FileExists(const QString& path) override {
    const PItemData item = Resolve(path);
    return item != nullptr && item->bisDirectory == 0;
  }

  QStringList List(const QString& folder, const QString& mask) override {
    const PItemData item = Resolve(folder);
    if (item == nullptr || item->bisDirectory == 0) return {};
    QStringList names;
    for (PItemData child : Children(item)) names.append(NameOf(*child));
    return recycle::FilterByMask(names, mask);
  }

  std::unique_ptr<QIODevice> Open(const QString& path) override {
    const PItemData item = Resolve(path);
    // A record without a stream object in Reserved3 has nothing to read from, so it cannot be
    // opened.
    if (item == nullptr || item->bisDirectory != 0 || item->Reserved3 == nullptr) return nullptr;
    fse::ReadStream* stream = static_cast<fse::TCommonStream*>(item->Reserved3)->GetStream();
    if (stream == nullptr) return nullptr;
    // The device reads at its own position, so several opened devices over one stream do not
    // disturb each other.
    return std::make_unique<recycle::ReadStreamDevice>(stream);
  }

  std::optional<std::uint32_t> Attributes(const QString& path) override {
    const PItemData item = Resolve(path);
    if (item == nullptr) return std::nullopt;
    // The record's own flags are returned with the directory bit forced on for folders.
    return item->dwFileFlags | (item->bisDirectory != 0 ? kAttrDirectory : 0);
  }

  std::optional<std::int64_t> FileSize(const QString& path) override {
    const PItemData item = Resolve(path);
    if (item == nullptr || item->bisDirectory != 0) return std::nullopt;
    return +item->lStreamDataSize;
  }

 private:
  PItemData Resolve(const QString& path) {
    const auto parts = recycle::SplitDrivePath(path, drive_);
    // SplitDrivePath rejects other drives and "." or ".." parts; "E:\" gives no parts, so the root
    // itself is returned.
    if (!parts || root_ == nullptr) return nullptr;
    PItemData current = root_;
    for (const QString& part : *parts) {
      // A path that goes on below a file names nothing; the root is exempt, so its own directory
      // flag is never checked.
      if (current->bisDirectory == 0 && current != root_) return nullptr;
      current = FindChild(current, part);
      if (current == nullptr) return nullptr;
    }
    return current;
  }

  PItemData FindChild(PItemData folder, const QString& name) {
    for (PItemData child : Children(folder)) {
      // The first child whose name matches case-insensitively wins, after OnePerEntry has left one
      // name per entry.
      if (NameOf(*child).compare(name, Qt::CaseInsensitive) == 0) return child;
    }
    return nullptr;
  }

  // The existing entries directly inside a folder, asked once per folder.
  const std::vector<PItemData>& Children(PItemData folder) {
    // Keyed by the folder's ID pair and kept for the source's lifetime, so later changes on the
    // volume are not seen.
    const auto key = std::make_pair(+folder->lEntryID, +folder->lEntryIDEx);
    const auto cached = children_.find(key);
    if (cached != children_.end()) return cached->second;
    _EnumOptions options = DefaultEnumOptions();
    // Only non-deleted entries are asked for, so bin items already emptied are not listed.
    options.eEnumType = FSE_SET_BIT(et_nondeleted);
    options.lParentFolderID = folder->lEntryID;
    options.lParentFolderIDEx = folder->lEntryIDEx;
    std::vector<PItemData> found;
    _EnumResult result{};
    // Neither the call's return nor result is checked; whatever was collected, even nothing, is
    // cached.
    library_.EnumSubItems(&result, volume_, &options, &CollectEntry, &found);
    return children_.emplace(key, OnePerEntry(found)).first->second;
  }

  const fse::FileSystemLibrary& library_;
  VolumeID volume_;
  QChar drive_;
  PItemData root_ = nullptr;
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<PItemData>> children_;
};

}  // namespace

std::unique_ptr<RecycleSource> MakeVolumeRecycleSource(const fse::FileSystemLibrary& library, VolumeID volume,
                                                       QChar drive) {
  return std::make_unique<VolumeRecycleSource>(library, volume, drive);
}

std::unique_ptr<RecycleSource> MakeRecycleSource(const fse::FileSystemLibrary& library, VolumeID volume, QChar drive) {
  _DriveDescription description{};
  // A non-zero result is taken as a description; an empty mount point still falls back to the
  // volume.
  if (library.DescribeDrive(drive.unicode(), &description) != 0) {
    const std::u16string mountPoint = DRIVE_DESCRIPTION_TEXT(description, mountPoint);
    if (!mountPoint.empty()) return MakeMountedRecycleSource(drive, QString::fromStdU16String(mountPoint));
  }
  return MakeVolumeRecycleSource(library, volume, drive);
}
