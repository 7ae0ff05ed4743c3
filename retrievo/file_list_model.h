// The virtual file list: rows hold only the library's records; texts, icons and colours are made when
// asked. In the grouped form the entries hang below the group rows "Deleted" and "Not deleted".
#pragma once

#include <QAbstractItemModel>

#include <array>
#include <vector>

#include "fsengine/fileSystemDLLHeader.h"

class FileListModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum Column { colFilename, colSize, colModified, colDeleted, colStatus, colQuality, colType, colFolder, kColumns };
  enum Role { ItemRole = Qt::UserRole + 1, StarsRole, GroupRole };

  explicit FileListModel(QObject* parent);

  // Entries are added between BeginAdd and EndAdd; the list is sorted again by its sort column at the end.
  void BeginAdd();
  void AddItem(PItemData item);
  void EndAdd();
  void Clear();

  void SetGrouped(bool grouped);
  [[nodiscard]] bool Grouped() const { return grouped_; }
  [[nodiscard]] int ItemCount() const { return static_cast<int>(items_.size()); }
  [[nodiscard]] PItemData Item(const QModelIndex& index) const;
  [[nodiscard]] QModelIndex IndexOf(PItemData item, int column = 0) const;
  [[nodiscard]] bool IsGroupRow(const QModelIndex& index) const;
  [[nodiscard]] int SortColumn() const { return sortColumn_; }
  [[nodiscard]] Qt::SortOrder SortOrder() const { return sortOrder_; }

  // The rules of the list, shared with the search results.
  static QString CellText(PItemData item, int column);
  static bool IsWhole(PItemData item);
  static QString StatusText(PItemData item);
  static QString ModifiedText(qint64 fileTime);
  static int StarCount(PItemData item);
  // < 0 when a sorts before b in the direction f (+1 ascending, -1 descending).
  static int CompareItems(PItemData a, PItemData b, int column, int f);
  static QColor TextColor(PItemData item);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  enum Group { Deleted, NotDeleted, kGroups };
  void SortItems();
  void RebuildGroups();
  [[nodiscard]] std::vector<int> VisibleGroups() const;
  [[nodiscard]] const std::vector<PItemData>& RowsOf(const QModelIndex& parent) const;

  std::vector<PItemData> items_;
  std::array<std::vector<PItemData>, kGroups> groupItems_;
  bool grouped_ = true;
  bool adding_ = false;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
