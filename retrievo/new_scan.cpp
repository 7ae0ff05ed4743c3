/*
 * A two-page wizard for choosing a drive and scanning it. The first page lists drives with
 * deep-scan and content-search boxes, image opening and a lost-partition search. The scan itself
 * runs in Timer1Timer, which reads the drive's description, opens the volume, searches by content
 * if chosen and ends with Done. After a success Done is called through a short single-shot timer.
 * Cancel on the scan page only sets FCancel, which the scan steps check.
 */
#include "new_scan.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "engine_error_text.h"
#include "fsengine/error_codes.h"
#include "scan_progress.h"

namespace {

// Pause between a finished scan and Done(mrOk); Done stops the timer, so an earlier ending is
// never overridden.
constexpr int kCloseDelayMilliseconds = 500;
constexpr QSize kWizardSize(680, 500);

}  // namespace

Tfmnewscan::Tfmnewscan(const fse::FileSystemLibrary* library, ScanClient* client, const QString& languageCode)
    : ScanWizard(library), client_(client), flags_(new LanguageFlagBar(languageCode, this)) {
  setObjectName(QStringLiteral("fmnewscan"));
  setWindowTitle(tr("New Scan"));
  Header()->SetTitle(tr("New Scan"));
  Header()->AddTrailingWidget(flags_);
  connect(flags_, &LanguageFlagBar::languageChosen, this, &Tfmnewscan::languageChosen);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pages_);
  pages_->addWidget(MakeChoosePage());
  pages_->addWidget(MakeScanPage());

  tmr_close.setSingleShot(true);
  tmr_close.setInterval(kCloseDelayMilliseconds);
  connect(&tmr_close, &QTimer::timeout, this, [this] { Done(mrOk); });

  resize(kWizardSize);
  LockFormSizing();
}

QWidget* Tfmnewscan::MakePage(const QString& objectName, const QString& title, const QString& subtitle,
                              const QString& heading, const QString& text) {
  auto* page = new QWidget(pages_);
  page->setObjectName(objectName);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* band = new QWidget(page);
  band->setObjectName(objectName + QStringLiteral("_title"));
  band->setAttribute(Qt::WA_StyledBackground);
  // The selector names only the band's object, so the white background and border do not spread to
  // its labels.
  band->setStyleSheet(
      QStringLiteral("#%1 { background: white; border-bottom: 1px solid #e2d6bd; }").arg(band->objectName()));
  auto* bandLayout = new QVBoxLayout(band);
  bandLayout->setContentsMargins(22, 12, 22, 12);
  auto* titleLabel = new QLabel(title, band);
  titleLabel->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; color: #3b2600;"));
  bandLayout->addWidget(titleLabel);
  bandLayout->addWidget(WrappedLabel(subtitle, band));
  layout->addWidget(band);

  auto* body = new QWidget(page);
  // The two page builders find this widget by the name "body" with findChild and add their
  // controls to its layout.
  body->setObjectName(QStringLiteral("body"));
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(22, 16, 22, 12);
  bodyLayout->setSpacing(8);
  auto* headingLabel = new QLabel(heading, body);
  headingLabel->setStyleSheet(QStringLiteral("font-weight: 600;"));
  bodyLayout->addWidget(headingLabel);
  bodyLayout->addWidget(WrappedLabel(text, body));
  layout->addWidget(body, 1);
  return page;
}

