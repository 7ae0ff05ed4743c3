// What the two programs' scan windows share: the drive page and the scan page on a stack, the deep-scan
// box for FAT drives, the scan through the library with its two-phase progress and cancel, the 100 ms
// start, a damaged volume reported to the user, and a close button that stops a running scan first.
#pragma once

#include <QBoxLayout>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "drivelistview.h"
#include "fsengine/filesystemDllLoader.h"
#include "scan_progress.h"
#include "vl_BorderlessForm.h"

class ScanWizard : public TVelintoBorderlessForm {
  Q_OBJECT
 public:
  enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

  TZRDriveListView* DriveList() const { return drivelist; }
  // The last scan found damaged structures but left a usable tree (code 9, or damage notes).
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

  static constexpr quint8 kNtfs = 5;
  static constexpr quint8 kExfat = 6;
  // The FAT family (FAT12/16/32 and exFAT): read by directory walks.
  static bool IsFat(quint8 fileSystem) { return (fileSystem >= 2 && fileSystem <= 4) || fileSystem == kExfat; }
  static QLabel* WrappedLabel(const QString& text, QWidget* parent);

  // The deep-scan box and its note (named labelName), hidden until a drive is chosen.
  void AddDeepScanBox(QBoxLayout* layout, QWidget* parent, const QString& labelName);
  // FAT, exFAT and NTFS drives offer the deep scan; others are refused with a message when warn is set
  // (a ticked box stays ticked).
  void UpdateDeepScanBox(bool warn);
  // "This filesystem is not supported!", with the reason when one is known.
  void ShowUnsupported(const QString& reason);
  // Why the last scan could not read the drive: the library's notes of the failed open, else the text
  // of its error code.
  [[nodiscard]] QString UnsupportedReason() const;
  // Leaves the drive page for the scan page and starts the scan after 100 ms; asks for a drive first.
  void StartScanPage();
  // "Open disk image…": a file chooser for the image kinds the library reads; the image chosen becomes a
  // drive of the list, selected. Its place in the window is the caller's.
  QPushButton* MakeOpenImageButton(QWidget* parent);
  // Opens drive, the progress going to lbl_scanprogress and pb1. Only a scan that succeeded replaces the
  // previous one (ReleasePreviousScan, then its volume is closed); a stopped or failed scan leaves the
  // previous volume and drive letter in place. Returns the library's code (10 for a stop the library did
  // not see); 0 and 9 (damaged but usable) leave the new volume in FVolume.
  int OpenScannedVolume(QChar drive, bool deepScan);
  // A scan succeeded: runs before its volume replaces the previous one (closed right after), so that
  // whatever uses the previous volume lets go of it.
  virtual void ReleasePreviousScan() {}
  [[nodiscard]] int LastScanCode() const { return lastScanCode_; }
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
  void ChooseDiskImage();
  void AddDiskImage(const QString& path);
  bool OnProgress(int status, qint64 done, qint64 total);
  static FseBool FSE_CALL ProgressCallback(int32_t status, const char16* data, int64_t done, int64_t total,
                                           void* userData);
  [[nodiscard]] QString DamageNotes() const;

  QLabel* deepScanLabel_ = nullptr;
  QChar volumeDrive_;
  int lastScanCode_ = 0;
  ScanRate rate_;
  QElapsedTimer scanClock_;
  bool scanning_ = false;
  bool closeRequested_ = false;
  bool damaged_ = false;
};
