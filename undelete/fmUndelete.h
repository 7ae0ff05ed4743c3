// The undelete program's main window: the search panel on the left, the deleted files of the scanned
// drive that match it, the restore of the selected ones into a folder the user picks.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>

#include <functional>

#include "deleted_files_model.h"
#include "fmscan.h"
#include "fsengine/filesystemDllLoader.h"
#include "size_field.h"
#include "vl_BorderlessForm.h"

class TfmUndeleteMain : public TVelintoBorderlessForm {
  Q_OBJECT
 public:
  static constexpr int kSearchDelayMilliseconds = 400;
  static constexpr int kProgressMaximum = 110;
  // Asks for a folder (the system's folder browser unless replaced); empty when the user cancels.
  using FolderChooser = std::function<QString(QWidget* parent, const QString& title)>;
  using FolderOpener = std::function<void(const QString& folder)>;

  TfmUndeleteMain(const fse::FileSystemLibrary* library, TfmNewScan* scanWindow);
  ~TfmUndeleteMain() override;

  // Shows the scan window; "ok" fills the directory field and searches at once, "cancel" closes.
  void NewScan();
  // Runs the search with the fields as they are.
  void Search();
  // Restores the selected rows into a folder the user picks.
  void btn_recoverClick();
  // The parameters of a second start: its disk images join the drives and the scan window offers the
  // first (at once, or once a running restore has ended); without one the window comes to the front.
  void WMCopyData(const QStringList& parameters);

  void SetFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }
  void SetFolderOpener(FolderOpener opener) { openFolder_ = std::move(opener); }

  [[nodiscard]] const _EnumOptions& CurrentEnumOptions() const { return *FCurrentEnumOptions; }
  DeletedFilesModel* Model() const { return model_; }
  QTreeView* FileList() const { return lv_files; }
  QTimer* SearchTimer() { return &tmr_search; }
  [[nodiscard]] int SearchCount() const { return searchCount_; }
  [[nodiscard]] QString StatusText() const;

 signals:
  // A search ran (also one that the directory check stopped).
  void searched();
  // A restore ended: the entries asked for and those that could not be written, wholly or in part.
  void restored(int files, int failed);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* CreateSearchPanel();
  void CreateStatusBar(QWidget* parent);
  void RestartSearchTimer();
  void UpdateCheckedControls();
  void OnScanFinished(int modalResult);
  void SpanDatePickers();
  void btn_browseClick();
  void FillDates();
  void FillSizes();
  // Why the size fields cannot be searched with (empty when they can): a range that runs backwards.
  [[nodiscard]] QString SizeRangeProblem() const;
  bool CollectEntries(std::vector<PItemData>& items, _EnumResult& result);
  static FseBool FSE_CALL EntryCallback(PItemData item, int64_t current, int64_t total, void* userData);
  static FseBool FSE_CALL RestoreProgress(int32_t status, const char16* data, int64_t done, int64_t total,
                                          void* userData);
  // files: rows asked for; attempted: those the restore came to before it ended or was stopped.
  void ShowRestoreResult(int files, int attempted, int failedFiles);

  const fse::FileSystemLibrary* library_;
  TfmNewScan* scanWindow_;
  _EnumOptions* FCurrentEnumOptions;
  DeletedFilesModel* model_;
  FolderChooser chooseFolder_;
  FolderOpener openFolder_;
  bool scanShown_ = false;
  bool restoring_ = false;
  // A second start handed over a drive while a restore ran: the scan window opens when it ends.
  bool scanAfterRestore_ = false;
  int searchCount_ = 0;
  QStringList restoreFailures_;
  bool cancelRestore_ = false;
  // Files the library reported written whole during the running restore.
  int savedFiles_ = 0;

  QLineEdit* ed_directory = nullptr;
  QLineEdit* ed_mask = nullptr;
  QCheckBox* cb_checkdate = nullptr;
  QComboBox* cb_searchdatetype = nullptr;
  QDateTimeEdit* datefrom = nullptr;
  QDateTimeEdit* dateto = nullptr;
  QCheckBox* cb_checksize = nullptr;
  QComboBox* cb_searchsizetype = nullptr;
  SizeField* ed_sizefrom = nullptr;
  SizeField* ed_sizeto = nullptr;
  QLabel* lb_sizeerror = nullptr;
  QPushButton* btn_recover = nullptr;
  QTreeView* lv_files = nullptr;
  QStatusBar* sb_Main = nullptr;
  QLabel* sb_files = nullptr;
  QStackedWidget* sb_progresspanel = nullptr;
  QProgressBar* pb_restore = nullptr;
  QPushButton* btn_cancelrestore = nullptr;
  QTimer tmr_search;
};
