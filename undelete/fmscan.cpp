/*
 * Builds the two-page "New Scan" window on top of ScanWizard: a page to choose the drive and the
 * deep scan, and a page with the scan's progress label, bar and cancel button. "Next" or
 * activating a drive calls StartScanPage. Timer1Timer then does the work in one pass: it takes the
 * selected drive, records its file system through SetDrive, scans it through ScanVolume, carves
 * the free space when the deep scan is on, and reports damage or an unsupported file system. It
 * ends the window with Done(mrOk) after a usable scan, otherwise with Done(mrCancel).
 */
#include "fmscan.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "fsengine/error_codes.h"

namespace {

QPushButton* Button(const QString& objectName, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(objectName);
  return button;
}

}  // namespace

// The pages are added in this order, so the drive choice is the stack's first page and the scan
// page its second.
TfmNewScan::TfmNewScan(const fse::FileSystemLibrary* library) : ScanWizard(library) {
  setObjectName(QStringLiteral("fmNewScan"));
  setWindowTitle(tr("New Scan"));
  Header()->SetTitle(tr("New Scan"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pages_);
  pages_->addWidget(MakeChoosePage());
  pages_->addWidget(MakeScanPage());
  // The size counts the header as well; with a header 60 px high the window becomes 658 × 566.
  resize(kClientSize.width(), kClientSize.height() + Header()->height());
  LockFormSizing();
}

// Each page gets a QVBoxLayout here, which is what lets MakeChoosePage and MakeScanPage cast
// page->layout() to QVBoxLayout.
QWidget* TfmNewScan::MakePage(const QString& objectName, const QString& title, const QString& text) {
  auto* page = new QWidget(pages_);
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
  // drivelist is made elsewhere; it only moves onto this page here.
  drivelist->setParent(page);
  layout->addWidget(drivelist, 1);
  AddDeepScanBox(layout, page, QStringLiteral("lbl_deepscan"));
  // The label is looked up by the name just passed to AddDeepScanBox and used without a null
  // check, so that call must create a QLabel with exactly this name.
  page->findChild<QLabel*>(QStringLiteral("lbl_deepscan"))
      ->setText(tr("A DeepScan searches each sector for FAT directory signatures and NTFS file records, and the "
                   "free space for files by their content (listed in \"Carved Files\"). Use this option if a normal "
                   "scan doesn't find the deleted file, or after a quick format."));
  connect(drivelist, &QTreeWidget::itemClicked, this, &TfmNewScan::drivelistClick);
  // Activating a drive (double-click or Enter) starts the scan directly, the same as "Next >".
  connect(drivelist, &QTreeWidget::itemActivated, this, &TfmNewScan::btn_nextClick);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(MakeOpenImageButton(page));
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
  // This only raises the flag; the window stays open and nothing here ends it.
  connect(cancel, &QPushButton::clicked, this, [this] { FCancel = true; });
  return page;
}

void TfmNewScan::Open() {
  FormShow();
  CenterOnScreen();
  show();
  raise();
  activateWindow();
  // Focus goes to the drive list so a drive can be picked with the keyboard at once.
  drivelist->setFocus();
}

// Every click on an unsupported drive warns.
void TfmNewScan::drivelistClick() {
  UpdateDeepScanBox(true);
}

void TfmNewScan::btn_nextClick() {
  StartScanPage();
}

// Every drive is handed to the library, which decides; one it cannot read is called unsupported, with
// the reason it gave.
void TfmNewScan::Timer1Timer() {
  // Stopped first so the scan, which runs inside this slot, starts only once.
  Timer1.stop();
  const _DriveDescription* drive = drivelist->SelectedDrive();
  // With no drive selected the window ends as cancelled, without a scan.
  if (drive == nullptr) {
    Done(mrCancel);
    return;
  }
  const QChar letter(drive->letter);
  // The result is kept only for the message below; the scan is tried even on a drive that SetDrive
  // calls unsupported.
  const bool supported = SetDrive(letter);
  // The deep scan also searches the free space by content; a stop of that part keeps what was found.
  SetCarving(chk_deepscan->isChecked());
  // A close requested during the scan counts as a failure even when the scan itself succeeded.
  const bool scanned = ScanVolume(letter) && !CloseRequested();
  if (scanned && Carving()) CarveDrive(letter, true);
  if (scanned && VolumeDamaged()) ReportDamage();
  // The unsupported message appears only after a failed scan; any other failure ends as a silent
  // cancel.
  if (!scanned && (!supported || LastScanCode() == fse::kErrorUnsupportedFileSystem)) {
    ShowUnsupported(UnsupportedReason());
  }
  Done(scanned ? mrOk : mrCancel);
}

bool TfmNewScan::SetDrive(QChar drive) {
  // The wait cursor is set and events are processed before DescribeDrive, so the cursor change is
  // visible while the library is busy.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  FCurrentDrive = drive;
  _DriveDescription description{};
  // When the library cannot describe the drive, the file system is recorded as 0.
  FCurrentFileSystem = library_->DescribeDrive(drive.unicode(), &description) ? description.fileSystem : 0;
  const bool supported = IsFat(FCurrentFileSystem) || FCurrentFileSystem == kNtfs;
  QApplication::restoreOverrideCursor();
  QCoreApplication::processEvents();
  return supported;
}

bool TfmNewScan::ScanVolume(QChar drive) {
  return Scanned(OpenScannedVolume(drive, chk_deepscan->isChecked()));
}
