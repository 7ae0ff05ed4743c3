#include "folder_tree_model.h"

#include <QApplication>
#include <QColor>
#include <QCursor>

#include "program_folders.h"

namespace {

struct TFolderEnumeration {
  const fse::FileSystemLibrary* library;
  TVolumeID volume;
  bool showDeletedOnly;
  bool hideEmptyFolders;
  std::vector<TNodeData> children;
};

QIcon TreePicture(const char* name) {
  return QIcon(frame::LoadGraphic(QString::fromLatin1(name)));
}

}  // namespace

TFolderTreeModel::TFolderTreeModel(const fse::FileSystemLibrary* library, QObject* parent)
    : QAbstractItemModel(parent), FLibrary(library) {
  for (const char* name : {"tree_folder.png", "tree_folder_deleted.png", "tree_lost_folders.png",
                           "tree_unknown_names.png", "tree_recycle_bin.png", "tree_all_deleted.png"}) {
    FImages.push_back(TreePicture(name));
  }
}

void TFolderTreeModel::SetFilters(bool showDeletedOnly, bool hideEmptyFolders) {
  FShowDeletedOnly = showDeletedOnly;
  FHideEmptyFolders = hideEmptyFolders;
}

void TFolderTreeModel::Clear() {
  beginResetModel();
  FRoot.children.clear();
  FRoot.fetched = true;
  endResetModel();
}

void TFolderTreeModel::AddTopLevelNodes(PItemData root, PItemData unknownFiles, const QString& unknownFilesCaption,
                                        const void* recycler) {
  std::vector<TNodeData> nodes(4);
  nodes[0] = {nullptr, nullptr, nt_allfiles, tr("All deleted Files"), 0, false, true};
  nodes[1] = {root,
              nullptr,
              nt_regular,
              root != nullptr ? QString::fromUtf16(root->strFullPath) : QString(),
              root != nullptr ? FLibrary->GetSubFolderCount(FVolume, root) : 0,
              false,
              root != nullptr && FLibrary->HasDeletedChilds(FVolume, root)};
  nodes[2] = {nullptr, recycler, nt_bitbucket, tr("Recycle Bin"), 0, false, false};
  nodes[3] = {unknownFiles, nullptr, nt_unknownfolders, unknownFilesCaption, 1, false, false};
  AddChildren({}, &FRoot, std::move(nodes));
}

QModelIndex TFolderTreeModel::TopLevelIndex(TNodeType type) const {
  for (const auto& node : FRoot.children) {
    if (node->data.nodeType == type) return createIndex(node->row, 0, node.get());
  }
  return {};
}

const TNodeData* TFolderTreeModel::NodeData(const QModelIndex& index) const {
  return index.isValid() ? &NodeOf(index)->data : nullptr;
}

int TFolderTreeModel::ImageIndex(const TNodeData& node, bool isTopLevel) {
  switch (node.nodeType) {
    case nt_bitbucket: return isTopLevel ? 4 : 1;
    case nt_allfiles: return 5;
    case nt_unknownfolders: return 2;
    case nt_unknownfilenames: return 3;
    case nt_regular: return node.hasdeletedchildren ? 1 : 0;
  }
  return 0;
}

TFolderTreeModel::TNode* TFolderTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : const_cast<TNode*>(&FRoot);
}

QModelIndex TFolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const TNode* node = NodeOf(parent);
  if (column != 0 || row < 0 || static_cast<std::size_t>(row) >= node->children.size()) return {};
  return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex TFolderTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const TNode* parentNode = NodeOf(child)->parent;
  if (parentNode == nullptr || parentNode == &FRoot) return {};
  return createIndex(parentNode->row, 0, const_cast<TNode*>(parentNode));
}

int TFolderTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  return static_cast<int>(NodeOf(parent)->children.size());
}

int TFolderTreeModel::columnCount(const QModelIndex& /*parent*/) const {
  return 1;
}

QVariant TFolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TNode* node = NodeOf(index);
  switch (role) {
    case Qt::DisplayRole: return node->data.Caption;
    case Qt::DecorationRole:
      return FImages.at(static_cast<std::size_t>(ImageIndex(node->data, node->parent == &FRoot)));
    case Qt::ForegroundRole:
      return node->data.nodeType == nt_regular && node->data.deleted ? QColor(255, 0, 0) : QColor(0, 0, 0);
    case NodeTypeRole: return static_cast<int>(node->data.nodeType);
    default: return {};
  }
}