QWidget* Tfmnewscan::MakeChoosePage() {
  QWidget* page =
      MakePage(QStringLiteral("JvWizardInteriorPage1"), tr("Choose a drive"),
               tr("Choose the drive which should be scanned for deleted files"), tr("Which drive do you want to scan?"),
               tr("Choose the drive which should be scanned. The filesystem will be analyzed and "
                  "searched for deleted files."));
  auto* body = page->findChild<QWidget*>(QStringLiteral("body"));
  // The static_cast depends on MakePage giving the body a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(body->layout());
  drivelist->setParent(body);
  layout->addWidget(drivelist, 1);
  AddDeepScanBox(layout, body, QStringLiteral("lb_extendedscan"));
  AddCarveBox(layout, body);
  connect(drivelist, &QTreeWidget::itemClicked, this, &Tfmnewscan::drivelistClick);
  connect(drivelist, &QTreeWidget::currentItemChanged, this, [this] {
    UpdateDeepScanBox(false);
    UpdateLostPartitionsButton();
  });
  // Activating a drive, by double-click or Enter, starts the scan just like the Start button.
  connect(drivelist, &QTreeWidget::itemActivated, this, &Tfmnewscan::JvWizardInteriorPage1NextButtonClick);

  lbl_lostpartitions = WrappedLabel(QString(), body);
  lbl_lostpartitions->setObjectName(QStringLiteral("lbl_lostpartitions"));
  lbl_lostpartitions->hide();
  layout->addWidget(lbl_lostpartitions);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(MakeOpenImageButton(body));
  btn_searchlost = new QPushButton(tr("Search for lost partitions"), body);
  btn_searchlost->setObjectName(QStringLiteral("btn_searchlost"));
  btn_searchlost->setToolTip(
      tr("Reads the whole disk of the chosen drive for volumes its partition table does "
         "not name (a deleted or damaged table)"));
  connect(btn_searchlost, &QPushButton::clicked, this, &Tfmnewscan::SearchLostPartitions);
  buttons->addWidget(btn_searchlost);
  buttons->addStretch(1);
  btn_start = new QPushButton(tr("&Start Scan"), body);
  btn_start->setObjectName(QStringLiteral("btn_start"));
  btn_start->setDefault(true);
  btn_cancel1 = new QPushButton(tr("Cancel"), body);
  btn_cancel1->setObjectName(QStringLiteral("btn_cancel1"));
  buttons->addWidget(btn_start);
  buttons->addWidget(btn_cancel1);
  layout->addLayout(buttons);
  connect(btn_start, &QPushButton::clicked, this, &Tfmnewscan::JvWizardInteriorPage1NextButtonClick);
  connect(btn_cancel1, &QPushButton::clicked, this, [this] { Done(mrCancel); });
  return page;
}

QWidget* Tfmnewscan::MakeScanPage() {
  QWidget* page =
      MakePage(QStringLiteral("JvWizardInteriorPage2"), tr("Scanning..."),
               tr("The drive is scanned for deleted files. This may take a while."), tr("Analyzing Drive..."),
               tr("Please wait until filesystem information are scanned. This process may take a while "
                  "depending on the amount of files on your drive or size of the disk."));
  auto* body = page->findChild<QWidget*>(QStringLiteral("body"));
  auto* layout = static_cast<QVBoxLayout*>(body->layout());
  layout->addSpacing(24);
  lbl_scanprogress = new QLabel(body);
  lbl_scanprogress->setObjectName(QStringLiteral("lbl_scanprogress"));
  pb1 = new QProgressBar(body);
  pb1->setObjectName(QStringLiteral("pb1"));
  pb1->setRange(0, 100);
  pb1->setTextVisible(false);
  layout->addWidget(lbl_scanprogress);
  layout->addWidget(pb1);
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btn_cancel2 = new QPushButton(tr("Cancel"), body);
  btn_cancel2->setObjectName(QStringLiteral("btn_cancel2"));
  buttons->addWidget(btn_cancel2);
  layout->addLayout(buttons);
  // Cancel here only sets FCancel; the running scan and Timer1Timer check it.
  connect(btn_cancel2, &QPushButton::clicked, this, [this] { FCancel = true; });
  return page;
}

void Tfmnewscan::Open(const QWidget* over) {
  FormShow();
  UpdateDeepScanBox(false);
  UpdateLostPartitionsButton();
  // Centred on the main window when it is shown, else on the screen.
  const QRect area = over != nullptr && over->isVisible() ? over->frameGeometry()
                     : screen() != nullptr                ? screen()->availableGeometry()
                                                          : QRect();
  // Without a visible owner or a screen the rectangle is null and invalid, so the window keeps its
  // position.
  if (area.isValid()) move(area.center() - rect().center());
  show();
  raise();
  activateWindow();
  drivelist->setFocus();
}

