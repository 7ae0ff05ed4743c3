/*
 * Qt item model over raw PItemData records, shown flat or, when grouped, as top-level "Deleted"
 * and "Not deleted" rows with their records beneath. Records are added between BeginAdd and EndAdd
 * inside one model reset, and EndAdd sorts items_ and splits it into groupItems_. Each index
 * records its place through internalId: 0 for a top-level row (a group header when grouped, a
 * record otherwise) and group number plus one for a record under a group, so Item and parent find
 * the right vector without stored pointers. Empty groups are hidden, so a group's visible row can
 * differ from its group number.
 */
#include "file_list_model.h"

#include <QFont>

#include <algorithm>

#include "file_time.h"
#include "shell_info.h"
#include "size_text.h"
#include "volume_path_text.h"

namespace {

// A null text gives an empty string, so records without a name or folder still display and
// compare.
QString Text(const char16* text) {
  return text != nullptr ? QString::fromUtf16(text) : QString();
}

// Gives -f when a is larger: ascending (f = 1) puts sizes 10 before 5, descending (f = -1) puts 5
// first.
template <typename T>
int LargerFirst(T a, T b, int f) {
  if (a > b) return -f;
  if (a < b) return f;
  return 0;
}

}  // namespace

FileListModel::FileListModel(QObject* parent) : QAbstractItemModel(parent) {}

void FileListModel::BeginAdd() {
  // The reset begun here ends in EndAdd, so views see no rows between; adding_ makes sort() only
  // store the column meanwhile.
  beginResetModel();
  items_.clear();
  adding_ = true;
}

void FileListModel::AddItem(PItemData item) {
  // Writes into the caller's record itself, so a recycle-bin record loses the icon index
  // FillItemData copied.
  item->iIconIndex = -1;
  items_.push_back(item);
}

void FileListModel::EndAdd() {
  // Sorting before grouping leaves each group in the sorted order.
  SortItems();
  RebuildGroups();
  adding_ = false;
  endResetModel();
}

void FileListModel::Clear() {
  beginResetModel();
  items_.clear();
  // With items_ empty, every group is emptied and hidden.
  RebuildGroups();
  endResetModel();
}

void FileListModel::SetGrouped(bool grouped) {
  if (grouped == grouped_) return;
  beginResetModel();
  grouped_ = grouped;
  endResetModel();
}

