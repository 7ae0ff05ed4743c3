// Paths of entries: built from the parent links once and kept for folders, and looked up again from
// a path as listings and users write it.
#include <string>
#include <vector>

#include "fsengine/wide_string.h"
#include "ntfs/ntfs_volume.h"

namespace fse {
namespace {

std::u16string Decimal(std::int64_t value) {
  return ToUtf16(std::to_string(value));
}

// A path as listings and users write it, made comparable: no drive, no "Unknown Files and Folders"
// in front of what it holds, no blank before a backslash (generated folder names end in one), no
// backslash at the end.
std::u16string ComparablePath(std::u16string_view path) {
  if (path.size() >= 2 && path[1] == u':') path.remove_prefix(2);
  while (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
  const std::u16string_view unknown(kUnknownFilesAndFolders);
  if (path.size() > unknown.size() && path[unknown.size()] == u'\\' &&
      EqualsIgnoreCase(path.substr(0, unknown.size()), unknown)) {
    path.remove_prefix(unknown.size() + 1);
  }
  std::u16string result;
  for (const char16_t c : path) {
    if (c == u'\\') {
      while (!result.empty() && result.back() == u' ') result.pop_back();
    }
    result += c;
  }
  while (!result.empty() && (result.back() == u'\\' || result.back() == u' ')) result.pop_back();
  return result;
}

}  // namespace

bool TNTFSVolume::EntryIsIndirectChildOf(PItemData entry, std::int64_t parentId, std::int64_t parentIdEx) {
  TNTFS_MFT_Record* record = Resolve(entry);
  if (record == nullptr) return false;
  const TNTFS_FILENAME_ATTRIBUTE* name = nullptr;
  for (TNTFS_ATTRIBUTE* a = record->FirstAttribute(); a != nullptr && name == nullptr; a = a->Next()) {
    const auto* n = a->AttributeType() == kAttrFileName ? static_cast<TNTFS_FILENAME_ATTRIBUTE*>(a) : nullptr;
    if (n != nullptr && n->ParentRefNr() == entry->lParentFolderID && n->ParentSeqNr() == entry->lParentFolderIDEx) {
      name = n;
    }
  }
  // A walk longer than the record table went round a cycle of parent links.
  for (std::int64_t steps = 0; name != nullptr && steps <= MFTRecordCount(); ++steps) {
    if (name->ParentRefNr() == parentId && (name->ParentSeqNr() == parentIdEx || parentIdEx == -1)) return true;
    const TNTFS_MFT_Record* parent = name->Record()->FindParent(name->ParentRefNr(), name->ParentSeqNr());
    name = parent == nullptr ? nullptr : parent->FirstFileName();
  }
  return false;
}

const char16_t* TNTFSVolume::UnknownFolderText(std::int64_t ref, std::int64_t seq) {
  return arena_.CopyString(u"Unknown Folder (" + Decimal(ref) + u"_" + Decimal(seq) + u") ");
}

const char16_t* TNTFSVolume::FullPathOf(TNTFS_FILENAME_ATTRIBUTE* name) {
  if (name->CachedFullPath() != nullptr) return name->CachedFullPath();
  if (rootPath_ == nullptr) rootPath_ = arena_.CopyString(std::u16string(1, FDrive) + u":\\");
  // Walk up to a name whose path is known (or the root, or a lost folder), then build the paths down.
  std::vector<TNTFS_FILENAME_ATTRIBUTE*> chain;
  std::u16string path;
  const char16_t* built = nullptr;
  for (TNTFS_FILENAME_ATTRIBUTE* current = name;;) {
    if (current->CachedFullPath() != nullptr) {
      built = current->CachedFullPath();
      path = built;
      break;
    }
    TNTFS_MFT_Record* record = current->Record();
    if (record->refnr() == kRootRecord) {
      current->SetCachedFullPath(rootPath_);
      built = rootPath_;
      path = rootPath_;
      break;
    }
    chain.push_back(current);
    record->SetOnPathWalk(true);
    TNTFS_MFT_Record* parent = record->FindParent(current->ParentRefNr(), current->ParentSeqNr());
    TNTFS_FILENAME_ATTRIBUTE* parentName = parent == nullptr ? nullptr : parent->FirstFileName();
    if (parent != nullptr && parent->refnr() == kRootRecord && parentName == nullptr) {
      // The root's record is lost (a deep scan of a damaged MFT): its placeholder is still the root.
      path = rootPath_;
      break;
    }
    if (parentName == nullptr || parent->OnPathWalk()) {
      path = u"Unknown Folder (" + Decimal(current->ParentRefNr()) + u"_" + Decimal(current->ParentSeqNr()) + u") ";
      break;
    }
    current = parentName;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    TNTFS_FILENAME_ATTRIBUTE* link = *it;
    link->Record()->SetOnPathWalk(false);
    if (path.empty() || path.back() != u'\\') path += u'\\';
    path += link->Filename();
    if (link->Record()->isDirectory()) path += u'\\';
    built = arena_.CopyString(path);
    link->SetCachedFullPath(built);
  }
  return built;
}

const char16_t* TNTFSVolume::ParentFolderPathOf(TNTFS_FILENAME_ATTRIBUTE* name) {
  TNTFS_MFT_Record* parent = name->Record()->FindParent(name->ParentRefNr(), name->ParentSeqNr());
  if (name->Record()->refnr() == kRootRecord) parent = name->Record();
  TNTFS_FILENAME_ATTRIBUTE* parentName = parent == nullptr ? nullptr : parent->FirstFileName();
  if (parentName != nullptr) return FullPathOf(parentName);
  if (parent != nullptr && parent->refnr() == kRootRecord) {
    if (rootPath_ == nullptr) rootPath_ = arena_.CopyString(std::u16string(1, FDrive) + u":\\");
    return rootPath_;
  }
  return UnknownFolderText(name->ParentRefNr(), name->ParentSeqNr());
}

bool TNTFSVolume::PathToID(const std::u16string& path, std::int64_t& id, std::int64_t& idx) {
  id = -1;
  idx = -1;
  const std::u16string wanted = ComparablePath(path);
  // A path that ends with a backslash names a folder: a file of that name does not answer it.
  const bool folderOnly = path.size() > 3 && path.back() == u'\\';
  const auto found = [&](const TNTFS_MFT_Record* record) {
    if (folderOnly && !record->isDirectory()) return false;
    id = record->refnr();
    idx = record->SeqNr();
    return true;
  };
  // Only names equal to the path's last part can match: build just their paths.
  const std::u16string_view last = std::u16string_view(wanted).substr(
      wanted.find_last_of(u'\\') == std::u16string::npos ? 0 : wanted.find_last_of(u'\\') + 1);
  const std::int64_t count = MFTRecordCount();
  for (std::int64_t i = 0; i < count; ++i) {
    TNTFS_MFT_Record* record = GetRecord(i);
    if (record == nullptr) continue;
    if (!record->HasFileName() && wanted == last && record->refnr() >= kFirstUserRecord) {
      // Entries of the unknown-files folder go by their generated names.
      const std::u16string id16 = Decimal(record->refnr()) + u"_" + Decimal(record->SeqNr()) + u")";
      const std::u16string generated = (record->isDirectory() ? u"Unknown Folder (" : u"Unknown File (") + id16;
      if (EqualsIgnoreCase(generated, last) && found(record)) return true;
      continue;
    }
    for (TNTFS_ATTRIBUTE* a = record->FirstAttribute(); a != nullptr; a = a->Next()) {
      if (a->AttributeType() != kAttrFileName) continue;
      auto* name = static_cast<TNTFS_FILENAME_ATTRIBUTE*>(a);
      if (record->refnr() != kRootRecord && !EqualsIgnoreCase(name->Filename(), last)) continue;
      if (EqualsIgnoreCase(ComparablePath(FullPathOf(name)), wanted) && found(record)) return true;
    }
  }
  return false;
}

}  // namespace fse
