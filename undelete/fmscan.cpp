#include "fmscan.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

#include "scan_progress.h"

namespace {

constexpr int kStartDelayMilliseconds = 100;
constexpr quint8 kNtfs = 5;

bool IsFat(quint8 fileSystem) {
  return fileSystem >= 2 && fileSystem <= 4;
}

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

QPushButton* Button(const QString& objectName, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(objectName);
  return button;
}

}  // namespace

TfmNewScan::TfmNewScan(const fse::FileSystemLibrary* library)
    : TVelintoBorderlessForm(TVelintoHeader::HelpButton | TVelintoHeader::CloseButton),
      FLibrary(library),
      FPages(new QStackedWidget(ClientArea())),
      drivelist(new TZRDriveListView(library, nullptr)) {
  setObjectName(QStringLiteral("fmNewScan"));
  setWindowTitle(tr("New Scan"));
  setWindowModality(Qt::ApplicationModal);
  Header()->SetTitle(tr("New Scan"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FPages);
  FPages->addWidget(MakeChoosePage());
  FPages->addWidget(MakeScanPage());
  Timer1.setSingleShot(true);
  Timer1.setInterval(kStartDelayMilliseconds);
  connect(&Timer1, &QTimer::timeout, this, &TfmNewScan::Timer1Timer);
  resize(kClientSize.width(), kClientSize.height() + Header()->height());
  LockFormSizing();
}

QWidget* TfmNewScan::MakePage(const QString& objectName, const QString& title, const QString& text) {
  auto* page = new QWidget(FPages);
  page->setObjectName(objectName);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(24, 18, 24, 14);
  layout->setSpacing(8);
  auto* titleLabel = new QLabel(title, page);
  titleLabel->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; color: #3b2600;"));
  layout->addWidget(titleLabel);
  layout->addWidget(WrappedLabel(text, page));
  layout->addSpacing(8);
  return page;
}

QWidget* TfmNewScan::MakeChoosePage() {
  QWidget* page = MakePage(QStringLiteral("pg_drives"), tr("Which drive do you want to scan?"),
                           tr("Choose the drive which should be scanned. The filesystem will be scanned for "
                              "deleted files."));
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  layout->addWidget(new QLabel(tr("Available Drives:"), page));
  drivelist->setParent(page);
  layout->addWidget(drivelist, 1);
  chk_deepscan = new QCheckBox(tr("Activate FAT DeepScan"), page);
  chk_deepscan->setObjectName(QStringLiteral("chk_deepscan"));
  lbl_deepscan = WrappedLabel(tr("A DeepScan scans each sector for FAT directory signatures. Use this option if a "
                                 "normal scan doesn´t find the deleted file."),
                              page);
  lbl_deepscan->setObjectName(QStringLiteral("lbl_deepscan"));
  lbl_deepscan->setStyleSheet(QStringLiteral("color: #555;"));
  chk_deepscan->hide();
  lbl_deepscan->hide();
  layout->addWidget(chk_deepscan);
  layout->addWidget(lbl_deepscan);
  connect(drivelist, &QTreeWidget::itemClicked, this, &TfmNewScan::drivelistClick);
  connect(drivelist, &QTreeWidget::itemActivated, this, &TfmNewScan::btn_nextClick);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  QPushButton* next = Button(QStringLiteral("btn_next"), tr("Next >"), page);
  next->setDefault(true);
  QPushButton* cancel = Button(QStringLiteral("btn_cancel1"), tr("Cancel"), page);
  buttons->addWidget(next);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(next, &QPushButton::clicked, this, &TfmNewScan::btn_nextClick);
  connect(cancel, &QPushButton::clicked, this, [this] { Done(mrCancel); });
  return page;
}

QWidget* TfmNewScan::MakeScanPage() {
  QWidget* page = MakePage(QStringLiteral("pg_scanning"), tr("Scanning Drive"),
                           tr("The drive is beeing scanned. This make take a few seconds depening on how much files "
                              "are available at this drive."));
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  layout->addSpacing(24);
  lbl_scanprogress = new QLabel(tr("Scanning..."), page);
  lbl_scanprogress->setObjectName(QStringLiteral("lbl_scanprogress"));
  pb1 = new QProgressBar(page);
  pb1->setObjectName(QStringLiteral("pb1"));
  pb1->setRange(0, 100);
  layout->addWidget(lbl_scanprogress);
  layout->addWidget(pb1);
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  QPushButton* cancel = Button(QStringLiteral("btn_cancel2"), tr("Cancel"), page);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, [this] { FCancel = true; });
  return page;
}

