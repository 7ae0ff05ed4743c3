// The undelete program's result list: one row per deleted entry of the last search, six columns, sorted
// by the clicked column. Rows hold only the library's records; texts and icons are made when drawn.
#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "fsengine/fileSystemDLLHeader.h"

class DeletedFilesModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { colName, colFolder, colSize, colType, colDeleteDate, colQuality, kColumns };

  explicit DeletedFilesModel(QObject* parent);

  // Replaces all rows and sorts them by the current column and direction.
  void SetItems(std::vector<PItemData> items);
  void Clear();
  [[nodiscard]] PItemData Item(int row) const;
  [[nodiscard]] int ItemCount() const { return static_cast<int>(items_.size()); }

  static QString QualityText(int quality);
  static QString DeleteDateText(qint64 fileTime);
  static QString CellText(PItemData item, int column);
  // < 0 when a comes first. Name (and Folder, Type) run A to Z in the ascending direction, while Size,
  // Delete Date and Quality then run largest, newest and best first.
  static int CompareItems(PItemData a, PItemData b, int column, Qt::SortOrder order);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  void SortItems();

  std::vector<PItemData> items_;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
