/*
 * Shows the scanned volume's folder tree for picking a folder. The constructor asks the library
 * for the base entries and shows only the root; a folder's subfolders are fetched the first time
 * it is expanded, through AddChildren, which gathers them with FolderCallback into a vector. Each
 * tree item carries its entry pointer under kEntryRole, and every path is read back from that
 * entry. SelectPath walks down the tree by path prefix, loading levels as it goes, and
 * SelectedPath reads the current item.
 */
#include "folder_dialog.h"

#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QVBoxLayout>

#include <vector>

namespace {

// kEntryRole holds the item's PItemData; kFilledRole marks an item whose children have already
// been loaded.
constexpr int kEntryRole = Qt::UserRole + 1;
constexpr int kFilledRole = Qt::UserRole + 2;

PItemData EntryOf(const QTreeWidgetItem* item) {
  return static_cast<PItemData>(item->data(0, kEntryRole).value<void*>());
}

// The trailing backslash makes the prefix test in SelectPath match whole folder names: "E:\doc\"
// is not a prefix of "E:\docs\2023\".
QString PathOf(PItemData entry) {
  QString path = entry->strFullPath != nullptr ? QString::fromUtf16(entry->strFullPath) : QString();
  if (!path.endsWith(QLatin1Char('\\'))) path += QLatin1Char('\\');
  return path;
}

}  // namespace

VolumeFolderDialog::VolumeFolderDialog(const fse::FileSystemLibrary* library, VolumeID volume, QWidget* parent)
    : QDialog(parent), library_(library), volume_(volume), tree_(new QTreeWidget(this)) {
  setObjectName(QStringLiteral("dlg_selectdirectory"));
  resize(420, 460);
  tree_->setHeaderHidden(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tree_);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(tree_, &QTreeWidget::itemExpanded, this, &VolumeFolderDialog::AddChildren);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);

  PItemData root = nullptr;
  PItemData unknown = nullptr;
  library_->GetBaseEntries(volume_, &root, &unknown);
  // Without a root entry the tree stays empty, and SelectedPath then returns an empty string.
  if (root == nullptr) return;
  auto* top = new QTreeWidgetItem(tree_, {PathOf(root)});
  top->setIcon(0, QFileIconProvider().icon(QAbstractFileIconProvider::Drive));
  top->setData(0, kEntryRole, QVariant::fromValue(static_cast<void*>(root)));
  // The root shows an expand arrow before its children are known; expanding it triggers
  // AddChildren.
  top->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  tree_->setCurrentItem(top);
}

FseBool FSE_CALL VolumeFolderDialog::FolderCallback(PItemData item, int64_t /*current*/, int64_t /*total*/,
                                                    void* userData) {
  static_cast<std::vector<PItemData>*>(userData)->push_back(item);
  return 0;
}

// Children are asked for the first time a folder opens.
void VolumeFolderDialog::AddChildren(QTreeWidgetItem* item) {
  if (item->data(0, kFilledRole).toBool()) return;
  // The mark is set before the enumeration, so expanding the folder again does not add its
  // children a second time.
  item->setData(0, kFilledRole, true);
  const PItemData parent = EntryOf(item);
  _EnumOptions options = DefaultEnumOptions();
  // Both the checked bits and their wanted values are the directory bit, which limits the listing
  // to folders.
  options.eCheckFlags = FSE_SET_BIT(ff_directory);
  options.eFileFlags = FSE_SET_BIT(ff_directory);
  options.lParentFolderID = parent->lEntryID;
  options.lParentFolderIDEx = parent->lEntryIDEx;
  std::vector<PItemData> folders;
  _EnumResult result{};
  library_->EnumSubItems(&result, volume_, &options, &VolumeFolderDialog::FolderCallback, &folders);
  const QIcon icon = QFileIconProvider().icon(QAbstractFileIconProvider::Folder);
  for (const PItemData folder : folders) {
    auto* child = new QTreeWidgetItem(item, {QString::fromUtf16(folder->strFileName)});
    child->setIcon(0, icon);
    child->setData(0, kEntryRole, QVariant::fromValue(static_cast<void*>(folder)));
    // Only folders for which the library counts subfolders get an expand arrow.
    child->setChildIndicatorPolicy(library_->GetSubFolderCount(volume_, folder) > 0
                                       ? QTreeWidgetItem::ShowIndicator
                                       : QTreeWidgetItem::DontShowIndicator);
  }
  item->sortChildren(0, Qt::AscendingOrder);
}

void VolumeFolderDialog::SelectPath(const QString& path) {
  QTreeWidgetItem* item = tree_->topLevelItem(0);
  if (item == nullptr) return;
  const QString wanted = path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('\\');
  bool descended = true;
  // setExpanded loads each level's children through AddChildren before they are searched. For
  // "E:\docs\2023\" the walk goes from "E:\" to "E:\docs\" and then to "E:\docs\2023\", and it
  // stops at the first level with no matching child, which stays selected. The comparison ignores
  // case.
  while (descended) {
    tree_->setCurrentItem(item);
    item->setExpanded(true);
    descended = false;
    for (int i = 0; i < item->childCount(); ++i) {
      QTreeWidgetItem* child = item->child(i);
      if (wanted.startsWith(PathOf(EntryOf(child)), Qt::CaseInsensitive)) {
        item = child;
        descended = true;
        break;
      }
    }
  }
}

QString VolumeFolderDialog::SelectedPath() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  return item != nullptr ? PathOf(EntryOf(item)) : QString();
}
