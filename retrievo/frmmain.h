// The main window: ribbon, navigation panel with the folder tree, the file lists of a folder and of a
// search, the preview pane and the status bars.
#pragma once

#include <QFileDialog>
#include <QIODevice>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>

#include "file_list_view.h"
#include "fmpreview.h"
#include "folder_tree_model.h"
#include "formrecoverstatus.h"
#include "frmrecycleoptions.h"
#include "fsengine/filesystemDllLoader.h"
#include "globalvars_retrievo.h"
#include "new_scan.h"
#include "ribbon.h"
#include "vl_BorderlessForm.h"
#include "zrrecycler.h"

// The entries of a recycle-bin node: the recycler's top-level list or a recycled folder's contents.
using RecycleList = std::vector<std::unique_ptr<TRecylceEntry>>;

class TfmMain : public TVelintoBorderlessForm, public ScanClient {
  Q_OBJECT
  Q_PROPERTY(int TabIndex READ TabIndex WRITE SetTabIndex)
 public:
  static constexpr QSize kMinimumSize{900, 550};
  static constexpr int kFilesTab = 1;
  static constexpr int kSearchTab = 2;

  TfmMain(const fse::FileSystemLibrary* library, TGlobalConfig* config, const QString& languageCode);
  ~TfmMain() override;

  void SetWizard(Tfmnewscan* wizard) { wizard_ = wizard; }
  // The deferred start: clears, runs the wizard and shows the window when it closes.
  void WMAfterCreate();
  void WMCopyData(const QStringList& parameters);
  void ClearScanData() override;
  void SetUnknownFilesCaption(const QString& caption) override { FUnknownFilesCaption = caption; }
  void NewScan(bool reopen);

  // A language picture was clicked: the choice is stored and takes effect at the next start.
  void LanguageChosen(const QString& code);
  // "New Search": the search window on the current options, then the search into lv_search.
  void btn_startpausesearchClick();

