/*
 * Keeps one node of the entry tree in shape. The constructor points the node's common stream back
 * at it. Append attaches children, TakePathFrom pushes paths down from parent to child, and
 * ComputeFolderFigures sums the subtree from the bottom up. The read stream and the boundary
 * record are made on first request, and the record is released with the entry.
 */
#include "exfat/exfat_entry.h"

#include "exfat/exfat_data_stream.h"

namespace fse {

ExfatEntry::ExfatEntry(ExfatVolume* volume) : volume_(volume) {
  commonStream_.SetFatEntry(this);
}

ExfatEntry::~ExfatEntry() {
  FreeItemData(data_);
}

ExfatDataStream* ExfatEntry::Stream() {
  // Made on first use and kept for the entry's lifetime, so repeated calls return the same stream.
  if (!stream_) stream_ = std::make_unique<ExfatDataStream>(this);
  return stream_.get();
}

ReadStream* ExfatEntry::GetReadStream() {
  return isDirectory_ ? nullptr : Stream();
}

PItemData ExfatEntry::EnsureData() {
  if (data_ == nullptr) data_ = NewItemData();
  return data_;
}

ExfatEntry* ExfatEntry::Append(std::unique_ptr<ExfatEntry> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

void ExfatEntry::TakePathFrom(const ExfatEntry& parent) {
  folder_ = parent.fullPath_;
  fullPath_ = folder_;
  // A separator is added only when the parent path lacks a trailing one, so a root path ending in
  // a backslash is not doubled.
  if (fullPath_.empty() || fullPath_.back() != u'\\') fullPath_ += u'\\';
  fullPath_ += name_;
  // Each descendant's paths depend on its parent's fullPath_, so the whole subtree is rebuilt.
  for (const auto& child : children_) child->TakePathFrom(*this);
}

void ExfatEntry::ComputeFolderFigures() {
  hasFiles_ = false;
  hasDeletedChildren_ = false;
  folderBaseSize_ = 0;
  folderTotalSize_ = 0;
  for (const auto& child : children_) {
    child->ComputeFolderFigures();
    hasFiles_ = hasFiles_ || !child->isDirectory_ || child->hasFiles_;
    hasDeletedChildren_ = hasDeletedChildren_ || child->isDeleted_ || child->hasDeletedChildren_;
    // Deleted children still set the two flags above but add nothing to either size.
    if (child->isDeleted_) continue;
    if (child->isDirectory_) {
      folderTotalSize_ += child->folderTotalSize_;
    } else {
      folderBaseSize_ += child->dataLength_;
      folderTotalSize_ += child->dataLength_;
    }
  }
}

}  // namespace fse
