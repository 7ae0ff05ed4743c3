/*
 * Builds and drives the recovery progress window: a fixed-size form with a prompt, three
 * caption/value rows, two 0–100 bars and a Cancel button. FormShow resets everything and centres
 * the window before each recovery. The recovery then calls UpdateStatus, which paints changed
 * values at once and runs pending events so that clicks still arrive. Cancel and the close button
 * only set FCancel, which the caller has to poll.
 */
#include "formrecoverstatus.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Fixed client size, held by LockFormSizing below, which is why the value labels must not be
// allowed to grow the layout.
constexpr QSize kStatusSize(520, 300);

QProgressBar* Bar(const QString& objectName, QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(objectName);
  // Progress is given in percent; QProgressBar ignores values outside this range.
  bar->setRange(0, 100);
  return bar;
}

}  // namespace

TfrmRecoverStatus::TfrmRecoverStatus(QWidget* parent)
    : TVelintoBorderlessForm(VelintoHeader::CloseButton, parent),
      lb_file(new QLabel(this)),
      lb_folder(new QLabel(this)),
      lb_size(new QLabel(this)) {
  setObjectName(QStringLiteral("frmRecoverStatus"));
  setWindowTitle(tr("Recovering..."));
  Header()->SetTitle(tr("Recovering..."));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(18, 14, 18, 14);
  layout->setSpacing(8);
  auto* text = new QLabel(tr("Please wait until the recover process has been finished."), ClientArea());
  text->setWordWrap(true);
  layout->addWidget(text);

  auto* values = new QGridLayout;
  values->setColumnStretch(1, 1);
  const std::pair<QString, QLabel*> rows[] = {
      {tr("File:"), lb_file}, {tr("Folder:"), lb_folder}, {tr("Size:"), lb_size}};
  int row = 0;
  for (const auto& [caption, label] : rows) {
    auto* captionLabel = new QLabel(caption, ClientArea());
    captionLabel->setStyleSheet(QStringLiteral("font-weight: 600;"));
    // The labels were created with the form as parent; they are moved into the client area so that
    // they sit beside their captions.
    label->setParent(ClientArea());
    // A long path must not widen the fixed window.
    label->setMinimumWidth(1);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    values->addWidget(captionLabel, row, 0);
    values->addWidget(label, row, 1);
    ++row;
  }
  lb_file->setObjectName(QStringLiteral("lb_file"));
  lb_folder->setObjectName(QStringLiteral("lb_folder"));
  lb_size->setObjectName(QStringLiteral("lb_size"));
  layout->addLayout(values);
  ProgressBar1 = Bar(QStringLiteral("ProgressBar1"), ClientArea());
  pg_total = Bar(QStringLiteral("pg_total"), ClientArea());
  layout->addWidget(ProgressBar1);
  layout->addWidget(pg_total);
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btn_cancel = new QPushButton(tr("Cancel"), ClientArea());
  btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
  buttons->addWidget(btn_cancel);
  layout->addLayout(buttons);
  // Only raises the flag; nothing here interrupts the running recovery.
  connect(btn_cancel, &QPushButton::clicked, this, [this] { FCancel = true; });

  resize(kStatusSize);
  LockFormSizing();
}

void TfrmRecoverStatus::FormShow() {
  // Cleared so that a Cancel from the previous recovery does not stop the next one at once.
  FCancel = false;
  ProgressBar1->setValue(0);
  pg_total->setValue(0);
  for (QLabel* label : {lb_file, lb_folder, lb_size}) label->clear();
  pg_total->show();
  // primaryScreen can be null when no screen is attached; the window then keeps its last position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  show();
  raise();
}

void TfrmRecoverStatus::SetText(QLabel* label, const QString& text) {
  // Unchanged text skips the repaint and the event pass, which keeps frequent calls with the same
  // folder or size cheap.
  if (label->text() == text) return;
  label->setText(text);
  label->repaint();
  // Lets a Cancel click reach FCancel while the recovery holds the thread.
  QCoreApplication::processEvents();
}

// The bar first, so that whatever is painted while the texts change already shows the new position.
void TfrmRecoverStatus::UpdateStatus(const QString& file, const QString& folder, int progress, const QString& size) {
  if (ProgressBar1->value() != progress) {
    ProgressBar1->setValue(progress);
    ProgressBar1->repaint();
  }
  SetText(lb_file, file);
  SetText(lb_folder, folder);
  SetText(lb_size, size);
}

// The close button asks the running recovery to stop; the window goes when the recovery has ended.
void TfrmRecoverStatus::closeEvent(QCloseEvent* event) {
  // Ignored, so the window stays up; only the flag changes.
  event->ignore();
  FCancel = true;
}
