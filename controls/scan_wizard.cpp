/*
 * Drives a scan from the drive page. A drive or added disk image is chosen, then StartScanPage
 * switches to the scan page and starts Timer1, whose Timer1Timer is left to the subclass.
 * OpenScannedVolume and CarveDrive report progress into lbl_scanprogress and pb1 while pumping
 * events. This lets the close button or Esc set FCancel, which reaches the library through the
 * callbacks' return values. A usable scan calls ReleasePreviousScan and closes the old volumes
 * before the new FVolume takes their place. Carved entries are remembered so VolumeOf can route
 * each entry to its volume.
 */
#include "scan_wizard.h"

#include <QKeyEvent>

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <algorithm>
#include <array>

#include "engine_error_text.h"
#include "engine_text.h"
#include "filetypeclassifier.h"
#include "fsengine/error_codes.h"
#include "help.h"
#include "program_folders.h"
#include "scan_progress.h"

namespace {

// Timer1's single shot: Timer1Timer runs this many milliseconds after StartScanPage.
constexpr int kStartDelayMilliseconds = 100;
// More notes would only make the details unreadable; the command line lists them all.
constexpr int kShownDamageNotes = 20;
// UTF-16 units of each buffer a damage note is copied into.
constexpr uint32_t kNoteCapacity = 512;
// How long the window waits for the carve between two looks at its progress and the cancel button.
constexpr uint32_t kCarvePollMilliseconds = 50;

}  // namespace

