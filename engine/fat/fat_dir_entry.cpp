/*
 * Keeps one node of the entry tree. Children are owned through unique_ptr, and Append and Detach
 * set and clear their parent pointer. The data stream and the boundary record are made on first
 * use. TakePathFrom and ComputeFolderFigures each recurse through the whole subtree below the
 * node.
 */
#include "fat/fat_dir_entry.h"

#include <algorithm>

#include "fat/fat_data_stream.h"

namespace fse {

TFatDirEntry::TFatDirEntry(TFATVolume* volume) : FVolume(volume) {
  FCommonStream.SetFatEntry(this);
}

TFatDirEntry::~TFatDirEntry() {
  // The boundary record dies with the entry, so a pointer got from EnsureData or Data must not
  // outlive it.
  FreeItemData(FData);
}

TFATDataStream* TFatDirEntry::Stream() {
  if (!FStream) FStream = std::make_unique<TFATDataStream>(this);
  return FStream.get();
}

ReadStream* TFatDirEntry::GetReadStream() {
  return Stream();
}

PItemData TFatDirEntry::EnsureData() {
  if (FData == nullptr) FData = NewItemData();
  return FData;
}

TFatDirEntry* TFatDirEntry::Append(std::unique_ptr<TFatDirEntry> child) {
  child->FParentDirEntry = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

std::unique_ptr<TFatDirEntry> TFatDirEntry::Detach(const TFatDirEntry* child) {
  const auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<TFatDirEntry> detached = std::move(*it);
  children_.erase(it);
  detached->FParentDirEntry = nullptr;
  return detached;
}

void TFatDirEntry::TakePathFrom(const TFatDirEntry& parent) {
  FFolder = parent.FFullPath;
  FFullPath = FFolder;
  if (FFullPath.empty() || FFullPath.back() != u'\\') FFullPath += u'\\';
  FFullPath += FLongFilename;
  for (const auto& child : children_) child->TakePathFrom(*this);
}

void TFatDirEntry::ComputeFolderFigures() {
  hasFiles_ = false;
  hasDeletedChilds_ = false;
  folderBaseSize_ = 0;
  folderTotalSize_ = 0;
  for (const auto& child : children_) {
    child->ComputeFolderFigures();
    hasFiles_ = hasFiles_ || !child->FisDirectory || child->hasFiles_;
    hasDeletedChilds_ = hasDeletedChilds_ || child->FisDeleted || child->hasDeletedChilds_;
    // Deleted children still set hasFiles_ and hasDeletedChilds_ above, but add nothing to either
    // size.
    if (child->FisDeleted) continue;
    if (child->FisDirectory) {
      folderTotalSize_ += child->folderTotalSize_;
    } else {
      folderBaseSize_ += child->FFilesize;
      folderTotalSize_ += child->FFilesize;
    }
  }
}

}  // namespace fse
