/*
 * Shows the shared folder tree model in a dialog of its own, with start preselected, and turns the
 * accepted row into a ChosenFolder. Choose runs the dialog modally and reads the node under the
 * current index: whether it is in the recycle bin, its recycled-folder list, its entry IDs and a
 * path to display.
 */
#include "frmFolders.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

Tformfolders::Tformfolders(FolderTreeModel* model, const QModelIndex& start, QWidget* parent)
    : QDialog(parent), model_(model), tree_(new QTreeView(this)) {
  setObjectName(QStringLiteral("formfolders"));
  setWindowTitle(tr("Choose Folder"));
  auto* layout = new QVBoxLayout(this);
  tree_->setObjectName(QStringLiteral("tv_choosefolder"));
  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  tree_->setUniformRowHeights(true);
  // Columns size to their contents and text is never elided, so long folder names scroll sideways.
  tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tree_->header()->setStretchLastSection(false);
  tree_->setTextElideMode(Qt::ElideNone);
  if (start.isValid()) {
    tree_->setCurrentIndex(start);
    tree_->scrollTo(start);
  }
  layout->addWidget(tree_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(360, 460);
}

std::optional<ChosenFolder> Tformfolders::Choose() {
  if (exec() != QDialog::Accepted) return std::nullopt;
  const QModelIndex current = tree_->currentIndex();
  const TNodeData* node = model_->NodeData(current);
  // An accepted dialog with no node under the current index counts as cancelled.
  if (node == nullptr) return std::nullopt;
  ChosenFolder folder;
  folder.inDustbin = node->nodeType == nt_bitbucket;
  // Only a child of the recycle-bin node names a recycled folder; the bin node itself gives
  // nullptr, meaning the whole bin.
  folder.dustEntry = folder.inDustbin && current.parent().isValid() ? node->dustbin : nullptr;
  folder.hasEntry = node->entry != nullptr;
  if (folder.hasEntry) {
    folder.id = node->entry->lEntryID;
    folder.idEx = node->entry->lEntryIDEx;
    // A null or empty full path falls back to the tree caption.
    const bool noPath = node->entry->strFullPath == nullptr || node->entry->strFullPath[0] == 0;
    folder.path = noPath ? node->Caption : QString::fromUtf16(node->entry->strFullPath);
  } else {
    folder.path = node->Caption;
  }
  return folder;
}
