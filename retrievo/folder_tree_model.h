// The folder tree: four top-level nodes ("All deleted Files", the root, the recycle bin, the entries
// whose folder is lost); a folder's children are asked of the library when it is first expanded.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>

#include <functional>
#include <memory>
#include <vector>

#include "fsengine/filesystemDllLoader.h"

enum TNodeType { nt_regular = 0, nt_unknownfolders = 1, nt_unknownfilenames = 2, nt_bitbucket = 3, nt_allfiles = 4 };

struct TNodeData {
  PItemData entry = nullptr;
  // The recycle-bin node: the recycler; a recycled folder's node: its entry. Opaque to the tree.
  const void* dustbin = nullptr;
  TNodeType nodeType = nt_regular;
  QString Caption;
  int subfoldercount = 0;
  bool deleted = false;
  bool hasdeletedchildren = false;
};

// A recycled folder below a recycle-bin node.
struct DustbinFolder {
  QString caption;
  const void* entry = nullptr;
};
using DustbinFolders = std::function<std::vector<DustbinFolder>(const void* dustbin)>;

class FolderTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum Role { NodeTypeRole = Qt::UserRole + 1 };

  FolderTreeModel(const fse::FileSystemLibrary* library, QObject* parent);

  // The volume an entry is asked about: a scan may hold two (the file system and the carved files).
  using VolumeOfEntry = std::function<VolumeID(PItemData entry)>;
  void SetVolumes(VolumeOfEntry volumeOf) { volumeOf_ = std::move(volumeOf); }
  void SetDustbinFolders(DustbinFolders folders) { dustbinFolders_ = std::move(folders); }
  // "Show deleted files only" and "Hide empty folders": applied to children fetched from now on.
  void SetFilters(bool showDeletedOnly, bool hideEmptyFolders);
  void Clear();
  // Without a root (no file system was read) only "All deleted Files" and the carved files are shown;
  // without carvedFiles no carved-files node.
  void AddTopLevelNodes(PItemData root, PItemData unknownFiles, const QString& unknownFilesCaption,
                        const void* recycler, PItemData carvedFiles = nullptr);
  [[nodiscard]] QModelIndex TopLevelIndex(TNodeType type) const;
  [[nodiscard]] const TNodeData* NodeData(const QModelIndex& index) const;
  // Tree picture of a node (0 folder, 1 folder with deleted entries, 2 lost folders, 3 unknown names,
  // 4 recycle bin, 5 all deleted files).
  static int ImageIndex(const TNodeData& node, bool isTopLevel);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  struct Node {
    TNodeData data;
    Node* parent = nullptr;
    int row = 0;
    bool fetched = false;
    std::vector<std::unique_ptr<Node>> children;
  };
  static FseBool FSE_CALL FolderCallback(PItemData item, int64_t current, int64_t total, void* userData);
  [[nodiscard]] Node* NodeOf(const QModelIndex& index) const;
  [[nodiscard]] std::vector<TNodeData> FetchChildren(const TNodeData& node);
  [[nodiscard]] TNodeData FolderNode(PItemData folder, const QString& caption) const;
  void AddChildren(const QModelIndex& parent, Node* node, std::vector<TNodeData> children);

  const fse::FileSystemLibrary* library_;
  VolumeOfEntry volumeOf_;
  DustbinFolders dustbinFolders_;
  bool showDeletedOnly_ = false;
  bool hideEmptyFolders_ = false;
  bool inserting_ = false;
  Node root_;
  std::vector<QIcon> images_;
};
