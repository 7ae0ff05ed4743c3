/*
 * A Qt tree widget listing the library's drives with icon, size, free space and file system; it is
 * filled when activated and emptied when deactivated. Each row's item stores an index into rows_,
 * which owns the drive descriptions, so DriveInfo maps an item back to its description even after
 * the rows are reordered. Clicking a column header reorders the rows by that column's key in
 * tags_: the key's sign gives the direction, and it flips after each click.
 */
#include "drivelistview.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "program_folders.h"
#include "size_text.h"

namespace {

constexpr int kRowRole = Qt::UserRole + 1;
constexpr int kFileSystemColumnWidth = 100;

// Converts a text field of a drive description to QString.
#define DRIVE_TEXT(drive, field) QString::fromStdU16String(DRIVE_DESCRIPTION_TEXT(drive, field))

// An iconKind of 4 or more falls back to the first picture.
QIcon DriveIcon(quint8 iconKind) {
  static const char* const kPictures[] = {"drive_fixed.png", "drive_removable.png", "drive_optical.png",
                                          "drive_image.png"};
  const quint8 kind = iconKind < 4 ? iconKind : 0;
  return QIcon(frame::LoadGraphic(QString::fromLatin1(kPictures[kind])));
}

int LocaleCompare(const QString& a, const QString& b) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const int result = collator.compare(a, b);
  // Reduces the collator's result to -1, 0 or 1, so the sign can be flipped for descending order.
  return (result > 0) - (result < 0);
}

template <typename T>
int Sign(T a, T b) {
  return (a > b) - (a < b);
}

}  // namespace

QString DriveNameText(const _DriveDescription& drive) {
  QString name = DRIVE_TEXT(drive, displayName).trimmed();
  // A name such as "Disk, lost volume at 1,048,576 bytes (E:)" is rebuilt with translated text and
  // the offset from partitionOffset in the locale's grouping. The optional letter suffix is kept
  // as it was.
  static const QRegularExpression lost(QStringLiteral("^(.*), lost volume at [0-9,]+ bytes( \\(.:\\))?$"));
  const QRegularExpressionMatch m = lost.match(name);
  if (!m.hasMatch()) return name;
  return TZRDriveListView::tr("%1, lost volume at %2 bytes")
             .arg(m.captured(1), QLocale().toString(drive.partitionOffset)) +
         m.captured(2);
}

QString DriveFileSystemName(const _DriveDescription& drive) {
  return DRIVE_TEXT(drive, fileSystemName);
}

TZRDriveListView::TZRDriveListView(const fse::FileSystemLibrary* library, QWidget* parent)
    : QTreeWidget(parent), library_(library) {
  setObjectName(QStringLiteral("drivelist"));
  setColumnCount(4);
  setHeaderLabels({tr("Name"), tr("Size"), tr("Free"), tr("Filesystem")});
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAllColumnsShowFocus(true);
  setIconSize(QSize(24, 24));
  header()->setSectionsClickable(true);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::Stretch);
  header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  header()->setSectionResizeMode(3, QHeaderView::Fixed);
  header()->resizeSection(3, kFileSystemColumnWidth);
  headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  connect(header(), &QHeaderView::sectionClicked, this, &TZRDriveListView::ColClick);
}

void TZRDriveListView::SetActive(bool active) {
  // Only a change of state refills or clears, so activating twice does not enumerate the drives
  // again.
  if (active == FActive) return;
  if (active) {
    Fill();
  } else {
    Clear();
  }
  FActive = active;
}

void TZRDriveListView::Clear() {
  clear();
  rows_.clear();
}

int TZRDriveListView::CheckCount() const {
  int count = 0;
  for (int i = 0; i < topLevelItemCount(); ++i) count += topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
  return count;
}

