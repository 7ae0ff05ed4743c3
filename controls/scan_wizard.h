// What the two programs' scan windows share: the drive page and the scan page on a stack, the deep-scan
// box for FAT drives, the scan through the library with its two-phase progress and cancel, the 100 ms
// start, a damaged volume reported to the user, and a close button that stops a running scan first.
#pragma once

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>

#include "drivelistview.h"
#include "fsengine/filesystemDllLoader.h"
#include "vl_BorderlessForm.h"

class ScanWizard : public TVelintoBorderlessForm {
  Q_OBJECT
 public:
  enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

  TZRDriveListView* DriveList() const { return drivelist; }
  // The last scan found damaged structures but left a usable tree (code 9).
  [[nodiscard]] bool VolumeDamaged() const { return damaged_; }

  // A drive added while the program runs (a disk image handed over by a second start): chosen in the
  // list the next time the wizard shows, at once when the drive page is shown now.
  void OfferDrive(QChar letter);

  VolumeID FVolume = 0;
  bool FCancel = false;
  QChar FCurrentDrive;

 signals:
  void finished(int modalResult);

 protected:
  explicit ScanWizard(const fse::FileSystemLibrary* library);

  static bool IsFat(quint8 fileSystem) { return fileSystem >= 2 && fileSystem <= 4; }
  static constexpr quint8 kNtfs = 5;
  static QLabel* WrappedLabel(const QString& text, QWidget* parent);

  // The deep-scan box and its note (named labelName), hidden until a FAT drive is chosen.
  void AddDeepScanBox(QBoxLayout* layout, QWidget* parent, const QString& labelName);
  // FAT drives offer the deep scan, NTFS drives hide it (a ticked box stays ticked); others are
  // refused with a message when warn is set.
  void UpdateDeepScanBox(bool warn);
  void ShowUnsupported();
  // Leaves the drive page for the scan page and starts the scan after 100 ms; asks for a drive first.
  void StartScanPage();
  // Closes the previous volume and opens drive; the progress goes to lbl_scanprogress and pb1. Returns
  // the library's code; 0 and 9 (damaged but usable) leave a volume in FVolume.
  int OpenScannedVolume(QChar drive, bool deepScan);
  // Usable outcome of OpenScannedVolume.
  static bool Scanned(int code);
  // Says that the volume is damaged and what the library noted about it.
  void ReportDamage();
  [[nodiscard]] bool CloseRequested() const { return closeRequested_; }
  virtual void Timer1Timer() = 0;
  virtual void Done(ModalResult result);
  void FormShow();
  void closeEvent(QCloseEvent* event) override;
  // Esc does what the close button does.
  void keyPressEvent(QKeyEvent* event) override;

  const fse::FileSystemLibrary* library_;
  QStackedWidget* pages_;
  TZRDriveListView* drivelist;
  QCheckBox* chk_deepscan = nullptr;
  QLabel* lbl_scanprogress = nullptr;
  QProgressBar* pb1 = nullptr;
  QTimer Timer1;

 private:
  bool OnProgress(int status, qint64 done, qint64 total);
  static FseBool FSE_CALL ProgressCallback(int32_t status, const char16* data, int64_t done, int64_t total,
                                           void* userData);
  [[nodiscard]] QString DamageNotes() const;

  QLabel* deepScanLabel_ = nullptr;
  bool scanning_ = false;
  bool closeRequested_ = false;
  bool damaged_ = false;
};