// A click warns about an unsupported file system; moving through the list with the keys only updates
// the deep-scan box.
void Tfmnewscan::drivelistClick() {
  UpdateDeepScanBox(true);
}

QString Tfmnewscan::DriveLetters() const {
  std::array<char16, 64> letters{};
  // The count the library returns is capped at the buffer's 64 units, so a larger count cannot
  // read past it.
  const auto count = std::min<std::uint32_t>(library_->GetDriveLetters(letters.data(), letters.size()), letters.size());
  return QString::fromUtf16(letters.data(), static_cast<qsizetype>(count));
}

// A whole disk: a partition of one, or a drive in which no file system was found.
void Tfmnewscan::UpdateLostPartitionsButton() {
  const _DriveDescription* drive = drivelist->SelectedDrive();
  btn_searchlost->setEnabled(drive != nullptr && (drive->partitionOffset > 0 || drive->fileSystem == 0));
}

void Tfmnewscan::SearchLostPartitions() {
  const _DriveDescription* drive = drivelist->SelectedDrive();
  if (drive == nullptr) return;
  const QChar searched(drive->letter);
  // Wait cursor for the blocking search, restored before the list is rebuilt.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString before = DriveLetters();
  const int found = library_->SearchLostVolumes(searched.unicode());
  QApplication::restoreOverrideCursor();
  QChar chosen = searched;
  // The first letter not present before the search becomes the preferred drive: "CD" before and
  // "CDE" after selects E; with no new letter the searched drive stays chosen.
  for (const QChar letter : DriveLetters()) {
    if (!before.contains(letter)) {
      chosen = letter;
      break;
    }
  }
  drivelist->SetPreferredDrive(chosen);
  drivelist->SetActive(false);
  drivelist->SetActive(true);
  lbl_lostpartitions->setText(found > 0 ? tr("Lost partitions found: %1. They are listed above, named after the disk "
                                             "and where they start on it.")
                                              .arg(found)
                                        : tr("No lost partitions were found on this disk."));
  lbl_lostpartitions->show();
  UpdateDeepScanBox(false);
  UpdateLostPartitionsButton();
}

void Tfmnewscan::JvWizardInteriorPage1NextButtonClick() {
  StartScanPage();
}

void Tfmnewscan::AddCarveBox(QBoxLayout* layout, QWidget* parent) {
  chk_carve = new QCheckBox(tr("Also search free space for files by their content (slower)"), parent);
  chk_carve->setObjectName(QStringLiteral("chk_carve"));
  lbl_carve = WrappedLabel(QString(), parent);
  lbl_carve->setObjectName(QStringLiteral("lbl_carve"));
  lbl_carve->setStyleSheet(QStringLiteral("color: #555;"));
  chk_carve->hide();
  lbl_carve->hide();
  layout->addWidget(chk_carve);
  layout->addWidget(lbl_carve);
  connect(chk_carve, &QCheckBox::toggled, this, [this](bool checked) {
    // Only choices made while the box is enabled are remembered, so the forced check for an
    // unknown file system does not overwrite carveChosen_.
    if (chk_carve->isEnabled()) carveChosen_ = checked;
  });
}

void Tfmnewscan::UpdateDeepScanBox(bool warn) {
  const _DriveDescription* drive = drivelist->SelectedDrive();
  if (drive == nullptr) return;
  const bool known = IsFat(drive->fileSystem) || drive->fileSystem == kNtfs;
  // A drive without a known file system is searched by content instead of being refused.
  ScanWizard::UpdateDeepScanBox(warn && known);
  // For an unknown file system the box is disabled and checked, so its scan always searches by
  // content; for FAT or NTFS it shows the last choice.
  chk_carve->setEnabled(known);
  chk_carve->setChecked(known ? carveChosen_ : true);
  lbl_carve->setText(known ? tr("Finds files whose folder entries are gone (after a format, for example) by "
                                "what their content starts with. Such files have no names.")
                           : tr("No known file system was found on this drive. Its files are searched for by "
                                "their content in every sector."));
  chk_carve->show();
  lbl_carve->show();
}