ScanWizard::ScanWizard(const fse::FileSystemLibrary* library)
    : TVelintoBorderlessForm(VelintoHeader::HelpButton | VelintoHeader::CloseButton),
      library_(library),
      pages_(new QStackedWidget(ClientArea())),
      drivelist(new TZRDriveListView(library, nullptr)) {
  // Application-modal: the program's other windows take no input while the wizard is open.
  setWindowModality(Qt::ApplicationModal);
  Timer1.setSingleShot(true);
  Timer1.setInterval(kStartDelayMilliseconds);
  connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

QLabel* ScanWizard::WrappedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

void ScanWizard::AddDeepScanBox(QBoxLayout* layout, QWidget* parent, const QString& labelName) {
  // chk_deepscan is created here, so AddDeepScanBox must run before UpdateDeepScanBox touches it.
  chk_deepscan = new QCheckBox(tr("Activate DeepScan (FAT and NTFS)"), parent);
  chk_deepscan->setObjectName(QStringLiteral("chk_deepscan"));
  deepScanLabel_ = WrappedLabel(tr("A DeepScan searches each sector for FAT directory signatures and NTFS file "
                                   "records. Use this option if a normal scan doesn't find the deleted file, or "
                                   "after a quick format."),
                                parent);
  deepScanLabel_->setObjectName(labelName);
  deepScanLabel_->setStyleSheet(QStringLiteral("color: #555;"));
  // UpdateDeepScanBox here only shows these two widgets; they start hidden.
  chk_deepscan->hide();
  deepScanLabel_->hide();
  layout->addWidget(chk_deepscan);
  layout->addWidget(deepScanLabel_);
}

void ScanWizard::UpdateDeepScanBox(bool warn) {
  const _DriveDescription* drive = drivelist->SelectedDrive();
  // With no drive selected, nothing is shown and nothing is warned about.
  if (drive == nullptr) return;
  // IsFat covers file-system codes 2 to 4 and 6; NTFS is 5.
  if (IsFat(drive->fileSystem) || drive->fileSystem == kNtfs) {
    chk_deepscan->show();
    deepScanLabel_->show();
  } else if (warn) {
    // The description found no file system the library reads (a FAT boot sector without a usable
    // layout included): the words a failed scan of the drive would end with.
    ShowUnsupported(EngineErrorText(fse::kErrorUnsupportedFileSystem));
  }
}

QPushButton* ScanWizard::MakeOpenImageButton(QWidget* parent) {
  auto* button = new QPushButton(tr("Open disk image…"), parent);
  button->setObjectName(QStringLiteral("btn_openimage"));
  connect(button, &QPushButton::clicked, this, &ScanWizard::ChooseDiskImage);
  return button;
}

// Not modal for the program's sake alone: a test finds the chooser among the window's children.
void ScanWizard::ChooseDiskImage() {
  // Deleted on close and opened with open(), so this returns at once and AddDiskImage runs when a
  // file is picked.
  auto* chooser = new QFileDialog(this, tr("Open disk image"));
  chooser->setObjectName(QStringLiteral("dlg_openimage"));
  chooser->setAttribute(Qt::WA_DeleteOnClose);
  chooser->setOption(QFileDialog::DontUseNativeDialog);
  chooser->setFileMode(QFileDialog::ExistingFile);
  chooser->setNameFilters({tr("Disk images (*.img *.dd *.raw *.bin *.001 *.aa *.E01 *.e01 *.vhd *.vhdx *.vmdk "
                              "*.qcow2 *.qcow)"),
                           tr("All files (*)")});
  connect(chooser, &QFileDialog::fileSelected, this, &ScanWizard::AddDiskImage);
  chooser->open();
}

void ScanWizard::AddDiskImage(const QString& path) {
  std::array<char16, 512> error{};
  char16 letter = 0;
  // Letter 0 is passed, and the letter given to the image comes back in letter. A nonzero return
  // leaves the list as it was.
  if (library_->AddImageDrive(path.toUtf8().constData(), 0, &letter, error.data(), error.size()) != 0) {
    QMessageBox::warning(this, windowTitle(),
                         tr("The disk image cannot be opened:\n%1").arg(QString::fromUtf16(error.data())));
    return;
  }
  // Toggling the list inactive and active again, as FormShow does, reloads it with the new drive
  // preferred.
  drivelist->SetPreferredDrive(QChar(letter));
  drivelist->SetActive(false);
  drivelist->SetActive(true);
  // warn is false: no unsupported-filesystem message is shown for the image at this point.
  UpdateDeepScanBox(false);
}

void ScanWizard::ShowUnsupported(const QString& reason) {
  QMessageBox box(QMessageBox::Information, tr("Warning"), tr("This filesystem is not supported!"), QMessageBox::Ok,
                  this);
  box.setObjectName(QStringLiteral("msg_unsupported"));
  box.setInformativeText(reason);
  box.exec();
}

QString ScanWizard::UnsupportedReason() const {
  QStringList reasons;
  // Notes of volume 0 are read, at most kShownDamageNotes of them.
  const int count = library_->GetDamageNoteCount(0);
  for (int i = 0; i < count && i < kShownDamageNotes; ++i) {
    char16 where[kNoteCapacity] = {};
    char16 what[kNoteCapacity] = {};
    // A note the library does not return (0) is skipped rather than shown empty.
    if (library_->GetDamageNote(0, i, where, what, kNoteCapacity) == 0) continue;
    reasons << tr("%1 (%2)").arg(EngineText(QString::fromUtf16(what)), EngineText(QString::fromUtf16(where)));
  }
  // The error code's text is used only when no note explained the failure, and never for success
  // or a stop.
  if (reasons.isEmpty() && lastScanCode_ != fse::kErrorNone && lastScanCode_ != fse::kErrorCancelled) {
    reasons << EngineErrorText(lastScanCode_);
  }
  return reasons.join(QLatin1Char('\n'));
}

void ScanWizard::StartScanPage() {
  // Runs only from the drive page; a call while the scan page shows does nothing.
  if (pages_->currentIndex() != 0) return;
  if (drivelist->SelectedDrive() == nullptr) {
    QMessageBox::information(this, windowTitle(), tr("Please choose a drive."));
    return;
  }
  pb1->setValue(0);
  lbl_scanprogress->clear();
  lbl_scanprogress->setWordWrap(true);
  // The timer needs the event loop, so the page switch below happens before Timer1Timer runs.
  Timer1.start();
  pages_->setCurrentIndex(1);
}

int ScanWizard::OpenScannedVolume(QChar drive, bool deepScan) {
  FCancel = false;
  // Whether a carve follows is fixed at the start, so the label says "Part 1 of 2" for the whole
  // scan.
  carveAfterFileSystem_ = carving_;
  scanning_ = true;
  // The rate and clock restart, so the time left counts from this scan.
  rate_.Start();
  scanClock_.start();
  _EnumResult result{};
  VolumeID fresh = 0;
  // Blocks until the library returns; progress and stop requests travel through ProgressCallback
  // with this wizard as user data.
  library_->OpenVolume(&result, drive.unicode(), &fresh, deepScan ? 1 : 0, 1, 0, &ScanWizard::ProgressCallback, this);
  scanning_ = false;
  lastScanCode_ = result.errorcode;
  // FCancel counts as well: a stop the library did not act on still throws the new volume away.
  if (!Scanned(result.errorcode) || FCancel) {
    // A stopped open may still have given a handle.
    if (fresh != 0) library_->CloseVolume(fresh);
    // The current drive goes back to that of the volume that is kept.
    FCurrentDrive = volumeDrive_;
    // A stop reported as 0 or 9 becomes the cancel code, so callers see the stop; any other error
    // passes unchanged.
    return result.errorcode == fse::kErrorNone || result.errorcode == fse::kErrorSectorCorrupt ? fse::kErrorCancelled
                                                                                               : result.errorcode;
  }
  // The order matters: the subclass lets go of the old entries, their volumes are closed, and only
  // then does fresh become FVolume.
  ReleasePreviousScan();
  CloseScanVolumes();
  FVolume = fresh;
  volumeDrive_ = drive;
  // A reader may note damage and still answer 0 (a FAT chain that loops, a size past the volume): the
  // notes decide, not only the code.
  damaged_ = result.errorcode == fse::kErrorSectorCorrupt || library_->GetDamageNoteCount(FVolume) > 0;
  return result.errorcode;
}

bool ScanWizard::Scanned(int code) {
  return code == fse::kErrorNone || code == fse::kErrorSectorCorrupt;
}

QString ScanWizard::DamageNotes() const {
  QStringList lines;
  const int count = library_->GetDamageNoteCount(FVolume);
  for (int i = 0; i < count && i < kShownDamageNotes; ++i) {
    char16 where[kNoteCapacity] = {};
    char16 what[kNoteCapacity] = {};
    if (library_->GetDamageNote(FVolume, i, where, what, kNoteCapacity) == 0) continue;
    lines << EngineText(QString::fromUtf16(where)) + QStringLiteral(": ") + EngineText(QString::fromUtf16(what));
  }
  // With 25 notes, 20 are listed, followed by "... and 5 more".
  if (count > kShownDamageNotes) lines << tr("... and %1 more").arg(count - kShownDamageNotes);
  return lines.join(QLatin1Char('\n'));
}

void ScanWizard::ReportDamage() {
  QMessageBox box(QMessageBox::Warning, windowTitle(),
                  tr("The drive is damaged. The files and folders that could still be read are shown; some may be "
                     "missing or incomplete."),
                  QMessageBox::Ok, this);
  box.setDetailedText(DamageNotes());
  box.exec();
}

bool ScanWizard::OnProgress(int status, qint64 done, qint64 total) {
  const int percent = ScanProgressPercent(status, done, total);
  const QString rate = rate_.Text(status, done, total, scanClock_.elapsed());
  if (carveAfterFileSystem_) {
    lbl_scanprogress->setText(tr("Part 1 of 2, the file system: %1 % completed...").arg(percent) + rate);
    pb1->setValue(percent / 2);
  } else {
    lbl_scanprogress->setText(tr("%1 % completed...").arg(percent) + rate);
    pb1->setValue(percent);
  }
  // Runs the event loop inside the library's call, so the label repaints and the close button or
  // Esc can set FCancel.
  QCoreApplication::processEvents();
  // true asks the library to stop the open.
  return FCancel;
}

FseBool FSE_CALL ScanWizard::ProgressCallback(int32_t status, const char16* /*data*/, int64_t done, int64_t total,
                                              void* userData) {
  // userData is the wizard passed to OpenVolume; the bool from OnProgress becomes 1 or 0.
  return static_cast<ScanWizard*>(userData)->OnProgress(status, done, total) ? 1 : 0;
}

// The carved files go in the categories of the file-type catalogue, named in the program's language.
QString ScanWizard::CarveFolders() {
  // The first field names the top folder; each later one is NAME=ext;ext, and all are joined with
  // '|'.
  QStringList folders{tr("Carved Files")};
  classify::TFileTypeCategories catalogue;
  try {
    catalogue.LoadFromFile((frame::DataFolder() + QStringLiteral("fileextensions.xml")).toStdString(),
                           frame::CurrentLanguageCode().toStdString());
  } catch (const classify::CatalogueError&) {
    // Without a readable catalogue, only the top folder's name is given.
    return folders.first();
  }
  for (int i = 0; i < catalogue.ItemCount(); ++i) {
    const classify::TFileTypeCategory& category = catalogue.Item(i);
    QStringList extensions;
    for (int j = 0; j < category.ItemCount(); ++j) {
      for (const std::string& extension : category.Item(j).Extensions().Entries()) {
        extensions << QString::fromStdString(extension);
      }
    }
    folders << QString::fromStdString(category.Name()) + QLatin1Char('=') + extensions.join(QLatin1Char(';'));
  }
  // The catch-all category comes last, after every catalogue category.
  folders << tr("Other") + QStringLiteral("=*");
  return folders.join(QLatin1Char('|'));
}

void ScanWizard::CloseScanVolumes() {
  if (FVolume != 0) library_->CloseVolume(FVolume);
  if (FCarveVolume != 0) library_->CloseVolume(FCarveVolume);
  FVolume = 0;
  FCarveVolume = 0;
  // Carved entries belong to the closed carve volume, so they are forgotten with it.
  carvedEntries_.clear();
  carvedFilesFolder_ = nullptr;
}

int ScanWizard::CarveDrive(QChar drive, bool fileSystemRead) {
  FCancel = false;
  // A carve on its own replaces the previous scan now; after a file-system part, the FVolume just
  // opened is kept.
  if (!fileSystemRead) {
    ReleasePreviousScan();
    CloseScanVolumes();
    volumeDrive_ = drive;
    FCurrentDrive = drive;
    damaged_ = false;
  }
  carveAfterFileSystem_ = fileSystemRead;
  scanning_ = true;
  // After a file-system part, whole is false; a carve on its own searches with whole set.
  int code = StartCarve(drive, !fileSystemRead);
  // A file system that cannot tell its free space: every sector is searched instead.
  if (code == fse::kErrorUnsupportedFileSystem && !FCancel) {
    // The failed start's carve volume is closed and FCarveVolume cleared before the retry over
    // every sector.
    library_->CloseVolume(FCarveVolume);
    FCarveVolume = 0;
    code = StartCarve(drive, true);
  }
  scanning_ = false;
  // A stop keeps what was found: its entries are remembered just like those of a finished carve.
  if (code != fse::kErrorNone && code != fse::kErrorCancelled) {
    if (FCarveVolume != 0) library_->CloseVolume(FCarveVolume);
    FCarveVolume = 0;
    return code;
  }
  RememberCarvedEntries();
  return code;
}

int ScanWizard::StartCarve(QChar drive, bool whole) {
  // The counters are reset before the worker thread starts writing them.
  carveProgress_.done = 0;
  carveProgress_.total = 0;
  carveProgress_.found = 0;
  carveProgress_.stop = false;
  carveRate_.Start();
  scanClock_.start();
  const std::u16string folders = CarveFolders().toStdU16String();
  const _CarveOptions options{sizeof(_CarveOptions), whole ? FSE_CARVE_WHOLE : 0u, 0, nullptr,
                              folders.empty() ? nullptr : folders.c_str()};
  int code =
      library_->StartCarve(drive.unicode(), &options, &ScanWizard::CarveCallback, &carveProgress_, &FCarveVolume);
  if (code != fse::kErrorNone) return code;
  // Polls every 50 ms; FCancel becomes the atomic stop flag, which CarveCallback returns to the
  // library on the worker's next report.
  while ((code = library_->WaitCarve(FCarveVolume, kCarvePollMilliseconds)) == FSE_CARVE_RUNNING) {
    if (FCancel) carveProgress_.stop = true;
    ShowCarveProgress();
    QCoreApplication::processEvents();
  }
  // One last update after the wait, so the label and bar show the final counts.
  ShowCarveProgress();
  return code;
}

void ScanWizard::ShowCarveProgress() {
  const qint64 done = carveProgress_.done;
  const qint64 total = carveProgress_.total;
  // Integer division, capped at 100: 999 of 1000 gives 99, and a done past total still gives 100.
  const int percent = total > 0 ? static_cast<int>(std::min<qint64>(done * 100 / total, 100)) : 0;
  const QString text = carveAfterFileSystem_ ? tr("Part 2 of 2, the search by content: %1 % completed...")
                                             : tr("Search by content: %1 % completed...");
  // Status 0 is always passed, so the rate in MB/s is shown along with the time left.
  lbl_scanprogress->setText(text.arg(percent) + carveRate_.Text(0, done, total, scanClock_.elapsed()) +
                            QStringLiteral("\n") + tr("Files found: %1").arg(carveProgress_.found.load()));
  // After a file-system part the carve fills the bar's second half, so 40 % becomes 70.
  pb1->setValue(carveAfterFileSystem_ ? 50 + percent / 2 : percent);
}

// The carved entries are those the carve's volume enumerates once it has ended; it adds no more.
void ScanWizard::RememberCarvedEntries() {
  carvedEntries_.clear();
  carvedFilesFolder_ = nullptr;
  PItemData root = nullptr;
  PItemData unknown = nullptr;
  // root is the top of the carve volume's tree; unknown is not used here.
  library_->GetBaseEntries(FCarveVolume, &root, &unknown);
  if (root == nullptr) return;
  carvedEntries_.insert(root);
  _EnumOptions options = DefaultEnumOptions();
  // With recursion on, every entry under root, at any depth, reaches CarvedEntryCallback.
  options.lParentFolderID = root->lEntryID;
  options.lParentFolderIDEx = root->lEntryIDEx;
  options.bRecurseFolders = 1;
  _EnumResult result{};
  library_->EnumSubItems(&result, FCarveVolume, &options, &ScanWizard::CarvedEntryCallback, this);
  for (PItemData entry : carvedEntries_) {
    // A directory directly under root is taken as the carved-files folder.
    if (entry->bisDirectory != 0 && entry != root && entry->lParentFolderID == root->lEntryID) {
      carvedFilesFolder_ = entry;
    }
  }
}

FseBool FSE_CALL ScanWizard::CarvedEntryCallback(PItemData item, int64_t /*current*/, int64_t /*total*/,
                                                 void* userData) {
  static_cast<ScanWizard*>(userData)->carvedEntries_.insert(item);
  return 0;
}

// Called on the carve's worker thread: only the counters are touched.
FseBool FSE_CALL ScanWizard::CarveCallback(int32_t status, const char16* /*data*/, int64_t done, int64_t total,
                                           void* userData) {
  auto* progress = static_cast<CarveProgress*>(userData);
  if (status == FSE_PROGRESS_CARVED_FILE) {
    // A found file only raises the count; done and total come from status 0 alone, and other
    // statuses are ignored.
    ++progress->found;
  } else if (status == 0) {
    progress->done = done;
    progress->total = total;
  }
  // The stop flag set by the window's thread is handed back to the library on each report.
  return progress->stop ? 1 : 0;
}

VolumeID ScanWizard::VolumeOf(PItemData entry) const {
  // An entry not among the carved ones, including every entry of the file-system scan, goes to
  // FVolume.
  return FCarveVolume != 0 && carvedEntries_.contains(entry) ? FCarveVolume : FVolume;
}

PItemData ScanWizard::CarvedFilesFolder() const {
  return carvedFilesFolder_;
}

std::vector<VolumeID> ScanWizard::ScanVolumes() const {
  std::vector<VolumeID> volumes;
  // FVolume comes first and zeros are left out, so the vector is empty when neither volume is
  // open.
  for (const VolumeID volume : {FVolume, FCarveVolume}) {
    if (volume != 0) volumes.push_back(volume);
  }
  return volumes;
}

void ScanWizard::OfferDrive(QChar letter) {
  drivelist->SetPreferredDrive(letter);
  // When hidden or on the scan page, the preference is only stored; FormShow reloads the list on
  // the next show.
  if (!isVisible() || pages_->currentIndex() != 0) return;
  drivelist->SetActive(false);
  drivelist->SetActive(true);
  UpdateDeepScanBox(false);
}

void ScanWizard::FormShow() {
  drivelist->SetActive(false);
  drivelist->SetActive(true);
  pages_->setCurrentIndex(0);
  // A new showing starts without a pending close from the last one.
  closeRequested_ = false;
}

void ScanWizard::Done(ModalResult result) {
  // Stopped first, so a pending scan start cannot fire after the window is gone.
  Timer1.stop();
  hide();
  emit finished(result);
}

// The close button: a running scan is asked to stop and the window closes once the library returned,
// so that nobody uses the volume while it is still being opened.
void ScanWizard::closeEvent(QCloseEvent* event) {
  // The close event itself is always refused; the window only goes away by hiding in Done.
  event->ignore();
  FCancel = true;
  // During a scan, FCancel asks the library to stop and closeRequested_ keeps the request for the
  // code that ends the scan.
  if (scanning_) {
    closeRequested_ = true;
    return;
  }
  // An already hidden window does nothing more.
  if (isVisible()) Done(mrCancel);
}

void ScanWizard::keyPressEvent(QKeyEvent* event) {
  // Only a plain Esc closes; with modifiers, the key goes to the base form.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  TVelintoBorderlessForm::keyPressEvent(event);
}