  [[nodiscard]] int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int index);

  FolderTreeModel* TreeModel() const { return treeModel_; }
  QTreeView* FolderTree() const { return tv_folders; }
  FileListView* FileList() const { return lv_File; }
  FileListView* SearchList() const { return lv_search; }
  QStatusBar* BrowserStatus() const { return stb_Browser; }
  [[nodiscard]] QString StatusText(int panel) const;
  QMenu* ColumnsMenu() const { return pm_Columns; }
  QWidget* PreviewPane() const { return pn_preview; }
  TZRRecycler* BitBucket() { return &FBitBucket; }
  TfrmRecoverStatus* RecoverStatus() const { return recoverStatus_.get(); }
  TformRecycleOptions* RecycleOptions() const { return recycleOptions_.get(); }
  QFileDialog* FolderDialog() const { return FolderDialog1; }
  QMenu* TreeMenu() const { return pm_BrowserTree; }
  QMenu* FilesMenu() const { return pm_files; }
  [[nodiscard]] bool IsRecycling() const { return FIsRecycling; }
  // The recycle-bin folder of the selected recycle-bin node (nullptr: the whole bin, or no bin node).
  [[nodiscard]] const TRecylceEntry* CurrentDustEntry() const { return FCurrentDustEntry; }

  // With true, runs the selection handling of lv_File for its first selected item again.
  void ShowFileDetails(bool doselect);
  // The preview's hand-off point: the selected entry's data (nullptr: nothing selected), its full path
  // and whether it is deleted. Save and Copy stay off until the preview shows the data as hex.
  void SetStream(QIODevice* stream, const QString& fileName, bool deleted);
  [[nodiscard]] QIODevice* PreviewStream() const { return preview_->Stream(); }
  [[nodiscard]] QString PreviewFileName() const { return preview_->CurrentFilename(); }
  [[nodiscard]] bool PreviewDeleted() const { return preview_->Deleted(); }
  Tformpreview* Preview() const { return preview_; }

  // Recovery: the selected items of the shown list; the selected folder of the tree (or, when a file
  // list has the focus, that list's selection).
  void btn_recoverClick();
  void mnu_folderrecycleClick();

 signals:
  // The wizard closed and the window took what it found (true after a successful scan).
  void scanFinished(bool scanned);
  // A recovery ended and its completion message was answered.
  void recoveryFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QAction* MakeAction(const QString& objectName, const QString& text, const QString& picture, bool checkable = false);
  void CreateActions();
  void CreateRibbon();
  QWidget* CreateNavigation();
  QWidget* CreateCenter();
  QWidget* CreatePreviewPane();
  void CreateStatusBars(QWidget* parent);
  void CreateMenus();
  void CreateRecoveryWindows();
  void ApplyPreviewSettings();

  static std::vector<DustbinFolder> RecycledFolders(const void* dustbin);
  void OnWizardFinished(int modalResult);
  void FillAfterScan();
  void tv_foldersClick(const QModelIndex& index);
  void ListFolder(const TNodeData& node);
  void ListDustbin(const TNodeData& node);
  // The tree's click and change handlers; detached while the folder chooser borrows the tree.
  void AttachTreeHandlers(bool attach);
  void ShowSearchHits(const std::vector<PItemData>& hits);
  std::vector<PItemData> SearchScan();
  static FseBool FSE_CALL ItemCallback(PItemData item, int64_t current, int64_t total, void* userData);
  void RebuildTree();
  void SetBrowsingEnabled(bool enabled);
  void act_vorschauExecute(bool checked);
  void ShowPreviewPane(bool visible);
  void ToggleColumn(QAction* action);
  void SetViewStyle(FileListView::ViewStyle style);
  void ExpandAll(const QModelIndex& index, bool expand);
  void ShowAbout();

  // What one recovery did, for its completion message.
  struct RecoveryTally {
    int filesWritten = 0;
    // One line per entry not written whole; an entry reported twice counts once.
    QStringList failures;
    QSet<QString> failedPaths;
    int partialRemoved = 0;
    int partialKept = 0;
    bool cancelled = false;
    // The overall bar of a list recovery goes by bytes: those of the items done, the current item's
    // total (a folder's is learnt from the library's reports) and the sizes of the items still to come.
    qint64 bytesBefore = 0;
    qint64 itemBytes = 0;
    qint64 bytesAfter = 0;

    void AddFailure(const QString& path, const QString& line);
  };
  void lv_FileItemSelectionChanged(FileListView* sender, PItemData item);
  void ReleaseStreams();
  // Keeps the stream the preview shows alive: a fresh one replaces slot unless the preview kept the old.
  void KeepPreviewStream(std::unique_ptr<QIODevice>& slot, std::unique_ptr<QIODevice> fresh);
  void UpdateFolderMenu();
  void RecoverItems(FileListView* list);
  void RecoverFolder(const TNodeData& node);
  // Asks for the target folder and checks it; empty when the recovery does not go on.
  QString ChooseTargetFolder(bool setTitle);
  bool ConfirmTargetDrive(const QString& folder);
  void BeginRecovery();
  void EndRecovery();
  void SaveWithLibrary(PItemData item, const QString& folder, bool deletedOnly);
  void CopyDustbinFile(const TRecylceEntry& entry, const QString& folder);
  void ShowRecoveryResult();
  void ShowOverallProgress(qint64 itemDone, int atLeast = 0);
  bool OnSaveProgress(int status, const char16* report, qint64 currentRead, qint64 totalSize);
  static FseBool FSE_CALL SaveProgressCallback(int32_t status, const char16* data, int64_t currentRead,
                                               int64_t totalsize, void* userData);

  const fse::FileSystemLibrary* library_;
  TGlobalConfig* config_;
  Tfmnewscan* wizard_ = nullptr;
  _EnumOptions FCurrentEnumOptions{};
  const TRecylceEntry* FCurrentDustEntry = nullptr;
  PItemData FRootEntry = nullptr;
  PItemData FUnknownFilesEntry = nullptr;
  int FTabIndex = 0;
  QString FLastSearchMask;
  QString searchFolderPath_;
  // The recycle-bin folder list to search; nullptr for the whole bin (with searchInDustbin_).
  const void* searchDustFolder_ = nullptr;
  bool searchInDustbin_ = false;
  QString languageCode_;
  QMetaObject::Connection treeChangeConnection_;
  QString FUnknownFilesCaption;
  TZRRecycler FBitBucket;
  FileListView* FCurrentListView = nullptr;
  bool showWhenWizardDone_ = false;
  int previewWidth_ = 200;
  std::unique_ptr<QIODevice> FDustBinStream;
  std::unique_ptr<QIODevice> entryStream_;
  Tformpreview* preview_ = nullptr;
  bool FIsRecycling = false;
  bool closeAfterRecovery_ = false;
  RecoveryTally tally_;
  std::unique_ptr<TfrmRecoverStatus> recoverStatus_;
  std::unique_ptr<TformRecycleOptions> recycleOptions_;
  QFileDialog* FolderDialog1 = nullptr;

  Ribbon* ribbon_ = nullptr;
  FolderTreeModel* treeModel_;
  QTreeView* tv_folders = nullptr;
  FileListView* lv_File = nullptr;
  FileListView* lv_search = nullptr;
  QSplitter* spl_main = nullptr;
  QWidget* pn_nav = nullptr;
  QTabWidget* pn_preview = nullptr;
  QStackedWidget* pc_pages = nullptr;
  QLabel* pnnav_filetypes = nullptr;
  QLabel* pnnav_searchresults = nullptr;
  QStatusBar* stb_Browser = nullptr;
  QStatusBar* stb_search = nullptr;
  QMenu* pm_Columns = nullptr;
  QMenu* pm_BrowserTree = nullptr;
  QMenu* pm_files = nullptr;

  QAction* tb_hideemptyfolders = nullptr;
  QAction* tbbrowser_showdeletedonly = nullptr;
  QAction* act_save = nullptr;
  QAction* act_copy = nullptr;
  QAction* btn_search = nullptr;
  QAction* btn_scan = nullptr;
  QAction* btn_recover = nullptr;
  QAction* tb_keeppartial = nullptr;
  QAction* act_help = nullptr;
  QAction* act_info = nullptr;
  QAction* act_vorschau = nullptr;
  QAction* act_navigation = nullptr;
  QAction* act_ViewGroup = nullptr;
  QAction* act_Columns = nullptr;
  QAction* act_VS_report = nullptr;
  QAction* act_VS_List = nullptr;
  QAction* act_VS_Icon = nullptr;
  QAction* mnu_folderrecycle = nullptr;
  QAction* mnu_search = nullptr;
  QAction* mnu_recover = nullptr;
};