bool TFolderTreeModel::hasChildren(const QModelIndex& parent) const {
  const TNode* node = NodeOf(parent);
  if (node == &FRoot || node->fetched) return !node->children.empty();
  if (node->data.nodeType == nt_bitbucket) {
    return node->data.dustbin != nullptr && FDustbinFolders && !FDustbinFolders(node->data.dustbin).empty();
  }
  return node->data.subfoldercount > 0;
}

bool TFolderTreeModel::canFetchMore(const QModelIndex& parent) const {
  return parent.isValid() && !NodeOf(parent)->fetched;
}

void TFolderTreeModel::fetchMore(const QModelIndex& parent) {
  // Views and testers ask again while rows are being inserted; the node is being filled already.
  if (FInserting || !parent.isValid()) return;
  TNode* node = NodeOf(parent);
  if (node->fetched) return;
  node->fetched = true;
  std::vector<TNodeData> children = FetchChildren(node->data);
  if (node->data.nodeType != nt_bitbucket) node->data.subfoldercount = static_cast<int>(children.size());
  if (children.empty()) {
    emit dataChanged(parent, parent);
    return;
  }
  AddChildren(parent, node, std::move(children));
}

void TFolderTreeModel::AddChildren(const QModelIndex& parent, TNode* node, std::vector<TNodeData> children) {
  FInserting = true;
  const int first = static_cast<int>(node->children.size());
  beginInsertRows(parent, first, first + static_cast<int>(children.size()) - 1);
  for (TNodeData& data : children) {
    auto child = std::make_unique<TNode>();
    child->data = std::move(data);
    child->parent = node;
    child->row = static_cast<int>(node->children.size());
    node->children.push_back(std::move(child));
  }
  endInsertRows();
  FInserting = false;
}

std::vector<TNodeData> TFolderTreeModel::FetchChildren(const TNodeData& node) {
  if (node.nodeType == nt_bitbucket) {
    std::vector<TNodeData> children;
    if (node.dustbin == nullptr || !FDustbinFolders) return children;
    for (const TDustbinFolder& folder : FDustbinFolders(node.dustbin)) {
      children.push_back({nullptr, folder.entry, nt_bitbucket, folder.caption, 0, false, false});
    }
    return children;
  }
  if (node.entry == nullptr) return {};
  _EnumOptions options = DefaultEnumOptions();
  options.eCheckFlags = FSE_SET_BIT(ff_directory);
  options.eFileFlags = FSE_SET_BIT(ff_directory);
  static char16 mask[] = u"*";
  options.strWildMask = mask;
  options.lParentFolderID = node.entry->lEntryID;
  options.lParentFolderIDEx = node.entry->lEntryIDEx;
  TFolderEnumeration enumeration{FLibrary, FVolume, FShowDeletedOnly, FHideEmptyFolders, {}};
  _EnumResult result{};
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FLibrary->EnumSubItems(&result, FVolume, &options, &TFolderTreeModel::FolderCallback, &enumeration);
  QApplication::restoreOverrideCursor();
  return std::move(enumeration.children);
}

FseBool FSE_CALL TFolderTreeModel::FolderCallback(PItemData item, int64_t /*current*/, int64_t /*total*/,
                                                  void* userData) {
  auto* enumeration = static_cast<TFolderEnumeration*>(userData);
  const bool hasDeleted = enumeration->library->HasDeletedChilds(enumeration->volume, item);
  const bool empty = enumeration->library->IsFolderEmpty(enumeration->volume, item);
  if (enumeration->showDeletedOnly && !item->bisDeleted && !hasDeleted) return 0;
  if (enumeration->hideEmptyFolders && empty) return 0;
  enumeration->children.push_back({item, nullptr, nt_regular, QString::fromUtf16(item->strFileName),
                                   enumeration->library->GetSubFolderCount(enumeration->volume, item),
                                   item->bisDeleted != 0, hasDeleted});
  return 0;
}
