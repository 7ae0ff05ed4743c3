// The main window: ribbon, navigation panel with the folder tree, the file lists of a folder and of a
// search, the preview pane and the status bars.
#pragma once

#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>

#include "file_list_view.h"
#include "folder_tree_model.h"
#include "fsengine/filesystemDllLoader.h"
#include "globalvars_retrievo.h"
#include "new_scan.h"
#include "ribbon.h"
#include "vl_borderlessform.h"
#include "zrrecycler.h"

// The entries of a recycle-bin node: the recycler's top-level list or a recycled folder's contents.
using TRecycleList = std::vector<std::unique_ptr<TRecylceEntry>>;

class TfmMain : public TVelintoBorderlessForm, public TScanClient {
  Q_OBJECT
  Q_PROPERTY(int TabIndex READ TabIndex WRITE SetTabIndex)
 public:
  static constexpr QSize kMinimumSize{900, 550};

  TfmMain(const fse::FileSystemLibrary* library, TGlobalConfig* config, const QString& languageCode);
  ~TfmMain() override;

  void SetWizard(Tfmnewscan* wizard) { FWizard = wizard; }
  // The deferred start: clears, runs the wizard and shows the window when it closes.
  void WMAfterCreate();
  void WMCopyData(const QStringList& parameters);
  void ClearScanData() override;
  void SetUnknownFilesCaption(const QString& caption) override { FUnknownFilesCaption = caption; }
  void NewScan(bool reopen);

  // A language picture was clicked: the choice is stored and takes effect at the next start.
  void LanguageChosen(const QString& code);

  [[nodiscard]] int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int index);

  TFolderTreeModel* TreeModel() const { return FTreeModel; }
  QTreeView* FolderTree() const { return tv_folders; }
  TFileListView* FileList() const { return lv_File; }
  TFileListView* SearchList() const { return lv_search; }
  QStatusBar* BrowserStatus() const { return stb_Browser; }
  [[nodiscard]] QString StatusText(int panel) const;
  QMenu* ColumnsMenu() const { return pm_Columns; }
  QWidget* PreviewPane() const { return pn_preview; }
  TZRRecycler* BitBucket() { return &FBitBucket; }

 signals:
  // The wizard closed and the window took what it found (true after a successful scan).
  void scanFinished(bool scanned);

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
  void ApplyPreviewSettings();

  static std::vector<TDustbinFolder> RecycledFolders(const void* dustbin);
  void OnWizardFinished(int modalResult);
  void FillAfterScan();
  void tv_foldersClick(const QModelIndex& index);
  void ListFolder(const TNodeData& node);
  void ListDustbin(const TNodeData& node);
  static FseBool FSE_CALL ItemCallback(PItemData item, int64_t current, int64_t total, void* userData);
  void RebuildTree();
  void SetBrowsingEnabled(bool enabled);
  void act_vorschauExecute(bool checked);
  void ShowPreviewPane(bool visible);
  void ToggleColumn(QAction* action);
  void SetViewStyle(TFileListView::ViewStyle style);
  void ExpandAll(const QModelIndex& index, bool expand);
  void ShowAbout();

  const fse::FileSystemLibrary* FLibrary;
  TGlobalConfig* FConfig;
  Tfmnewscan* FWizard = nullptr;
  _EnumOptions FCurrentEnumOptions{};
  PItemData FRootEntry = nullptr;
  PItemData FUnknownFilesEntry = nullptr;
  int FTabIndex = 0;
  QString FLastSearchMask;
  QString FUnknownFilesCaption;
  TZRRecycler FBitBucket;
  TFileListView* FCurrentListView = nullptr;
  bool FShowWhenWizardDone = false;
  int FPreviewWidth = 200;

  TRibbon* FRibbon = nullptr;
  TFolderTreeModel* FTreeModel;
  QTreeView* tv_folders = nullptr;
  TFileListView* lv_File = nullptr;
  TFileListView* lv_search = nullptr;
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
