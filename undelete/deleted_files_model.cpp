/*
 * Holds the library's deleted-entry records as rows of a six-column table and builds text, an icon
 * or an alignment for a cell only when a view asks for it. SetItems replaces the rows and sorts
 * them by the column and direction last given to sort. sort also moves persistent indexes, so that
 * selections follow their records. CompareItems supplies the order and CellText the shown text;
 * Type is sorted by that text.
 */
#include "deleted_files_model.h"

#include <QHash>

#include <algorithm>

#include "file_time.h"
#include "shell_info.h"
#include "size_text.h"
#include "volume_path_text.h"

namespace {

// A null pointer gives an empty QString, so a record without a name or type shows a blank cell.
QString Text(const char16* text) {
  return text != nullptr ? QString::fromUtf16(text) : QString();
}

// Reduces QString::compare's result to -1, 0 or 1, so that multiplying by the direction factor
// only flips it.
int Sign(int value) {
  return (value > 0) - (value < 0);
}

// Larger values first in the ascending direction.
template <typename T>
int LargerFirst(T a, T b) {
  // Example: LargerFirst(5, 3) is 0 - 1 = -1, so 5 sorts before 3 in the ascending direction.
  return (a < b) - (a > b);
}

}  // namespace

DeletedFilesModel::DeletedFilesModel(QObject* parent) : QAbstractTableModel(parent) {}

void DeletedFilesModel::SetItems(std::vector<PItemData> items) {
  beginResetModel();
  items_ = std::move(items);
  // Every new set starts with iIconIndex at -1, the same value the window's EntryCallback sets,
  // before ShellInfo's Fetch is run on the record.
  for (PItemData item : items_) item->iIconIndex = -1;
  // Sorting happens inside the reset, so views never see the unsorted order. Before any column has
  // been clicked, SortItems keeps the given order.
  SortItems();
  endResetModel();
}

void DeletedFilesModel::Clear() {
  SetItems({});
}

PItemData DeletedFilesModel::Item(int row) const {
  // Rows out of range, including -1, give nullptr, and data() turns that into an empty QVariant.
  return row >= 0 && row < ItemCount() ? items_.at(static_cast<std::size_t>(row)) : nullptr;
}

QString DeletedFilesModel::QualityText(int quality) {
  // Example: 70 to 98 reads Fair, only exactly 99 reads Good, and anything from 100 up reads
  // Perfect.
  if (quality < 70) return tr("Bad");
  if (quality < 99) return tr("Fair");
  if (quality == 99) return tr("Good");
  return tr("Perfect");
}

QString DeletedFilesModel::DeleteDateText(qint64 fileTime) {
  const QString text = FileTimeText(fileTime);
  return text.isEmpty() ? tr("N/A") : text;
}

QString DeletedFilesModel::CellText(PItemData item, int column) {
  switch (column) {
    case colName: return Text(item->strFileName);
    case colFolder: return VolumePathText(Text(item->strFolder));
    case colSize: return SizeText(item->lStreamDataSize);
    // ShellInfo's Fetch runs on the item before its type name is read, so sorting by Type also
    // runs it for every record.
    case colType: ShellInfo::Instance().Fetch(item); return Text(item->strTypeName);
    case colDeleteDate: return DeleteDateText(item->lModifiedTime);
    case colQuality: return QualityText(item->wQuality);
    default: return {};
  }
}

int DeletedFilesModel::CompareItems(PItemData a, PItemData b, int column, Qt::SortOrder order) {
  const int f = order == Qt::AscendingOrder ? 1 : -1;
  switch (column) {
    case colName:
    case colFolder:
    case colType: {
      // Name compares the raw file names, while Folder and Type compare the texts the cells show,
      // so Folder sorts by VolumePathText's form.
      const QString left = column == colName ? Text(a->strFileName) : CellText(a, column);
      const QString right = column == colName ? Text(b->strFileName) : CellText(b, column);
      return Sign(QString::compare(left, right, Qt::CaseSensitive)) * f;
    }
    case colSize: return LargerFirst(a->lStreamDataSize, b->lStreamDataSize) * f;
    case colDeleteDate: return LargerFirst(a->lModifiedTime, b->lModifiedTime) * f;
    case colQuality: return LargerFirst(a->wQuality, b->wQuality) * f;
    default: return 0;
  }
}

void DeletedFilesModel::sort(int column, Qt::SortOrder order) {
  sortColumn_ = column;
  sortOrder_ = order;
  emit layoutAboutToBeChanged();
  // Persistent indexes, such as the selection and the current item, stay tied to records rather
  // than row numbers. Each index's record is noted before sorting, and its new row is looked up by
  // pointer in rows afterwards.
  const QModelIndexList before = persistentIndexList();
  std::vector<PItemData> items;
  for (const QModelIndex& index : before) items.push_back(Item(index.row()));
  SortItems();
  QHash<PItemData, int> rows;
  for (int row = 0; row < ItemCount(); ++row) rows.insert(Item(row), row);
  QModelIndexList after;
  for (qsizetype i = 0; i < before.size(); ++i) {
    const PItemData item = items.at(static_cast<std::size_t>(i));
    // An index whose row was out of range maps to an invalid index, which drops it.
    after.append(item != nullptr ? index(rows.value(item), before.at(i).column()) : QModelIndex());
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

void DeletedFilesModel::SortItems() {
  // The starting value -1, and any column past the last one, leave the order as it is.
  if (sortColumn_ < 0 || sortColumn_ >= kColumns) return;
  const int column = sortColumn_;
  const Qt::SortOrder order = sortOrder_;
  // stable_sort keeps records that compare equal in their previous order, so sorting by Size after
  // Name leaves equal sizes in name order.
  std::stable_sort(items_.begin(), items_.end(),
                   [column, order](PItemData a, PItemData b) { return CompareItems(a, b, column, order) < 0; });
}

int DeletedFilesModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows and columns.
  return parent.isValid() ? 0 : ItemCount();
}

int DeletedFilesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant DeletedFilesModel::data(const QModelIndex& index, int role) const {
  PItemData item = index.isValid() ? Item(index.row()) : nullptr;
  if (item == nullptr) return {};
  switch (role) {
    case Qt::DisplayRole: return CellText(item, index.column());
    case Qt::DecorationRole:
      // Only the Name column has an icon, and Fetch runs on the item before Icon reads its
      // iIconIndex.
      if (index.column() != colName) return {};
      ShellInfo::Instance().Fetch(item);
      return ShellInfo::Instance().Icon(item->iIconIndex);
    case Qt::TextAlignmentRole:
      return index.column() == colSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default: return {};
  }
}

QVariant DeletedFilesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case colName: return tr("Name");
    case colFolder: return tr("Folder");
    case colSize: return tr("Size");
    case colType: return tr("Type");
    case colDeleteDate: return tr("Delete Date");
    case colQuality: return tr("Quality");
    default: return {};
  }
}
