// The "New Scan" wizard: page 1 chooses a drive, page 2 scans it through the library with progress
// and cancel. It keeps the library's volume handle until the next scan.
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
#include "vl_language_flags.h"

// What the wizard does to the main window.
class TScanClient {
 public:
  virtual ~TScanClient() = default;
  virtual void ClearScanData() = 0;
  virtual void SetUnknownFilesCaption(const QString& caption) = 0;
};

class Tfmnewscan : public TVelintoBorderlessForm {
  Q_OBJECT
 public:
  enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

  Tfmnewscan(const fse::FileSystemLibrary* library, TScanClient* client, const QString& languageCode);

  // Shows the wizard modally, centred on over (the screen when it is not shown); finished() tells how it
  // ended.
  void Open(const QWidget* over = nullptr);
  bool SetDrive(QChar drive);
  bool ScanVolume(QChar drive);
  // Percentage of a progress report: phase 0 fills 0..50, phase 1 50..100.
  static int ProgressPercent(int status, qint64 currentRead, qint64 totalSize);

  TZRDriveListView* DriveList() const { return drivelist; }
  TLanguageFlags* LanguageFlags() const { return FFlags; }

  bool FDeepScan = false;
  QChar FCurrentDrive;
  bool FCancel = false;
  TVolumeID FVolume = 0;

 signals:
  void finished(int modalResult);
  void languageChosen(const QString& code);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* MakePage(const QString& objectName, const QString& title, const QString& subtitle, const QString& heading,
                    const QString& text);
  QWidget* MakeChoosePage();
  QWidget* MakeScanPage();
  void FormShow();
  void drivelistClick();
  void UpdateDeepScanBox(bool warn);
  void JvWizardInteriorPage1NextButtonClick();
  void Timer1Timer();
  void Done(ModalResult result);
  void ShowUnsupported();
  bool OnProgress(int status, qint64 currentRead, qint64 totalSize);
  static FseBool FSE_CALL ProgressCallback(int32_t status, const char16* data, int64_t currentRead, int64_t totalsize,
                                           void* userData);

  const fse::FileSystemLibrary* FLibrary;
  TScanClient* FClient;
  TLanguageFlags* FFlags;
  QStackedWidget* FPages;
  TZRDriveListView* drivelist;
  QCheckBox* chk_deepscan;
  QLabel* lb_extendedscan;
  QLabel* lbl_scanprogress;
  QProgressBar* pb1;
  QPushButton* btn_start;
  QPushButton* btn_cancel1;
  QPushButton* btn_cancel2;
  QTimer Timer1;
  QTimer tmr_close;
  bool FScanning = false;
  bool FCloseRequested = false;
};