void TfmNewScan::Open() {
  FormShow();
  CenterOnScreen();
  show();
  raise();
  activateWindow();
  drivelist->setFocus();
}

void TfmNewScan::FormShow() {
  drivelist->SetActive(false);
  drivelist->SetActive(true);
  FPages->setCurrentIndex(0);
  FCloseRequested = false;
}

// FAT drives offer the deep scan, NTFS drives hide it (a ticked box stays ticked), others are refused.
void TfmNewScan::drivelistClick() {
  const _DriveDescription* drive = drivelist->SelectedDrive();
  if (drive == nullptr) return;
  if (IsFat(drive->fileSystem)) {
    chk_deepscan->show();
    lbl_deepscan->show();
  } else if (drive->fileSystem == kNtfs) {
    chk_deepscan->hide();
    lbl_deepscan->hide();
  } else {
    ShowUnsupported();
  }
}

void TfmNewScan::ShowUnsupported() {
  QMessageBox box(QMessageBox::Information, tr("Warning"), tr("This filesystem is not supported!"), QMessageBox::Ok,
                  this);
  box.exec();
}

void TfmNewScan::btn_nextClick() {
  if (FPages->currentIndex() != 0) return;
  if (drivelist->SelectedDrive() == nullptr) {
    QMessageBox box(QMessageBox::Information, windowTitle(), tr("Please choose a drive."), QMessageBox::Ok, this);
    box.exec();
    return;
  }
  pb1->setValue(0);
  lbl_scanprogress->clear();
  FPages->setCurrentIndex(1);
  Timer1.start();
}

// An unsupported drive gets its message and is still handed to the library, which decides.
void TfmNewScan::Timer1Timer() {
  Timer1.stop();
  const _DriveDescription* drive = drivelist->SelectedDrive();
  if (drive == nullptr) {
    Done(mrCancel);
    return;
  }
  const QChar letter(drive->letter);
  SetDrive(letter);
  const bool scanned = ScanVolume(letter);
  Done(scanned && !FCloseRequested ? mrOk : mrCancel);
}

bool TfmNewScan::SetDrive(QChar drive) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  FCurrentDrive = drive;
  _DriveDescription description{};
  FCurrentFileSystem = FLibrary->DescribeDrive(drive.unicode(), &description) ? description.fileSystem : 0;
  const bool supported = IsFat(FCurrentFileSystem) || FCurrentFileSystem == kNtfs;
  if (!supported) ShowUnsupported();
  QApplication::restoreOverrideCursor();
  QCoreApplication::processEvents();
  return supported;
}

bool TfmNewScan::ScanVolume(QChar drive) {
  FLibrary->CloseVolume(FVolume);
  FVolume = 0;
  FCancel = false;
  FScanning = true;
  _EnumResult result{};
  FLibrary->OpenVolume(&result, drive.unicode(), &FVolume, chk_deepscan->isChecked() ? 1 : 0, 1, 0,
                       &TfmNewScan::ProgressCallback, this);
  FScanning = false;
  return result.errorcode == 0;
}

bool TfmNewScan::OnProgress(int status, qint64 done, qint64 total) {
  const bool cancel = FCancel;
  const int percent = ScanProgressPercent(status, done, total);
  lbl_scanprogress->setText(tr("%1 % completed...").arg(percent));
  pb1->setValue(percent);
  QCoreApplication::processEvents();
  return cancel;
}

FseBool FSE_CALL TfmNewScan::ProgressCallback(int32_t status, const char16* /*data*/, int64_t done, int64_t total,
                                              void* userData) {
  return static_cast<TfmNewScan*>(userData)->OnProgress(status, done, total) ? 1 : 0;
}

void TfmNewScan::Done(ModalResult result) {
  Timer1.stop();
  hide();
  emit finished(result);
}

// The close button ends the program through the "cancel" result; a running scan is asked to stop first
// and the window closes once the library has returned.
void TfmNewScan::closeEvent(QCloseEvent* event) {
  event->ignore();
  FCancel = true;
  if (FScanning) {
    FCloseRequested = true;
    return;
  }
  if (isVisible()) Done(mrCancel);
}
