#include "frmFolders.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

Tformfolders::Tformfolders(QTreeView* tree, TFolderTreeModel* model, std::function<void(bool)> attachHandlers,
                           QWidget* parent)
    : QDialog(parent),
      FTree(tree),
      FModel(model),
      FAttachHandlers(std::move(attachHandlers)),
      FPanel(new QWidget(this)) {
  setObjectName(QStringLiteral("formfolders"));
  setWindowTitle(tr("Choose Folder"));
  auto* layout = new QVBoxLayout(this);
  FPanel->setObjectName(QStringLiteral("pn_tree"));
  auto* panelLayout = new QVBoxLayout(FPanel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FPanel, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(360, 460);
}

Tformfolders::~Tformfolders() = default;

std::optional<TChosenFolder> Tformfolders::Choose() {
  const QModelIndex before = FTree->currentIndex();
  QWidget* home = FTree->parentWidget();
  auto* homeLayout = qobject_cast<QBoxLayout*>(home->layout());
  const int position = homeLayout != nullptr ? homeLayout->indexOf(FTree) : -1;
  const int stretch = position >= 0 ? homeLayout->stretch(position) : 0;
  const QRect bounds = FTree->geometry();

  FAttachHandlers(false);
  FPanel->layout()->addWidget(FTree);
  FTree->show();
  const bool chosen = exec() == QDialog::Accepted;
  std::optional<TChosenFolder> result;
  const QModelIndex current = FTree->currentIndex();
  if (chosen && current.isValid()) {
    const TNodeData* node = FModel->NodeData(current);
    TChosenFolder folder;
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

  FTree->setCurrentIndex(before);
  if (homeLayout != nullptr) {
    homeLayout->insertWidget(position, FTree, stretch);
  } else {
    FTree->setParent(home);
    FTree->setGeometry(bounds);
  }
  FTree->show();
  FAttachHandlers(true);
  return result;
}
