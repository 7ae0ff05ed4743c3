/*
 * A modal window asks whether a folder that still holds existing files is recovered whole or only
 * its deleted files. Execute fills the path label and radio buttons, shows the window and runs its
 * own QEventLoop until OK, Cancel or the close box calls Finish. Finish stores the result and
 * quits that loop, and only on OK is the caller's flag updated from rb_all.
 */
#include "frmrecycleoptions.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr QSize kOptionsSize(580, 290);

}  // namespace

TformRecycleOptions::TformRecycleOptions(QWidget* parent)
    : TVelintoBorderlessForm(VelintoHeader::HelpButton | VelintoHeader::CloseButton, parent),
      lb_path(new QLabel(this)) {
  setObjectName(QStringLiteral("formRecycleOptions"));
  setWindowTitle(tr("Recovery Settings"));
  setWindowModality(Qt::ApplicationModal);
  Header()->SetTitle(tr("Recovery Settings"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(18, 14, 18, 14);
  layout->setSpacing(8);
  auto* intro = new QLabel(tr("The selected folder contains non-deleted files, too:"), ClientArea());
  intro->setWordWrap(true);
  layout->addWidget(intro);
  lb_path->setParent(ClientArea());
  lb_path->setObjectName(QStringLiteral("lb_path"));
  lb_path->setStyleSheet(QStringLiteral("font-weight: 600;"));
  lb_path->setWordWrap(true);
  lb_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(lb_path);
  auto* choose = new QLabel(tr("Please choose an action:"), ClientArea());
  layout->addWidget(choose);
  rb_all = new QRadioButton(tr("Recover all Files"), ClientArea());
  rb_all->setObjectName(QStringLiteral("rb_all"));
  rb_deleted = new QRadioButton(tr("Recover deleted Files only"), ClientArea());
  rb_deleted->setObjectName(QStringLiteral("rb_deleted"));
  layout->addWidget(rb_all);
  layout->addWidget(rb_deleted);
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btn_ok = new QPushButton(tr("&OK"), ClientArea());
  btn_ok->setObjectName(QStringLiteral("btn_ok"));
  btn_ok->setDefault(true);
  btn_cancel = new QPushButton(tr("Cancel"), ClientArea());
  btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
  buttons->addWidget(btn_ok);
  buttons->addWidget(btn_cancel);
  layout->addLayout(buttons);
  // Both buttons end the local loop through Finish instead of closing the window, which Execute
  // hides once the loop returns.
  connect(btn_ok, &QPushButton::clicked, this, [this] { Finish(mrOk); });
  connect(btn_cancel, &QPushButton::clicked, this, [this] { Finish(mrCancel); });

  // Wide enough for the header's title in every language ("Wiederherstellungsoptionen").
  resize(kOptionsSize.expandedTo(QSize(minimumSizeHint().width(), 0)));
  LockFormSizing();
}

int TformRecycleOptions::Execute(QWidget* owner, const QString& path, bool& all) {
  lb_path->setText(path);
  rb_all->setChecked(all);
  rb_deleted->setChecked(!all);
  // The result is reset on every call, so a loop ended by anything other than OK counts as Cancel.
  modalResult_ = mrCancel;
  // Centres the window on the owner's frame by moving its own centre onto the owner's.
  if (owner != nullptr) move(owner->frameGeometry().center() - rect().center());
  show();
  raise();
  activateWindow();
  btn_ok->setFocus();
  loop_.exec();
  hide();
  // Only OK writes back the choice; on Cancel the caller's flag keeps the value it came with.
  if (modalResult_ == mrOk) all = rb_all->isChecked();
  return modalResult_;
}

void TformRecycleOptions::Finish(int result) {
  modalResult_ = result;
  loop_.quit();
}

void TformRecycleOptions::closeEvent(QCloseEvent* event) {
  // The close box is ignored and counts as Cancel, so the window is not destroyed and can be shown
  // again by later calls.
  event->ignore();
  Finish(mrCancel);
}
