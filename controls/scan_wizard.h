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

#include <atomic>
#include <unordered_set>
#include <vector>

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

  // The volume an entry of the last scan belongs to: the carve's for a carved file or folder, else FVolume.
  [[nodiscard]] VolumeID VolumeOf(PItemData entry) const;
  // The top folder of the carved files ("Carved Files"); nullptr when the last scan searched no content.
  [[nodiscard]] PItemData CarvedFilesFolder() const;
  // Both volumes of the last scan, for a search or listing of the whole scan (FVolume first; none is 0).
  [[nodiscard]] std::vector<VolumeID> ScanVolumes() const;

  // A drive added while the program runs (a disk image handed over by a second start): chosen in the
  // list the next time the wizard shows, at once when the drive page is shown now.
  void OfferDrive(QChar letter);

  VolumeID FVolume = 0;
  // The files the last scan found by their content (0: none searched); FVolume may be 0 beside it, for
  // a drive without a file system the library reads.
  VolumeID FCarveVolume = 0;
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
  virtual void UpdateDeepScanBox(bool warn);
  // The search by content, run by the next scan after its file-system part (in two parts of the
  // progress); of every sector when the drive has no file system the library reads.
  void SetCarving(bool carve) { carving_ = carve; }
  [[nodiscard]] bool Carving() const { return carving_; }
  // Part two: the drive searched by content, its free space (every sector when no file system was read).
  // A search without a file-system part replaces the previous scan before it starts. A stop keeps
  // what was found. Returns the library's code (0, or 10 for a stop).
  int CarveDrive(QChar drive, bool fileSystemRead);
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
  void CloseScanVolumes();
  // Where the carved files go: "Carved Files|Pictures=jpg;png|...|Other=*", the categories of the file-type
  // catalogue in the program's language.
  static QString CarveFolders();
  int StartCarve(QChar drive, bool whole);
  void ShowCarveProgress();
  void RememberCarvedEntries();
  static FseBool FSE_CALL CarveCallback(int32_t status, const char16* data, int64_t done, int64_t total,
                                        void* userData);
  static FseBool FSE_CALL CarvedEntryCallback(PItemData item, int64_t current, int64_t total, void* userData);
  static FseBool FSE_CALL ProgressCallback(int32_t status, const char16* data, int64_t done, int64_t total,
                                           void* userData);
  [[nodiscard]] QString DamageNotes() const;

  // What the carve's worker thread reports, read by the window's thread.
  struct CarveProgress {
    std::atomic<qint64> done = 0;
    std::atomic<qint64> total = 0;
    std::atomic<int> found = 0;
    std::atomic<bool> stop = false;
  };

  QLabel* deepScanLabel_ = nullptr;
  bool carving_ = false;
  bool carveAfterFileSystem_ = false;
  CarveProgress carveProgress_;
  ScanRate carveRate_;
  std::unordered_set<PItemData> carvedEntries_;
  PItemData carvedFilesFolder_ = nullptr;
  QChar volumeDrive_;
  int lastScanCode_ = 0;
  ScanRate rate_;
  QElapsedTimer scanClock_;
  bool scanning_ = false;
  bool closeRequested_ = false;
  bool damaged_ = false;
};
