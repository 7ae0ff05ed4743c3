// The "New Scan" wizard: page 1 chooses a drive, page 2 scans it through the library with progress
// and cancel. It keeps the library's volume handle until the next scan.
#pragma once

#include <QPushButton>
#include <QTimer>

#include "language_flags.h"
#include "scan_wizard.h"

// What the wizard does to the main window.
class ScanClient {
 public:
  virtual ~ScanClient() = default;
  virtual void ClearScanData() = 0;
  virtual void SetUnknownFilesCaption(const QString& caption) = 0;
};

class Tfmnewscan : public ScanWizard {
  Q_OBJECT
 public:
  Tfmnewscan(const fse::FileSystemLibrary* library, ScanClient* client, const QString& languageCode);

  // Shows the wizard modally, centred on over (the screen when it is not shown); finished() tells how it
  // ended.
  void Open(const QWidget* over = nullptr);
  bool SetDrive(QChar drive);
  bool ScanVolume(QChar drive);
  // Percentage of a progress report: phase 0 fills 0..50, phase 1 50..100.
  static int ProgressPercent(int status, qint64 currentRead, qint64 totalSize);

  LanguageFlagBar* LanguageFlags() const { return flags_; }

  bool FDeepScan = false;

 signals:
  void languageChosen(const QString& code);

 private:
  QWidget* MakePage(const QString& objectName, const QString& title, const QString& subtitle, const QString& heading,
                    const QString& text);
  QWidget* MakeChoosePage();
  QWidget* MakeScanPage();
  void drivelistClick();
  // Searches the disk of the chosen drive for volumes no partition table names; those found become
  // drives of the list, the first one chosen.
  void SearchLostPartitions();
  void UpdateLostPartitionsButton();
  [[nodiscard]] QString DriveLetters() const;
  void JvWizardInteriorPage1NextButtonClick();
  // The search by content: a choice for a drive with a file system, the only search without one
  // (instead of refusing the drive).
  void UpdateDeepScanBox(bool warn) override;
  void AddCarveBox(QBoxLayout* layout, QWidget* parent);
  // Part two after the file system, or the search by content alone; closes the wizard either way.
  void FinishScan(QChar drive, bool fileSystemRead);
  void Timer1Timer() override;
  void Done(ModalResult result) override;
  void ReleasePreviousScan() override;

  ScanClient* client_;
  // The caption of the unknown-files folder for the drive being scanned; the main window gets it
  // with the scan's data, so that a stopped scan leaves the shown drive's caption alone.
  QString unknownFilesCaption_;
  LanguageFlagBar* flags_;
  QCheckBox* chk_carve = nullptr;
  QLabel* lbl_carve = nullptr;
  // The user's choice, kept while a drive without a file system forces the box on.
  bool carveChosen_ = false;
  QPushButton* btn_searchlost;
  QLabel* lbl_lostpartitions;
  QPushButton* btn_start;
  QPushButton* btn_cancel1;
  QPushButton* btn_cancel2;
  QTimer tmr_close;
};