void FileListModel::sort(int column, Qt::SortOrder order) {
  // The column and order are stored even while adding, so EndAdd sorts with them.
  sortColumn_ = column;
  sortOrder_ = order;
  if (adding_) return;
  emit layoutAboutToBeChanged();
  // Each persistent index is paired with its record before sorting, group rows with nullptr, then
  // the record is found again by IndexOf in the same column; a group row keeps its old index.
  const QModelIndexList before = persistentIndexList();
  std::vector<PItemData> items;
  items.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& index : before) items.push_back(IsGroupRow(index) ? nullptr : Item(index));
  SortItems();
  RebuildGroups();
  QModelIndexList after;
  for (qsizetype i = 0; i < before.size(); ++i) {
    const auto item = items.at(static_cast<std::size_t>(i));
    after.append(item != nullptr ? IndexOf(item, before.at(i).column()) : before.at(i));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

void FileListModel::SortItems() {
  // A column outside the range, such as -1 for no sort, leaves the insertion order.
  if (sortColumn_ < 0 || sortColumn_ >= kColumns) return;
  const int f = sortOrder_ == Qt::AscendingOrder ? 1 : -1;
  const int column = sortColumn_;
  // Stable, so records with equal keys keep their previous order; sorting by size after name keeps
  // equal sizes in name order.
  std::stable_sort(items_.begin(), items_.end(),
                   [column, f](PItemData a, PItemData b) { return CompareItems(a, b, column, f) < 0; });
}

void FileListModel::RebuildGroups() {
  for (auto& group : groupItems_) group.clear();
  // Any non-zero bisDeleted goes to the Deleted group.
  for (PItemData item : items_) groupItems_.at(item->bisDeleted ? Deleted : NotDeleted).push_back(item);
}

std::vector<int> FileListModel::VisibleGroups() const {
  std::vector<int> groups;
  for (int g = 0; g < kGroups; ++g) {
    if (!groupItems_.at(static_cast<std::size_t>(g)).empty()) groups.push_back(g);
  }
  return groups;
}

const std::vector<PItemData>& FileListModel::RowsOf(const QModelIndex& parent) const {
  if (!grouped_) return items_;
  // The parent's row is a visible position: when one group is empty, row 0 is the other group.
  return groupItems_.at(static_cast<std::size_t>(VisibleGroups().at(static_cast<std::size_t>(parent.row()))));
}

PItemData FileListModel::Item(const QModelIndex& index) const {
  if (!index.isValid() || IsGroupRow(index)) return nullptr;
  const std::vector<PItemData>& rows =
      grouped_ ? groupItems_.at(static_cast<std::size_t>(index.internalId() - 1)) : items_;
  return rows.at(static_cast<std::size_t>(index.row()));
}

QModelIndex FileListModel::IndexOf(PItemData item, int column) const {
  if (!grouped_) {
    // Linear search, so sort() costs one scan per persistent index.
    const auto found = std::find(items_.begin(), items_.end(), item);
    return found == items_.end() ? QModelIndex() : index(static_cast<int>(found - items_.begin()), column);
  }
  // The group comes from the record's current bisDeleted; if that changed since RebuildGroups, the
  // record is not found and an invalid index comes back.
  const int group = item->bisDeleted ? Deleted : NotDeleted;
  const auto& rows = groupItems_.at(static_cast<std::size_t>(group));
  const auto found = std::find(rows.begin(), rows.end(), item);
  if (found == rows.end()) return {};
  return createIndex(static_cast<int>(found - rows.begin()), column, static_cast<quintptr>(group) + 1);
}

bool FileListModel::IsGroupRow(const QModelIndex& index) const {
  return grouped_ && index.isValid() && index.internalId() == 0;
}

QModelIndex FileListModel::index(int row, int column, const QModelIndex& parent) const {
  // Rows past the end and columns outside kColumns give an invalid index instead of one that Item
  // would index with.
  if (row < 0 || column < 0 || column >= kColumns) return {};
  if (!parent.isValid()) {
    const auto count = grouped_ ? VisibleGroups().size() : items_.size();
    return static_cast<std::size_t>(row) < count ? createIndex(row, column, quintptr{0}) : QModelIndex();
  }
  // Only column 0 of a group row has children; record rows never do.
  if (!IsGroupRow(parent) || parent.column() != 0) return {};
  const int group = VisibleGroups().at(static_cast<std::size_t>(parent.row()));
  if (static_cast<std::size_t>(row) >= groupItems_.at(static_cast<std::size_t>(group)).size()) return {};
  return createIndex(row, column, static_cast<quintptr>(group) + 1);
}

QModelIndex FileListModel::parent(const QModelIndex& child) const {
  // Top-level rows, and every row when not grouped, have no parent.
  if (!child.isValid() || !grouped_ || child.internalId() == 0) return {};
  const int group = static_cast<int>(child.internalId()) - 1;
  const std::vector<int> groups = VisibleGroups();
  const auto found = std::find(groups.begin(), groups.end(), group);
  return createIndex(static_cast<int>(found - groups.begin()), 0, quintptr{0});
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(grouped_ ? VisibleGroups().size() : items_.size());
  // Records and non-first columns of group rows report no children.
  if (!IsGroupRow(parent) || parent.column() != 0) return 0;
  return static_cast<int>(RowsOf(parent).size());
}

int FileListModel::columnCount(const QModelIndex& /*parent*/) const {
  return kColumns;
}

QString FileListModel::ModifiedText(qint64 fileTime) {
  const QString text = FileTimeText(fileTime);
  return text.isEmpty() ? tr("Unknown") : text;
}

// A live entry is whole unless the library rated its data lower (a FAT chain that breaks off, a size past
// the volume). Live folders and empty files carry no rating (0), a live stream outside its record 99.
bool FileListModel::IsWhole(PItemData item) {
  // A deleted record is never whole; a live 4096-byte file rated 50 is not, rated 99 it is, and a
  // live folder or empty file always is.
  return item->bisDeleted == 0 && (item->bisDirectory != 0 || item->lStreamDataSize == 0 || item->wQuality >= 99);
}

QString FileListModel::StatusText(PItemData item) {
  const int q = IsWhole(item) ? 100 : item->wQuality;
  // Whole gives "100%", anything else "~" plus the rating, e.g. "~75%"; a non-whole record rated
  // 100 also shows "100%".
  return q == 100 ? QStringLiteral("%1%").arg(q) : QStringLiteral("~%1%").arg(q);
}

// Stars by rating: whole or 100 and more five, 99 four, 75 to 98 three, 50 to 74 two, 1 to 49 one,
// 0 none.
int FileListModel::StarCount(PItemData item) {
  if (IsWhole(item)) return 5;
  const int q = item->wQuality;
  if (q >= 100) return 5;
  if (q == 99) return 4;
  if (q >= 75) return 3;
  if (q >= 50) return 2;
  return q == 0 ? 0 : 1;
}

QString FileListModel::CellText(PItemData item, int column) {
  switch (column) {
    case colFilename: {
      const QString stream = Text(item->strDataStreamName);
      // A record with a stream name shows as "name:stream", e.g. "a.txt:extra".
      return stream.isEmpty() ? Text(item->strFileName) : Text(item->strFileName) + ':' + stream;
    }
    case colSize: return SizeText(item->lStreamDataSize);
    case colModified: return ModifiedText(item->lModifiedTime);
    case colDeleted: return item->bisDeleted ? tr("Yes") : tr("No");
    case colStatus: return StatusText(item);
    // Fetch is called before strTypeName is read, so the type text is only asked for once the cell
    // is shown or sorted.
    case colType: ShellInfo::Instance().Fetch(item); return Text(item->strTypeName);
    case colFolder: return VolumePathText(Text(item->strFolder));
    default: return {};
  }
}

int FileListModel::CompareItems(PItemData a, PItemData b, int column, int f) {
  switch (column) {
    case colFilename: {
      const int result = QString::compare(Text(a->strFileName), Text(b->strFileName), Qt::CaseSensitive);
      // The compare result is reduced to -1, 0 or 1 before the order factor is applied.
      return ((result > 0) - (result < 0)) * f;
    }
    case colSize: return LargerFirst(a->lStreamDataSize, b->lStreamDataSize, f);
    case colModified: return LargerFirst(a->lModifiedTime, b->lModifiedTime, f);
    case colDeleted: return LargerFirst(a->bisDeleted != 0, b->bisDeleted != 0, f);
    case colStatus:
    // Both columns sort by the raw wQuality, not by the whole-adjusted value StatusText and
    // StarCount show.
    case colQuality: return LargerFirst(a->wQuality, b->wQuality, f);
    case colType:
    case colFolder: {
      // These compare the displayed texts, so sorting by type calls Fetch for every record.
      const int result = QString::localeAwareCompare(CellText(a, column), CellText(b, column));
      return ((result > 0) - (result < 0)) * f;
    }
    default: return 0;
  }
}

QColor FileListModel::TextColor(PItemData item) {
  constexpr quint32 kEncrypted = 0x4000;
  constexpr quint32 kCompressed = 0x800;
  // Checked in order: encrypted wins over compressed, and both over deleted.
  if (item->dwFileFlags & kEncrypted) return QColor(0, 128, 0);
  if (item->dwFileFlags & kCompressed) return QColor(0, 0, 255);
  if (item->bisDeleted) return QColor(255, 0, 0);
  return QColor(0, 0, 0);
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (IsGroupRow(index)) {
    if (index.column() != 0) return {};
    // The row is a visible position, mapped here to the group it shows.
    const int group = VisibleGroups().at(static_cast<std::size_t>(index.row()));
    if (role == Qt::DisplayRole) return group == Deleted ? tr("Deleted") : tr("Not deleted");
    if (role == GroupRole) return group;
    if (role == Qt::FontRole) {
      QFont font;
      font.setBold(true);
      return font;
    }
    return {};
  }
  PItemData item = Item(index);
  switch (role) {
    case Qt::DisplayRole: return CellText(item, index.column());
    case Qt::DecorationRole:
      if (index.column() != colFilename) return {};
      ShellInfo::Instance().Fetch(item);
      return ShellInfo::Instance().Icon(item->iIconIndex);
    case Qt::ForegroundRole: return TextColor(item);
    case Qt::TextAlignmentRole:
      return index.column() == colSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case StarsRole: return index.column() == colQuality ? QVariant(StarCount(item)) : QVariant();
    // The raw record pointer is handed out; the model does not own the records.
    case ItemRole: return QVariant::fromValue(static_cast<void*>(item));
    default: return {};
  }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case colFilename: return tr("Filename");
    case colSize: return tr("Size");
    case colModified: return tr("Modified");
    case colDeleted: return tr("Deleted");
    case colStatus: return tr("Status");
    case colQuality: return tr("Quality");
    case colType: return tr("Type");
    case colFolder: return tr("Folder");
    default: return {};
  }
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Group rows are enabled but cannot be selected.
  if (IsGroupRow(index)) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
