/*
 * A one-column tree model whose folder nodes are filled only when a view first expands them. Each
 * Node owns its children through unique_ptr, knows its parent and its row, and is the internal
 * pointer of its model index; the invalid index stands for root_. AddTopLevelNodes fills the first
 * level after Clear, and fetchMore fills the rest through FetchChildren: recycle-bin nodes ask the
 * dustbinFolders_ callback, and every other node with an entry asks the library's EnumSubItems,
 * which passes each subfolder to FolderCallback. SetVolumes must come before any node is built or
 * fetched, because both call volumeOf_, and the filters affect only later fetches.
 */
#include "folder_tree_model.h"

#include <QApplication>
#include <QColor>
#include <QCursor>

#include "program_folders.h"

namespace {

// Passed as userData to EnumSubItems: FolderCallback reads the library, volume and filters from it
// and appends each folder that passes the filters to children.
struct FolderEnumeration {
  const fse::FileSystemLibrary* library;
  VolumeID volume;
  bool showDeletedOnly;
  bool hideEmptyFolders;
  std::vector<TNodeData> children;
};

QIcon TreePicture(const char* name) {
  return QIcon(frame::LoadGraphic(QString::fromLatin1(name)));
}

}  // namespace

FolderTreeModel::FolderTreeModel(const fse::FileSystemLibrary* library, QObject* parent)
    : QAbstractItemModel(parent), library_(library) {
  // The order of these names is the picture index that ImageIndex returns (0 to 5).
  for (const char* name : {"tree_folder.png", "tree_folder_deleted.png", "tree_lost_folders.png",
                           "tree_unknown_names.png", "tree_recycle_bin.png", "tree_all_deleted.png"}) {
    images_.push_back(TreePicture(name));
  }
}

void FolderTreeModel::SetFilters(bool showDeletedOnly, bool hideEmptyFolders) {
  showDeletedOnly_ = showDeletedOnly;
  hideEmptyFolders_ = hideEmptyFolders;
}

void FolderTreeModel::Clear() {
  beginResetModel();
  root_.children.clear();
  root_.fetched = true;
  endResetModel();
}

void FolderTreeModel::AddTopLevelNodes(PItemData root, PItemData unknownFiles, const QString& unknownFilesCaption,
                                       const void* recycler, PItemData carvedFiles) {
  std::vector<TNodeData> nodes;
  // "All deleted Files" is always the first row, with or without a root; the order of fields is
  // entry, dustbin, type, caption, subfolder count, deleted, has-deleted-children.
  nodes.push_back({nullptr, nullptr, nt_allfiles, tr("All deleted Files"), 0, false, true});
  if (root != nullptr) {
    nodes.push_back(FolderNode(root, QString::fromUtf16(root->strFullPath)));
    // The recycle bin has a subfolder count of 0; hasChildren asks dustbinFolders_ for the real
    // answer.
    nodes.push_back({nullptr, recycler, nt_bitbucket, tr("Recycle Bin"), 0, false, false});
    // A subfolder count of 1 makes the lost-folders node expandable before it is fetched;
    // expanding it enumerates unknownFiles as an ordinary folder.
    nodes.push_back({unknownFiles, nullptr, nt_unknownfolders, unknownFilesCaption, 1, false, false});
  }
  if (carvedFiles != nullptr) nodes.push_back(FolderNode(carvedFiles, QString::fromUtf16(carvedFiles->strFileName)));
  // Rows are appended after any top-level rows that already exist, so Clear comes first when a new
  // scan is shown.
  AddChildren({}, &root_, std::move(nodes));
}

TNodeData FolderTreeModel::FolderNode(PItemData folder, const QString& caption) const {
  // volumeOf_ is a std::function: called while empty it throws std::bad_function_call.
  const VolumeID volume = volumeOf_(folder);
  return {folder,
          nullptr,
          nt_regular,
          caption,
          library_->GetSubFolderCount(volume, folder),
          false,
          library_->HasDeletedChilds(volume, folder) != 0};
}

QModelIndex FolderTreeModel::TopLevelIndex(TNodeType type) const {
  for (const auto& node : root_.children) {
    // node->row is the row stored when the node was inserted, so no search through the parent is
    // needed.
    if (node->data.nodeType == type) return createIndex(node->row, 0, node.get());
  }
  return {};
}

const TNodeData* FolderTreeModel::NodeData(const QModelIndex& index) const {
  return index.isValid() ? &NodeOf(index)->data : nullptr;
}

int FolderTreeModel::ImageIndex(const TNodeData& node, bool isTopLevel) {
  switch (node.nodeType) {
    // At the top level the recycle bin gets its own picture (4); recycled folders below it use the
    // deleted-folder picture (1).
    case nt_bitbucket: return isTopLevel ? 4 : 1;
    case nt_allfiles: return 5;
    case nt_unknownfolders: return 2;
    case nt_unknownfilenames: return 3;
    case nt_regular: return node.hasdeletedchildren ? 1 : 0;
  }
  return 0;
}

FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
  // The const_cast lets const model methods hand root_ out as the parent node of top-level rows.
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : const_cast<Node*>(&root_);
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  if (column != 0 || row < 0 || static_cast<std::size_t>(row) >= node->children.size()) return {};
  return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const Node* parentNode = NodeOf(child)->parent;
  // Top-level rows have root_ as parent and report the invalid index, as Qt expects.
  if (parentNode == nullptr || parentNode == &root_) return {};
  return createIndex(parentNode->row, 0, const_cast<Node*>(parentNode));
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  return static_cast<int>(NodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex& /*parent*/) const {
  return 1;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Node* node = NodeOf(index);
  switch (role) {
    case Qt::DisplayRole: return node->data.Caption;
    case Qt::DecorationRole:
      return images_.at(static_cast<std::size_t>(ImageIndex(node->data, node->parent == &root_)));
    case Qt::ForegroundRole:
      // Only deleted regular folders are drawn red.
      return node->data.nodeType == nt_regular && node->data.deleted ? QColor(255, 0, 0) : QColor(0, 0, 0);
    case NodeTypeRole: return static_cast<int>(node->data.nodeType);
    default: return {};
  }
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  // Once fetched, the real children decide. Before that, the answer is guessed so the view can
  // draw an expand arrow without enumerating anything.
  if (node == &root_ || node->fetched) return !node->children.empty();
  if (node->data.nodeType == nt_bitbucket) {
    // The dustbin list is built just to test whether it is empty, each time a view asks.
    return node->data.dustbin != nullptr && dustbinFolders_ && !dustbinFolders_(node->data.dustbin).empty();
  }
  return node->data.subfoldercount > 0;
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
  // Root rows come only from AddTopLevelNodes, never from fetchMore.
  return parent.isValid() && !NodeOf(parent)->fetched;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
  // Views and testers ask again while rows are being inserted; the node is being filled already.
  if (inserting_ || !parent.isValid()) return;
  Node* node = NodeOf(parent);
  if (node->fetched) return;
  // Marked before fetching, so a call that comes back in while this one runs returns at once.
  node->fetched = true;
  std::vector<TNodeData> children = FetchChildren(node->data);
  // The library's count becomes the count left after the filters: 3 subfolders with 1 passing
  // gives 1. Recycle-bin nodes keep their 0.
  if (node->data.nodeType != nt_bitbucket) node->data.subfoldercount = static_cast<int>(children.size());
  if (children.empty()) {
    // No rows to insert; dataChanged makes the view redraw the node, whose hasChildren is now
    // false, so its expand arrow goes away.
    emit dataChanged(parent, parent);
    return;
  }
  AddChildren(parent, node, std::move(children));
}

void FolderTreeModel::AddChildren(const QModelIndex& parent, Node* node, std::vector<TNodeData> children) {
  inserting_ = true;
  const int first = static_cast<int>(node->children.size());
  // The new rows are first to first+n-1: 4 top-level nodes on an empty root give rows 0 to 3.
  // Callers never pass an empty list, which would give last = first-1.
  beginInsertRows(parent, first, first + static_cast<int>(children.size()) - 1);
  for (TNodeData& data : children) {
    auto child = std::make_unique<Node>();
    child->data = std::move(data);
    child->parent = node;
    // The row is the child's position in its parent's vector, which parent() and TopLevelIndex
    // rely on.
    child->row = static_cast<int>(node->children.size());
    node->children.push_back(std::move(child));
  }
  endInsertRows();
  inserting_ = false;
}

std::vector<TNodeData> FolderTreeModel::FetchChildren(const TNodeData& node) {
  if (node.nodeType == nt_bitbucket) {
    std::vector<TNodeData> children;
    if (node.dustbin == nullptr || !dustbinFolders_) return children;
    for (const DustbinFolder& folder : dustbinFolders_(node.dustbin)) {
      // Recycled folders are again recycle-bin nodes, with their own entry as dustbin, so
      // expanding one asks dustbinFolders_ again.
      children.push_back({nullptr, folder.entry, nt_bitbucket, folder.caption, 0, false, false});
    }
    return children;
  }
  // Nodes without an entry, such as "All deleted Files", have no children to enumerate.
  if (node.entry == nullptr) return {};
  _EnumOptions options = DefaultEnumOptions();
  // The directory bit is both checked and required, so only folders are returned.
  options.eCheckFlags = FSE_SET_BIT(ff_directory);
  options.eFileFlags = FSE_SET_BIT(ff_directory);
  // Static, so the pointer stored in options stays valid for the whole enumeration.
  static char16 mask[] = u"*";
  options.strWildMask = mask;
  options.lParentFolderID = node.entry->lEntryID;
  options.lParentFolderIDEx = node.entry->lEntryIDEx;
  const VolumeID volume = volumeOf_(node.entry);
  FolderEnumeration enumeration{library_, volume, showDeletedOnly_, hideEmptyFolders_, {}};
  _EnumResult result{};
  // The enumeration runs on this thread, so the wait cursor covers the time the window is blocked.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  library_->EnumSubItems(&result, volume, &options, &FolderTreeModel::FolderCallback, &enumeration);
  QApplication::restoreOverrideCursor();
  return std::move(enumeration.children);
}

FseBool FSE_CALL FolderTreeModel::FolderCallback(PItemData item, int64_t /*current*/, int64_t /*total*/,
                                                 void* userData) {
  auto* enumeration = static_cast<FolderEnumeration*>(userData);
  // Both questions are asked for every item, even one that the filters later drop.
  const bool hasDeleted = enumeration->library->HasDeletedChilds(enumeration->volume, item);
  const bool empty = enumeration->library->IsFolderEmpty(enumeration->volume, item);
  // "Deleted only" keeps a folder that is deleted itself or that holds deleted entries.
  if (enumeration->showDeletedOnly && !item->bisDeleted && !hasDeleted) return 0;
  if (enumeration->hideEmptyFolders && empty) return 0;
  enumeration->children.push_back({item, nullptr, nt_regular, QString::fromUtf16(item->strFileName),
                                   enumeration->library->GetSubFolderCount(enumeration->volume, item),
                                   item->bisDeleted != 0, hasDeleted});
  return 0;
}