void TZRDriveListView::Fill() {
  Clear();
  // The placeholder is painted at once so it shows while the library enumerates. Updates stay off
  // until all rows are added, and the placeholder is removed first.
  addTopLevelItem(new QTreeWidgetItem({tr("Detecting...")}));
  viewport()->repaint();
  setUpdatesEnabled(false);
  Clear();
  std::array<char16, 64> letters{};
  // The count is clamped to the 64-letter buffer in case the library reports more letters than it
  // wrote.
  const auto count = std::min<std::uint32_t>(library_->GetDriveLetters(letters.data(), letters.size()), letters.size());
  QTreeWidgetItem* preferred = nullptr;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto drive = std::make_unique<_DriveDescription>();
    if (!library_->DescribeDrive(letters[i], drive.get())) continue;
    // Drives whose type is not in FDriveTypes are skipped. The letter is read before the
    // description is moved into rows_.
    if (!FDriveTypes.contains(static_cast<TDriveType>(drive->driveType))) continue;
    const QChar letter = QChar(drive->letter).toLower();
    AddDrive(std::move(drive));
    // The item just added is the last top-level item; it becomes current once updates are back on.
    if (letter == preferredDrive_) preferred = topLevelItem(topLevelItemCount() - 1);
  }
  setUpdatesEnabled(true);
  if (preferred != nullptr) setCurrentItem(preferred);
}

void TZRDriveListView::AddDrive(std::unique_ptr<_DriveDescription> drive) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, DriveNameText(*drive));
  item->setIcon(0, DriveIcon(drive->iconKind));
  item->setText(1, SizeText(drive->totalBytes));
  item->setText(2, SizeText(drive->freeBytes));
  item->setText(3, DRIVE_TEXT(*drive, fileSystemName));
  item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  const QString source = DRIVE_TEXT(*drive, sourcePath);
  const QString mountPoint = DRIVE_TEXT(*drive, mountPoint);
  const QString where = mountPoint.isEmpty() ? source : tr("%1, mounted on %2").arg(source, mountPoint);
  // Where on its disk the volume lies names it for good; a letter holds only while the program runs.
  item->setToolTip(
      0, where + QLatin1Char('\n') +
             tr("At byte %1 of the disk, %2 bytes long")
                 .arg(QLocale().toString(drive->partitionOffset), QLocale().toString(drive->partitionLength)));
  // rows_.size() before the push is the index the new description will take.
  item->setData(0, kRowRole, static_cast<int>(rows_.size()));
  rows_.push_back(std::move(drive));
  addTopLevelItem(item);
}

const _DriveDescription* TZRDriveListView::DriveInfo(const QTreeWidgetItem* item) const {
  if (item == nullptr) return nullptr;
  const QVariant row = item->data(0, kRowRole);
  if (!row.isValid()) return nullptr;
  // Items without the role, such as the placeholder, give nullptr.
  return rows_.at(static_cast<std::size_t>(row.toInt())).get();
}

const _DriveDescription* TZRDriveListView::SelectedDrive() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? nullptr : DriveInfo(selected.first());
}

// The key's magnitude picks the field (1 letter, 2 total size, 3 free space, 4 file system) and
// its sign is ignored here. Any other value compares equal.
int TZRDriveListView::Compare(const _DriveDescription& a, const _DriveDescription& b, int key) {
  switch (std::abs(key)) {
    case 1: return LocaleCompare(QString(QChar(a.letter)), QString(QChar(b.letter)));
    case 2: return Sign(a.totalBytes, b.totalBytes);
    case 3: return Sign(a.freeBytes, b.freeBytes);
    case 4: return LocaleCompare(DRIVE_TEXT(a, fileSystemName), DRIVE_TEXT(b, fileSystemName));
    default: return 0;
  }
}

void TZRDriveListView::ColClick(int column) {
  // Columns with no entry in tags_ do not sort.
  if (column < 0 || column >= static_cast<int>(tags_.size())) return;
  const int key = tags_.at(static_cast<std::size_t>(column));
  QTreeWidgetItem* current = currentItem();
  QList<QTreeWidgetItem*> items;
  while (topLevelItemCount() > 0) items.append(takeTopLevelItem(0));
  std::stable_sort(items.begin(), items.end(), [this, key](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    const _DriveDescription* da = DriveInfo(a);
    const _DriveDescription* db = DriveInfo(b);
    if (da == nullptr || db == nullptr) return false;
    // A negative key reverses the order: key -2 sorts by total size, largest first.
    return Compare(*da, *db, key) * (key > 0 ? 1 : -1) < 0;
  });
  addTopLevelItems(items);
  // The current item is set again because taking the items out of the tree loses it.
  if (current != nullptr) setCurrentItem(current);
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(column, key > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
  // Flipping the sign makes the next click on the same column sort the other way.
  tags_.at(static_cast<std::size_t>(column)) = -key;
}
