// The undelete program's "New Scan" window: page 1 chooses a drive (and the FAT deep scan), page 2
// scans it through the library with progress and cancel. It keeps the volume handle and the drive
// letter of the last scan for the main window until the program ends.
#pragma once

#include "scan_wizard.h"

class TfmNewScan : public ScanWizard {
  Q_OBJECT
 public:
  static constexpr QSize kClientSize{658, 506};

  explicit TfmNewScan(const fse::FileSystemLibrary* library);

  // Shows the window modally on its first page; finished() tells how it ended.
  void Open();
  // Records the drive and its file system; false for an unsupported one.
  bool SetDrive(QChar drive);
  // Scans the drive; true when the library left a usable volume (also a damaged one).
  bool ScanVolume(QChar drive);

  quint8 FCurrentFileSystem = 0;

 signals:
  // A new scan succeeded and the previous volume is about to be closed: its records must go.
  void previousScanReleased();

 private:
  QWidget* MakePage(const QString& objectName, const QString& title, const QString& text);
  QWidget* MakeChoosePage();
  QWidget* MakeScanPage();
  void drivelistClick();
  void btn_nextClick();
  void Timer1Timer() override;
  void ReleasePreviousScan() override { emit previousScanReleased(); }
};
