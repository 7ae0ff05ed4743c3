#include "scan_wizard.h"

#include <QKeyEvent>

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <array>

#include "engine_error_text.h"
#include "engine_text.h"
#include "fsengine/error_codes.h"
#include "scan_progress.h"

namespace {

constexpr int kStartDelayMilliseconds = 100;
// More notes would only make the details unreadable; the command line lists them all.
constexpr int kShownDamageNotes = 20;
constexpr uint32_t kNoteCapacity = 512;

}  // namespace

ScanWizard::ScanWizard(const fse::FileSystemLibrary* library)
    : TVelintoBorderlessForm(VelintoHeader::HelpButton | VelintoHeader::CloseButton),
      library_(library),
      pages_(new QStackedWidget(ClientArea())),
      drivelist(new TZRDriveListView(library, nullptr)) {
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
  chk_deepscan = new QCheckBox(tr("Activate DeepScan (FAT and NTFS)"), parent);
  chk_deepscan->setObjectName(QStringLiteral("chk_deepscan"));
  deepScanLabel_ = WrappedLabel(tr("A DeepScan searches each sector for FAT directory signatures and NTFS file "
                                   "records. Use this option if a normal scan doesn't find the deleted file, or "
                                   "after a quick format."),
                                parent);
  deepScanLabel_->setObjectName(labelName);
  deepScanLabel_->setStyleSheet(QStringLiteral("color: #555;"));
  chk_deepscan->hide();
  deepScanLabel_->hide();
  layout->addWidget(chk_deepscan);
  layout->addWidget(deepScanLabel_);
}

void ScanWizard::UpdateDeepScanBox(bool warn) {
  const _DriveDescription* drive = drivelist->SelectedDrive();
  if (drive == nullptr) return;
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
  if (library_->AddImageDrive(path.toUtf8().constData(), 0, &letter, error.data(), error.size()) != 0) {
    QMessageBox::warning(this, windowTitle(),
                         tr("The disk image cannot be opened:\n%1").arg(QString::fromUtf16(error.data())));
    return;
  }
  drivelist->SetPreferredDrive(QChar(letter));
  drivelist->SetActive(false);
  drivelist->SetActive(true);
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
  const int count = library_->GetDamageNoteCount(0);
  for (int i = 0; i < count && i < kShownDamageNotes; ++i) {
    char16 where[kNoteCapacity] = {};
    char16 what[kNoteCapacity] = {};
    if (library_->GetDamageNote(0, i, where, what, kNoteCapacity) == 0) continue;
    reasons << tr("%1 (%2)").arg(EngineText(QString::fromUtf16(what)), EngineText(QString::fromUtf16(where)));
  }
  if (reasons.isEmpty() && lastScanCode_ != fse::kErrorNone && lastScanCode_ != fse::kErrorCancelled) {
    reasons << EngineErrorText(lastScanCode_);
  }
  return reasons.join(QLatin1Char('\n'));
}

void ScanWizard::StartScanPage() {
  if (pages_->currentIndex() != 0) return;
  if (drivelist->SelectedDrive() == nullptr) {
    QMessageBox::information(this, windowTitle(), tr("Please choose a drive."));
    return;
  }
  pb1->setValue(0);
  lbl_scanprogress->clear();
  Timer1.start();
  pages_->setCurrentIndex(1);
}

int ScanWizard::OpenScannedVolume(QChar drive, bool deepScan) {
  FCancel = false;
  scanning_ = true;
  rate_.Start();
  scanClock_.start();
  _EnumResult result{};
  VolumeID fresh = 0;
  library_->OpenVolume(&result, drive.unicode(), &fresh, deepScan ? 1 : 0, 1, 0, &ScanWizard::ProgressCallback, this);
  scanning_ = false;
  lastScanCode_ = result.errorcode;
  if (!Scanned(result.errorcode) || FCancel) {
    // A stopped open may still have given a handle.
    if (fresh != 0) library_->CloseVolume(fresh);
    FCurrentDrive = volumeDrive_;
    return result.errorcode == fse::kErrorNone || result.errorcode == fse::kErrorSectorCorrupt ? fse::kErrorCancelled
                                                                                               : result.errorcode;
  }
  ReleasePreviousScan();
  if (FVolume != 0) library_->CloseVolume(FVolume);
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
  lbl_scanprogress->setText(tr("%1 % completed...").arg(percent) +
                            rate_.Text(status, done, total, scanClock_.elapsed()));
  pb1->setValue(percent);
  QCoreApplication::processEvents();
  return FCancel;
}

FseBool FSE_CALL ScanWizard::ProgressCallback(int32_t status, const char16* /*data*/, int64_t done, int64_t total,
                                              void* userData) {
  return static_cast<ScanWizard*>(userData)->OnProgress(status, done, total) ? 1 : 0;
}

void ScanWizard::OfferDrive(QChar letter) {
  drivelist->SetPreferredDrive(letter);
  if (!isVisible() || pages_->currentIndex() != 0) return;
  drivelist->SetActive(false);
  drivelist->SetActive(true);
  UpdateDeepScanBox(false);
}

void ScanWizard::FormShow() {
  drivelist->SetActive(false);
  drivelist->SetActive(true);
  pages_->setCurrentIndex(0);
  closeRequested_ = false;
}

void ScanWizard::Done(ModalResult result) {
  Timer1.stop();
  hide();
  emit finished(result);
}

// The close button: a running scan is asked to stop and the window closes once the library returned,
// so that nobody uses the volume while it is still being opened.
void ScanWizard::closeEvent(QCloseEvent* event) {
  event->ignore();
  FCancel = true;
  if (scanning_) {
    closeRequested_ = true;
    return;
  }
  if (isVisible()) Done(mrCancel);
}

void ScanWizard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  TVelintoBorderlessForm::keyPressEvent(event);
}
