// The undelete program's "New Scan" window: page 1 chooses a drive (and the FAT deep scan), page 2
// scans it through the library with progress and cancel. It keeps the volume handle and the drive
// letter of the last scan for the main window until the program ends.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "drivelistview.h"
#include "fsengine/filesystemDllLoader.h"
#include "vl_borderlessform.h"

class TfmNewScan : public TVelintoBorderlessForm {
  Q_OBJECT
 public:
  enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };
  static constexpr QSize kClientSize{658, 506};

  explicit TfmNewScan(const fse::FileSystemLibrary* library);

  // Shows the window modally on its first page; finished() tells how it ended.
  void Open();
  // Records the drive and its file system; false (after the message) for an unsupported one.
  bool SetDrive(QChar drive);
  // Scans the drive; true when the library reports errorcode 0.
  bool ScanVolume(QChar drive);

  TZRDriveListView* DriveList() const { return drivelist; }

  TVolumeID FVolume = 0;
  bool FCancel = false;
  QChar FCurrentDrive;
  quint8 FCurrentFileSystem = 0;

 signals:
  void finished(int modalResult);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* MakePage(const QString& objectName, const QString& title, const QString& text);
  QWidget* MakeChoosePage();
  QWidget* MakeScanPage();
  void FormShow();
  void drivelistClick();
  void btn_nextClick();
  void Timer1Timer();
  void Done(ModalResult result);
  void ShowUnsupported();
  bool OnProgress(int status, qint64 done, qint64 total);
  static FseBool FSE_CALL ProgressCallback(int32_t status, const char16* data, int64_t done, int64_t total,
                                           void* userData);

  const fse::FileSystemLibrary* FLibrary;
  QStackedWidget* FPages;
  TZRDriveListView* drivelist;
  QCheckBox* chk_deepscan = nullptr;
  QLabel* lbl_deepscan = nullptr;
  QLabel* lbl_scanprogress = nullptr;
  QProgressBar* pb1 = nullptr;
  QTimer Timer1;
  bool FScanning = false;
  bool FCloseRequested = false;
};
