/*
 * Shows the file-type catalogue as a two-column checkable tree. There is one bold group row per
 * category, with automatic tristate, and under it one row per file type. Each type row stores a
 * pointer to its TFileTypeList, which lives in FCat. CheckedMask collects the pointers of the
 * checked rows and has ExtensionMask build the mask from them. So the pointers stay valid only as
 * long as the dialog, and SelectFileTypeMask reads the mask before its stack-held form is
 * destroyed.
 */
#include "fmextensions.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Row data slot that holds the type pointer.
constexpr int kTypeRole = Qt::UserRole + 1;

// The catalogue's strings are UTF-8, as read from the file.
QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// FCat is created in the initializer list, so it exists before FormCreate runs at the end. The
// list and the button box are parented to the dialog, which deletes them with it.
TfrmExtensionForm::TfrmExtensionForm(const QString& dataFolder, const QString& languageCode, QWidget* parent)
    : VelintoHelpDialog(parent),
      FCat(std::make_unique<classify::TFileTypeCategories>()),
      lv_ext(new QTreeWidget(this)) {
  setObjectName(QStringLiteral("frmExtensionForm"));
  setWindowTitle(tr("Filter by Filetype"));
  lv_ext->setObjectName(QStringLiteral("lv_ext"));
  lv_ext->setColumnCount(2);
  lv_ext->setRootIsDecorated(false);
  lv_ext->setUniformRowHeights(true);
  lv_ext->header()->setStretchLastSection(true);

  auto* pnl_AssiMenu = new QDialogButtonBox(this);
  pnl_AssiMenu->setObjectName(QStringLiteral("pnl_AssiMenu"));
  QPushButton* btn_ok = pnl_AssiMenu->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
  btn_ok->setObjectName(QStringLiteral("btn_ok"));
  btn_ok->setDefault(true);
  QPushButton* btn_cancel = pnl_AssiMenu->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
  btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
  connect(pnl_AssiMenu, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(pnl_AssiMenu, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lv_ext, 1);
  layout->addWidget(pnl_AssiMenu);
  resize(560, 520);
  FormCreate(dataFolder, languageCode);
}

TfrmExtensionForm::~TfrmExtensionForm() = default;

// If loading fails, the headers remain, an error box is shown, and no rows are added.
void TfrmExtensionForm::FormCreate(const QString& dataFolder, const QString& languageCode) {
  lv_ext->clear();
  lv_ext->setHeaderLabels({tr("Description"), tr("Extension")});
  try {
    // The file name is appended directly, so dataFolder must end with a path separator.
    FCat->LoadFromFile((dataFolder + QStringLiteral("fileextensions.xml")).toStdString(), languageCode.toStdString());
  } catch (const classify::CatalogueError& error) {
    QMessageBox::critical(this, windowTitle(), QString::fromStdString(error.what()));
    return;
  }
  QFont bold = lv_ext->font();
  bold.setBold(true);
  for (int c = 0; c < FCat->ItemCount(); ++c) {
    const classify::TFileTypeCategory& category = FCat->Item(c);
    auto* group = new QTreeWidgetItem(lv_ext, {FromUtf8(category.Name())});
    group->setFont(0, bold);
    // With automatic tristate, checking a group checks all its types, and the group shows partial
    // when only some of them are checked.
    group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    group->setFirstColumnSpanned(true);
    for (int t = 0; t < category.ItemCount(); ++t) {
      const classify::TFileTypeList& type = category.Item(t);
      auto* item = new QTreeWidgetItem(
          group, {FromUtf8(type.Description()), FromUtf8(classify::JoinExtensions(type.Extensions().Entries()))});
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setCheckState(0, Qt::Unchecked);
      // The address stays valid because each type lives on the heap under FCat, and the catalogue
      // is not reloaded after this point.
      item->setData(0, kTypeRole, QVariant::fromValue(static_cast<const void*>(&type)));
    }
  }
  lv_ext->expandAll();
  lv_ext->resizeColumnToContents(0);
}

// Only type rows are read; a checked group counts only through its children. The mask follows
// display order, group after group.
QString TfrmExtensionForm::CheckedMask() const {
  std::vector<const classify::TFileTypeList*> checked;
  for (int g = 0; g < lv_ext->topLevelItemCount(); ++g) {
    const QTreeWidgetItem* group = lv_ext->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i) {
      const QTreeWidgetItem* item = group->child(i);
      if (item->checkState(0) != Qt::Checked) continue;
      checked.push_back(static_cast<const classify::TFileTypeList*>(item->data(0, kTypeRole).value<const void*>()));
    }
  }
  return FromUtf8(classify::ExtensionMask(checked));
}

QString SelectFileTypeMask(const QString& dataFolder, const QString& languageCode, QWidget* parent) {
  TfrmExtensionForm form(dataFolder, languageCode, parent);
  return form.exec() == QDialog::Accepted ? form.CheckedMask() : QString();
}