void Tfmnewscan::Timer1Timer() {
  Timer1.stop();
  const _DriveDescription* drive = drivelist->SelectedDrive();
  // With no drive selected the wizard ends as cancelled.
  if (drive == nullptr) {
    Done(mrCancel);
    return;
  }
  const QChar letter(drive->letter);
  const bool supported = SetDrive(letter);
  FDeepScan = chk_deepscan->isChecked();
  SetCarving(chk_carve->isChecked());
  // A scan that worked and was not asked to close reports any damage, then goes on to the optional
  // content search.
  if (ScanVolume(letter) && !CloseRequested()) {
    if (VolumeDamaged()) ReportDamage();
    FinishScan(letter, true);
    return;
  }
  // The library is the judge: a drive the description did not know may still be read, and one it
  // knew may turn out unreadable; either way the library's notes say why.
  const bool unreadable = !supported || LastScanCode() == fse::kErrorUnsupportedFileSystem;
  // An unreadable drive still gets a content-only search when that was chosen and neither a cancel
  // nor a close is pending.
  if (unreadable && Carving() && !FCancel && !CloseRequested()) {
    FinishScan(letter, false);
    return;
  }
  // The reason is shown only for an unreadable drive; a cancel or other failure ends quietly as
  // cancelled.
  if (unreadable) ShowUnsupported(UnsupportedReason());
  Done(mrCancel);
}

void Tfmnewscan::FinishScan(QChar drive, bool fileSystemRead) {
  if (Carving()) {
    const int code = CarveDrive(drive, fileSystemRead);
    // Without a file-system part the search by content is the scan: its failure is the scan's.
    if (!fileSystemRead && code != fse::kErrorNone && code != fse::kErrorCancelled) {
      ShowUnsupported(EngineErrorText(code));
      Done(mrCancel);
      return;
    }
  }
  // A stop of the search by content keeps what was found.
  if (CloseRequested()) {
    Done(mrOk);
    return;
  }
  // A normal end goes through tmr_close, which calls Done(mrOk) after the delay.
  tmr_close.start();
}

bool Tfmnewscan::SetDrive(QChar drive) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Events are pumped so the wait cursor shows before DescribeDrive blocks.
  QCoreApplication::processEvents();
  FCurrentDrive = drive;
  _DriveDescription description{};
  const bool known = library_->DescribeDrive(drive.unicode(), &description);
  bool supported = true;
  // Only FAT and NTFS set a caption for the unknown-files entry; any other or undescribed drive
  // keeps the previous caption and counts as unsupported.
  if (known && IsFat(description.fileSystem)) {
    unknownFilesCaption_ = tr("Found signatures");
  } else if (known && description.fileSystem == kNtfs) {
    unknownFilesCaption_ = tr("Unknown files and folders");
  } else {
    supported = false;
  }
  QApplication::restoreOverrideCursor();
  QCoreApplication::processEvents();
  return supported;
}

bool Tfmnewscan::ScanVolume(QChar drive) {
  const int code = OpenScannedVolume(drive, FDeepScan);
  // A stopped scan is no scan, also when the reader kept what it had found before the stop.
  return Scanned(code) && !FCancel;
}

void Tfmnewscan::ReleasePreviousScan() {
  // The client's earlier scan data is cleared and it is given the caption set by the last SetDrive
  // call.
  client_->ClearScanData();
  client_->SetUnknownFilesCaption(unknownFilesCaption_);
}

int Tfmnewscan::ProgressPercent(int status, qint64 currentRead, qint64 totalSize) {
  return ScanProgressPercent(status, currentRead, totalSize);
}

void Tfmnewscan::Done(ModalResult result) {
  // The close timer is stopped first so a pending delayed mrOk cannot fire after another result.
  tmr_close.stop();
  ScanWizard::Done(result);
}
