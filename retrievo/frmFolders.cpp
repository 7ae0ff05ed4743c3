#include "frmFolders.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

Tformfolders::Tformfolders(QTreeView* tree, FolderTreeModel* model, std::function<void(bool)> attachHandlers,
                           QWidget* parent)
    : QDialog(parent),
      tree_(tree),
      model_(model),
      attachHandlers_(std::move(attachHandlers)),
      panel_(new QWidget(this)) {
  setObjectName(QStringLiteral("formfolders"));
  setWindowTitle(tr("Choose Folder"));
  auto* layout = new QVBoxLayout(this);
  panel_->setObjectName(QStringLiteral("pn_tree"));
  auto* panelLayout = new QVBoxLayout(panel_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(360, 460);
}

Tformfolders::~Tformfolders() = default;

std::optional<ChosenFolder> Tformfolders::Choose() {
  const QModelIndex before = tree_->currentIndex();
  QWidget* home = tree_->parentWidget();
  auto* homeLayout = qobject_cast<QBoxLayout*>(home->layout());
  const int position = homeLayout != nullptr ? homeLayout->indexOf(tree_) : -1;
  const int stretch = position >= 0 ? homeLayout->stretch(position) : 0;
  const QRect bounds = tree_->geometry();

  attachHandlers_(false);
  panel_->layout()->addWidget(tree_);
  tree_->show();
  const bool chosen = exec() == QDialog::Accepted;
  std::optional<ChosenFolder> result;
  const QModelIndex current = tree_->currentIndex();
  if (chosen && current.isValid()) {
    const TNodeData* node = model_->NodeData(current);
    ChosenFolder folder;
    folder.inDustbin = node->nodeType == nt_bitbucket;
    folder.dustEntry = folder.inDustbin && current.parent().isValid() ? node->dustbin : nullptr;
    folder.hasEntry = node->entry != nullptr;
    if (folder.hasEntry) {
      folder.id = node->entry->lEntryID;
      folder.idEx = node->entry->lEntryIDEx;
      const bool noPath = node->entry->strFullPath == nullptr || node->entry->strFullPath[0] == 0;
      folder.path = noPath ? node->Caption : QString::fromUtf16(node->entry->strFullPath);
    } else {
      folder.path = node->Caption;
    }
    result = folder;
  }

  tree_->setCurrentIndex(before);
  if (homeLayout != nullptr) {
    homeLayout->insertWidget(position, tree_, stretch);
  } else {
    tree_->setParent(home);
    tree_->setGeometry(bounds);
  }
  tree_->show();
  attachHandlers_(true);
  return result;
}
