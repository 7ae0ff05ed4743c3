#include "fat/fat_dir_entry.h"

#include <algorithm>

#include "fat/fat_data_stream.h"

namespace fse {

TFatDirEntry::TFatDirEntry(TFATVolume* volume) : FVolume(volume) {
  FCommonStream.SetFatEntry(this);
}

TFatDirEntry::~TFatDirEntry() {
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
  FHasFiles = false;
  FHasDeletedChilds = false;
  FFolderBaseSize = 0;
  folderTotalSize_ = 0;
  for (const auto& child : children_) {
    child->ComputeFolderFigures();
    FHasFiles = FHasFiles || !child->FisDirectory || child->FHasFiles;
    FHasDeletedChilds = FHasDeletedChilds || child->FisDeleted || child->FHasDeletedChilds;
    if (child->FisDeleted) continue;
    if (child->FisDirectory) {
      folderTotalSize_ += child->folderTotalSize_;
    } else {
      FFolderBaseSize += child->FFilesize;
      folderTotalSize_ += child->FFilesize;
    }
  }
}

}  // namespace fse
