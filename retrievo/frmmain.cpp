/*
 * Builds and runs the main window. Ribbon actions sit above a splitter holding the navigation pane
 * with its folder tree, two stacked file lists (browsing and search hits) and a preview pane, with
 * one status bar per list below. After the scan wizard, FillAfterScan reads the recycle bin and
 * base entries into the tree model. A tree selection lists that folder into lv_File through
 * ItemCallback, and a selected item feeds a stream to the preview. Streams are released before the
 * lists, the tree and the bin, because they read what those own. FIsRecycling blocks steps that
 * would free records a recovery writes.
 */
#include "frmmain.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "formadvancedSearch.h"
#include "frmFolders.h"
#include "fsengine/error_codes.h"
#include "help.h"
#include "language_flags.h"
#include "program_folders.h"
#include "program_start.h"
#include "recycle_sources.h"
#include "search_run.h"
#include "volume_path_text.h"

namespace {

// Narrowest width the preview gets, and the floor for a remembered width.
constexpr int kMinimumPreviewWidth = 100;
// If a resize pushes the preview's left edge closer than this to the window's left side, the
// preview is reset to this width.
constexpr int kPreviewEdgeLimit = 200;
// Starting width of the navigation pane in the splitter.
constexpr int kNavigationWidth = 250;

// The "Columns" menu: caption and list column, in menu order.
struct ColumnCommand {
  const char* caption;
  int column;
};
// QT_TRANSLATE_NOOP only marks the captions; tr translates them when the menu is built. Column
// numbers are list-model columns and do not follow menu order: "Type" is third in the menu but
// column 6.
constexpr ColumnCommand kColumnCommands[] = {
    {QT_TRANSLATE_NOOP("TfmMain", "Filename"), 0}, {QT_TRANSLATE_NOOP("TfmMain", "Size"), 1},
    {QT_TRANSLATE_NOOP("TfmMain", "Type"), 6},     {QT_TRANSLATE_NOOP("TfmMain", "Modified"), 2},
    {QT_TRANSLATE_NOOP("TfmMain", "Folder"), 7},   {QT_TRANSLATE_NOOP("TfmMain", "Quality"), 5},
    {QT_TRANSLATE_NOOP("TfmMain", "Deleted"), 3},  {QT_TRANSLATE_NOOP("TfmMain", "Status"), 4}};

// A navigation entry ("Files", "Search Results"): selected, highlighted under the mouse, or normal.
class NavEntry : public QLabel {
 public:
  // tag is the tab index handed to onClick; it is kept as a property and read back on release.
  NavEntry(const QString& objectName, const QString& text, int tag, QWidget* parent) : QLabel(text, parent) {
    setObjectName(objectName);
    setProperty("tag", tag);
    setCursor(Qt::PointingHandCursor);
    setMargin(6);
    SetLook(false, false);
  }
  // selected_ is stored so the hover handlers leave a selected entry's look alone; selected wins
  // over highlighted.
  void SetLook(bool selected, bool highlighted) {
    selected_ = selected;
    const char* background = selected ? "#f9c35a" : highlighted ? "#fde9b8" : "transparent";
    setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 3px; padding-left: 8px; %2 }")
                      .arg(QLatin1String(background), selected ? QStringLiteral("font-weight: 600;") : QString()));
  }
  std::function<void(int)> onClick;

 protected:
  void enterEvent(QEnterEvent* /*event*/) override {
    if (!selected_) SetLook(false, true);
  }
  void leaveEvent(QEvent* /*event*/) override {
    if (!selected_) SetLook(false, false);
  }
  void mouseReleaseEvent(QMouseEvent* /*event*/) override {
    if (onClick) onClick(property("tag").toInt());
  }

 private:
  bool selected_ = false;
};

// The recycled folder whose contents list is files, searched below the entries of list.
const TRecylceEntry* FolderWithFiles(const RecycleList& list, const void* files) {
  for (const auto& entry : list) {
    if (!entry->isDirectory()) continue;
    if (&entry->Files() == files) return entry.get();
    if (const TRecylceEntry* found = FolderWithFiles(entry->Files(), files)) return found;
  }
  return nullptr;
}

QLabel* StatusPanel(const QString& objectName, QStatusBar* bar, int stretch) {
  // Panels are found again by objectName ("panel0", "panel1") through findChild, so each name must
  // stay unique within its bar.
  auto* panel = new QLabel(bar);
  panel->setObjectName(objectName);
  panel->setContentsMargins(6, 0, 6, 0);
  bar->addWidget(panel, stretch);
  return panel;
}

}  // namespace

TfmMain::TfmMain(const fse::FileSystemLibrary* library, TGlobalConfig* config, const QString& languageCode)
    : TVelintoBorderlessForm(VelintoHeader::MinimizeButton | VelintoHeader::MaximizeButton |
                             VelintoHeader::CloseButton),
      library_(library),
      config_(config),
      languageCode_(languageCode),
      treeModel_(new FolderTreeModel(library, this)) {
  setObjectName(QStringLiteral("fmMain"));
  setWindowTitle(tr("Velinto Retrievo"));
  auto* flags = new LanguageFlagBar(languageCode, this);
  Header()->AddTrailingWidget(flags);
  connect(flags, &LanguageFlagBar::languageChosen, this, &TfmMain::LanguageChosen);
  frame::SetApplicationHelpFile(frame::HelpFileFor(languageCode));
  FBitBucket.SetProcessMessagesHook([] { QCoreApplication::processEvents(); });
  // The tree model gets a bin folder's subfolders through RecycledFolders, passing the opaque list
  // pointer its node holds.
  treeModel_->SetDustbinFolders([](const void* dustbin) { return RecycledFolders(dustbin); });

  // Search options start from the defaults: deleted entries only, with alternate data streams
  // enumerated.
  FCurrentEnumOptions = DefaultEnumOptions();
  FCurrentEnumOptions.eEnumType = FSE_SET_BIT(et_deleted);
  FCurrentEnumOptions.lParentFolderID = 5;
  FCurrentEnumOptions.lParentFolderIDEx = -1;
  FCurrentEnumOptions.enumalternatedatastreams = 1;

  CreateActions();
  CreateMenus();
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateRibbon();
  layout->addWidget(ribbon_);
  spl_main = new QSplitter(Qt::Horizontal, ClientArea());
  spl_main->setObjectName(QStringLiteral("spl_main"));
  spl_main->setChildrenCollapsible(false);
  spl_main->addWidget(CreateNavigation());
  spl_main->addWidget(CreateCenter());
  spl_main->addWidget(CreatePreviewPane());
  spl_main->setStretchFactor(1, 1);
  // Sizes are navigation, list and preview; only the list has a stretch factor, so it absorbs
  // window resizes.
  spl_main->setSizes({kNavigationWidth, 700, previewWidth_});
  layout->addWidget(spl_main, 1);
  CreateStatusBars(ClientArea());
  // ItemCallback adds to whichever list FCurrentListView names, so it must be set before any
  // enumeration.
  FCurrentListView = lv_File;
  CreateRecoveryWindows();

  setMinimumSize(kMinimumSize);
  resize(1180, 720);
  // Needs the splitter, because ShowPreviewPane reads and sets its sizes.
  ApplyPreviewSettings();
  SetTabIndex(kFilesTab);
  ClearScanData();
}

TfmMain::~TfmMain() {
  // Streams go first because they read records owned by the volume and the recycle bin. The list
  // and tree models then drop their item pointers before the bin is cleared and the volumes are
  // closed.
  ReleaseStreams();
  lv_File->Model()->Clear();
  lv_search->Model()->Clear();
  treeModel_->Clear();
  // While the pane is hidden, the width last tracked by the splitter handler is saved instead.
  config_->lastPreviewWidth = pn_preview->isVisible() ? pn_preview->width() : previewWidth_;
  config_->lastPreviewVisible = act_vorschau->isChecked();
  FBitBucket.Clear();
  if (wizard_ != nullptr) {
    for (VolumeID* volume : {&wizard_->FVolume, &wizard_->FCarveVolume}) {
      // Zero marks a volume that is not open; each one is zeroed after closing.
      if (*volume != 0) library_->CloseVolume(*volume);
      *volume = 0;
    }
  }
}

std::vector<DustbinFolder> TfmMain::RecycledFolders(const void* dustbin) {
  std::vector<DustbinFolder> folders;
  for (const auto& entry : *static_cast<const RecycleList*>(dustbin)) {
    if (!entry->isDirectory()) continue;
    QString path = entry->Origfilename();
    while (path.endsWith('\\')) path.chop(1);
    folders.push_back({path.section('\\', -1), &entry->Files()});
  }
  return folders;
}

// The tooltip is the caption without '&' mnemonic markers: "&Save" shows "Save".
QAction* TfmMain::MakeAction(const QString& objectName, const QString& text, const QString& picture, bool checkable) {
  auto* action = new QAction(QIcon(frame::LoadGraphic(picture)), text, this);
  action->setObjectName(objectName);
  action->setCheckable(checkable);
  action->setToolTip(QString(text).remove('&'));
  return action;
}

void TfmMain::CreateActions() {
  tb_hideemptyfolders = MakeAction(QStringLiteral("tb_hideemptyfolders"), tr("Hide empty folders"),
                                   QStringLiteral("ribbon_hide_empty.png"), true);
  tbbrowser_showdeletedonly = MakeAction(QStringLiteral("tbbrowser_showdeletedonly"), tr("Show deleted files only"),
                                         QStringLiteral("ribbon_deleted_only.png"), true);
  // Both filters rebuild the whole tree: RebuildTree clears the lists and the tree, and
  // FillAfterScan hands the current check states to the model.
  connect(tb_hideemptyfolders, &QAction::triggered, this, &TfmMain::RebuildTree);
  connect(tbbrowser_showdeletedonly, &QAction::triggered, this, &TfmMain::RebuildTree);
  // Save and Copy are the preview's own actions; they stay off until it shows hex.
  preview_ = new Tformpreview(this);
  act_save = preview_->SaveAction();
  act_save->setIcon(QIcon(frame::LoadGraphic(QStringLiteral("ribbon_save.png"))));
  act_copy = preview_->CopyAction();
  act_copy->setIcon(QIcon(frame::LoadGraphic(QStringLiteral("ribbon_copy.png"))));
  btn_search = MakeAction(QStringLiteral("btn_search"), tr("New Search"), QStringLiteral("ribbon_search.png"));
  btn_recover = MakeAction(QStringLiteral("btn_recover"), tr("Recover"), QStringLiteral("ribbon_recover.png"));
  tb_keeppartial = MakeAction(QStringLiteral("tb_keeppartial"), tr("Keep partially recovered files"),
                              QStringLiteral("ribbon_keep_partial.png"), true);
  tb_keeppartial->setChecked(config_->keepPartialFiles);
  connect(tb_keeppartial, &QAction::toggled, this, [this](bool keep) { config_->keepPartialFiles = keep; });
  // Search and Recover wait for a scan and a selection, Save and Copy for the preview;
  // SetBrowsingEnabled and the selection handlers turn them on.
  for (QAction* later : {act_save, act_copy, btn_search, btn_recover}) later->setEnabled(false);
  connect(btn_recover, &QAction::triggered, this, &TfmMain::btn_recoverClick);
  connect(btn_search, &QAction::triggered, this, &TfmMain::btn_startpausesearchClick);
  btn_scan = MakeAction(QStringLiteral("btn_scan"), tr("New Scan"), QStringLiteral("ribbon_scan.png"));
  btn_scan->setShortcut(QKeySequence::New);
  connect(btn_scan, &QAction::triggered, this, [this] {
    // No scan starts while a recovery runs, because FillAfterScan would then clear the tree and
    // reload the recycle bin underneath it.
    if (!FIsRecycling) NewScan(true);
  });
  act_help = MakeAction(QStringLiteral("act_help"), tr("Help"), QStringLiteral("ribbon_help.png"));
  connect(act_help, &QAction::triggered, this, [this] { LaunchHelp(); });
  act_info = MakeAction(QStringLiteral("act_info"), tr("Info"), QStringLiteral("ribbon_info.png"));
  connect(act_info, &QAction::triggered, this, &TfmMain::ShowAbout);
  act_vorschau = MakeAction(QStringLiteral("act_vorschau"), tr("Preview"), QStringLiteral("ribbon_preview.png"), true);
  act_vorschau->setMenu(preview_->PopupMenu1());
  connect(act_vorschau, &QAction::triggered, this, &TfmMain::act_vorschauExecute);
  act_navigation =
      MakeAction(QStringLiteral("act_navigation"), tr("Navigation"), QStringLiteral("ribbon_navigation.png"), true);
  act_navigation->setChecked(true);
  act_ViewGroup = MakeAction(QStringLiteral("act_ViewGroup"), tr("Groups"), QStringLiteral("ribbon_groups.png"), true);
  act_ViewGroup->setChecked(true);
  connect(act_ViewGroup, &QAction::toggled, this, [this](bool visible) {
    lv_File->SetGroupsVisible(visible);
    lv_search->SetGroupsVisible(visible);
  });
  act_Columns = MakeAction(QStringLiteral("act_Columns"), tr("Columns"), QStringLiteral("ribbon_columns.png"));
  act_VS_report = MakeAction(QStringLiteral("act_VS_report"), tr("Report"), QStringLiteral("ribbon_report.png"), true);
  act_VS_List = MakeAction(QStringLiteral("act_VS_List"), tr("List"), QStringLiteral("ribbon_list.png"), true);
  act_VS_Icon = MakeAction(QStringLiteral("act_VS_Icon"), tr("Icons"), QStringLiteral("ribbon_icons.png"), true);
  // The group makes the three styles exclusive; the lists are switched only by the triggered
  // handlers.
  auto* styles = new QActionGroup(this);
  for (QAction* style : {act_VS_report, act_VS_List, act_VS_Icon}) styles->addAction(style);
  act_VS_report->setChecked(true);
  connect(act_VS_report, &QAction::triggered, this, [this] { SetViewStyle(FileListView::vsReport); });
  connect(act_VS_List, &QAction::triggered, this, [this] { SetViewStyle(FileListView::vsList); });
  connect(act_VS_Icon, &QAction::triggered, this, [this] { SetViewStyle(FileListView::vsIcon); });
}

void TfmMain::CreateRecoveryWindows() {
  // Both windows are top-level and owned through unique_ptr, not through Qt parenting.
  recoverStatus_ = std::make_unique<TfrmRecoverStatus>();
  recycleOptions_ = std::make_unique<TformRecycleOptions>();
  FolderDialog1 = new QFileDialog(this, tr("Choose Destination Folder"), QDir::homePath());
  FolderDialog1->setObjectName(QStringLiteral("FolderDialog1"));
  FolderDialog1->setFileMode(QFileDialog::Directory);
  // The same dialog on every desktop, also where no platform dialog is installed.
  FolderDialog1->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void TfmMain::CreateMenus() {
  pm_Columns = new QMenu(this);
  pm_Columns->setObjectName(QStringLiteral("pm_Columns"));
  for (const ColumnCommand& command : kColumnCommands) {
    QAction* action = pm_Columns->addAction(tr(command.caption));
    action->setCheckable(true);
    // The action carries the list column, not its menu position.
    action->setData(command.column);
  }
  // Check marks are refreshed from lv_File each time the menu opens; ToggleColumn sets both lists
  // alike, so lv_File stands for both.
  connect(pm_Columns, &QMenu::aboutToShow, this, [this] {
    for (QAction* action : pm_Columns->actions()) action->setChecked(lv_File->IsColumnVisible(action->data().toInt()));
  });
  connect(pm_Columns, &QMenu::triggered, this, &TfmMain::ToggleColumn);
  act_Columns->setMenu(pm_Columns);

  pm_BrowserTree = new QMenu(this);
  pm_BrowserTree->setObjectName(QStringLiteral("pm_BrowserTree"));
  mnu_folderrecycle = pm_BrowserTree->addAction(tr("Recover..."));
  mnu_folderrecycle->setObjectName(QStringLiteral("mnu_folderrecycle"));
  mnu_search = pm_BrowserTree->addAction(tr("Search..."));
  mnu_search->setObjectName(QStringLiteral("mnu_search"));
  connect(mnu_search, &QAction::triggered, this, &TfmMain::btn_startpausesearchClick);
  // Both start disabled: SetBrowsingEnabled turns Search on after a scan, and UpdateFolderMenu
  // decides Recover whenever the menu opens.
  mnu_folderrecycle->setEnabled(false);
  mnu_search->setEnabled(false);
  connect(mnu_folderrecycle, &QAction::triggered, this, &TfmMain::mnu_folderrecycleClick);
  pm_BrowserTree->addSeparator();
  QAction* expand = pm_BrowserTree->addAction(tr("Expand"));
  expand->setObjectName(QStringLiteral("Ausklappen1"));
  QAction* collapse = pm_BrowserTree->addAction(tr("Collapse"));
  collapse->setObjectName(QStringLiteral("Einklappen1"));
  connect(expand, &QAction::triggered, this, [this] { ExpandAll(tv_folders->currentIndex(), true); });
  connect(collapse, &QAction::triggered, this, [this] { ExpandAll(tv_folders->currentIndex(), false); });
  connect(pm_BrowserTree, &QMenu::aboutToShow, this, &TfmMain::UpdateFolderMenu);

  pm_files = new QMenu(this);
  pm_files->setObjectName(QStringLiteral("pm_files"));
  mnu_recover = pm_files->addAction(tr("Recover..."));
  mnu_recover->setObjectName(QStringLiteral("mnu_recover"));
  mnu_recover->setEnabled(false);
  connect(mnu_recover, &QAction::triggered, this, &TfmMain::btn_recoverClick);
}

// Runs each time the folder menu opens, so enabled states follow the current node and recovery
// state at that moment.
void TfmMain::UpdateFolderMenu() {
  mnu_search->setVisible(!lv_search->CurrentView()->hasFocus());
  const TNodeData* node = treeModel_->NodeData(tv_folders->currentIndex());
  mnu_folderrecycle->setEnabled(node != nullptr && node->nodeType != nt_unknownfolders && !FIsRecycling);
}

void TfmMain::CreateRibbon() {
  ribbon_ = new Ribbon(ClientArea());
  const int scan = ribbon_->AddPage(QStringLiteral("rp_scan"), tr("Scan"));
  QWidget* options = ribbon_->AddGroup(scan, QStringLiteral("rg_options"), tr("Options"));
  ribbon_->AddButton(options, tb_hideemptyfolders);
  ribbon_->AddButton(options, tbbrowser_showdeletedonly);
  ribbon_->AddButton(options, tb_keeppartial);
  QWidget* preview = ribbon_->AddGroup(scan, QStringLiteral("rg_preview"), tr("Preview"));
  ribbon_->AddButton(preview, act_save);
  ribbon_->AddButton(preview, act_copy);
  QWidget* actions = ribbon_->AddGroup(scan, QStringLiteral("rg_actions"), tr("Actions"));
  ribbon_->AddButton(actions, btn_search);
  ribbon_->AddButton(actions, btn_scan);
  ribbon_->AddButton(actions, btn_recover);
  QWidget* help = ribbon_->AddGroup(scan, QStringLiteral("rg_help"), tr("Help"));
  ribbon_->AddButton(help, act_help);
  ribbon_->AddButton(help, act_info);

  const int view = ribbon_->AddPage(QStringLiteral("rp_view"), tr("View"));
  QWidget* viewPreview = ribbon_->AddGroup(view, QStringLiteral("rg_viewpreview"), tr("Preview"));
  // MenuButtonPopup: the arrow opens the preview menu, while the button itself toggles the pane.
  ribbon_->AddButton(viewPreview, act_vorschau)->setPopupMode(QToolButton::MenuButtonPopup);
  QWidget* viewGroup = ribbon_->AddGroup(view, QStringLiteral("rg_view"), tr("View"));
  ribbon_->AddButton(viewGroup, act_navigation);
  ribbon_->AddButton(viewGroup, act_ViewGroup);
  // InstantPopup: Columns has no handler of its own, so any click opens the menu.
  ribbon_->AddButton(viewGroup, act_Columns)->setPopupMode(QToolButton::InstantPopup);
  ribbon_->AddButton(viewGroup, act_VS_report);
  ribbon_->AddButton(viewGroup, act_VS_List);
  ribbon_->AddButton(viewGroup, act_VS_Icon);
  QWidget* viewHelp = ribbon_->AddGroup(view, QStringLiteral("rg_viewhelp"), tr("Help"));
  ribbon_->AddButton(viewHelp, act_help);
  ribbon_->AddButton(viewHelp, act_info);
}

QWidget* TfmMain::CreateNavigation() {
  pn_nav = new QWidget(this);
  pn_nav->setObjectName(QStringLiteral("pn_nav"));
  pn_nav->setMinimumWidth(200);
  auto* layout = new QVBoxLayout(pn_nav);
  layout->setContentsMargins(6, 6, 2, 0);
  layout->setSpacing(4);
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(2);
  // Scan and Search appear here as buttons sharing the ribbon's actions, so they are enabled and
  // disabled together with them.
  for (QAction* action : {btn_scan, btn_search}) {
    auto* button = new QToolButton(pn_nav);
    button->setObjectName(QStringLiteral("nav_") + action->objectName());
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(20, 20));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  auto* files = new NavEntry(QStringLiteral("pnnav_filetypes"), tr("Files"), kFilesTab, pn_nav);
  auto* results = new NavEntry(QStringLiteral("pnnav_searchresults"), tr("Search Results"), kSearchTab, pn_nav);
  for (NavEntry* entry : {files, results}) {
    entry->onClick = [this](int tag) { SetTabIndex(tag); };
    layout->addWidget(entry);
  }
  pnnav_filetypes = files;
  pnnav_searchresults = results;

  tv_folders = new QTreeView(pn_nav);
  tv_folders->setObjectName(QStringLiteral("tv_folders"));
  tv_folders->setModel(treeModel_);
  tv_folders->setHeaderHidden(true);
  tv_folders->setUniformRowHeights(true);
  // Deep or long captions scroll sideways instead of being cut ("Alle gelöschten Datei…").
  tv_folders->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tv_folders->header()->setStretchLastSection(false);
  tv_folders->setTextElideMode(Qt::ElideNone);
  tv_folders->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position is relative to the viewport, hence the mapping through it to screen coordinates.
  connect(tv_folders, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& position) { pm_BrowserTree->popup(tv_folders->viewport()->mapToGlobal(position)); });
  // Must follow setModel, because the handler connects to the selection model the view creates
  // there.
  AttachTreeHandlers(true);
  layout->addWidget(tv_folders, 1);
  connect(act_navigation, &QAction::toggled, pn_nav, &QWidget::setVisible);
  pn_nav->resize(kNavigationWidth, pn_nav->height());
  return pn_nav;
}

QWidget* TfmMain::CreateCenter() {
  pc_pages = new QStackedWidget(this);
  pc_pages->setObjectName(QStringLiteral("pc_pages"));
  lv_File = new FileListView(QStringLiteral("lv_File"), pc_pages);
  lv_search = new FileListView(QStringLiteral("lv_search"), pc_pages);
  for (FileListView* list : {lv_File, lv_search}) {
    list->SetContextMenu(pm_files);
    pc_pages->addWidget(list);
    // The sender list is captured so the handler can tell a change in the hidden list from one in
    // the shown list.
    connect(list, &FileListView::itemSelectionChanged, this,
            [this, list](PItemData item) { lv_FileItemSelectionChanged(list, item); });
  }
  return pc_pages;
}

QWidget* TfmMain::CreatePreviewPane() {
  pn_preview = new QTabWidget(this);
  pn_preview->setObjectName(QStringLiteral("pn_preview"));
  pn_preview->setTabsClosable(true);
  pn_preview->setMinimumWidth(kMinimumPreviewWidth);
  auto* page = new QWidget(pn_preview);
  page->setObjectName(QStringLiteral("ts_preview"));
  page->setAutoFillBackground(true);
  page->setBackgroundRole(QPalette::Base);
  auto* docked = new QVBoxLayout(page);
  docked->setContentsMargins(0, 0, 0, 0);
  docked->addWidget(preview_);
  pn_preview->addTab(page, tr("Preview"));
  // Closing the tab also unchecks Preview, keeping the action and the pane in step.
  connect(pn_preview, &QTabWidget::tabCloseRequested, this, [this] {
    act_vorschau->setChecked(false);
    ShowPreviewPane(false);
  });
  // Only a visible pane updates the remembered width, so hiding does not overwrite it.
  connect(spl_main, &QSplitter::splitterMoved, this, [this] {
    if (pn_preview->isVisible()) previewWidth_ = pn_preview->width();
  });
  return pn_preview;
}

void TfmMain::CreateStatusBars(QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("pn_status"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  stb_Browser = new QStatusBar(row);
  stb_Browser->setObjectName(QStringLiteral("stb_Browser"));
  stb_search = new QStatusBar(row);
  stb_search->setObjectName(QStringLiteral("stb_search"));
  for (QStatusBar* bar : {stb_Browser, stb_search}) {
    bar->setSizeGripEnabled(false);
    // Stretches 1 and 3 give the second panel three quarters of the bar's spare width.
    StatusPanel(QStringLiteral("panel0"), bar, 1);
    StatusPanel(QStringLiteral("panel1"), bar, 3);
    // Both bars share the row; SetTabIndex hides the one that does not belong to the shown page.
    layout->addWidget(bar, 1);
  }
  layout->addWidget(CreateCornerGrip(row), 0, Qt::AlignBottom | Qt::AlignRight);
  parent->layout()->addWidget(row);
}

// Reads from the bar of the current tab; a panel number with no label gives an empty string.
QString TfmMain::StatusText(int panel) const {
  const QStatusBar* bar = FTabIndex == kSearchTab ? stb_search : stb_Browser;
  const auto* label = bar->findChild<QLabel*>(QStringLiteral("panel%1").arg(panel));
  return label != nullptr ? label->text() : QString();
}

namespace {

// A panel number with no label is silently ignored.
void SetPanel(QStatusBar* bar, int panel, const QString& text) {
  if (auto* label = bar->findChild<QLabel*>(QStringLiteral("panel%1").arg(panel))) label->setText(text);
}

}  // namespace

void TfmMain::ApplyPreviewSettings() {
  // A stored width is raised to the minimum: 40 becomes 100.
  previewWidth_ = std::max(config_->lastPreviewWidth, kMinimumPreviewWidth);
  act_vorschau->setChecked(config_->lastPreviewVisible);
  ShowPreviewPane(config_->lastPreviewVisible);
}

void TfmMain::showEvent(QShowEvent* event) {
  TVelintoBorderlessForm::showEvent(event);
  // Each time the window is shown, the ribbon opens on its first page, Scan.
  ribbon_->SetCurrentPage(0);
}

// Closing frees the records a running recovery writes: it is stopped first, and the window closes
// once it has ended.
void TfmMain::closeEvent(QCloseEvent* event) {
  if (FIsRecycling) {
    event->ignore();
    const auto answer = QMessageBox::question(this, windowTitle(), tr("A recovery is running. Stop it and close?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // FIsRecycling is checked again because the recovery may have ended while the question was
    // open; in that case the close is simply dropped.
    if (answer == QMessageBox::Yes && FIsRecycling) {
      closeAfterRecovery_ = true;
      // The same flag the status window's Cancel sets.
      recoverStatus_->FCancel = true;
    }
    return;
  }
  event->accept();
  // Quits the application instead of waiting for its other top-level windows to close.
  QCoreApplication::quit();
}

void TfmMain::resizeEvent(QResizeEvent* event) {
  TVelintoBorderlessForm::resizeEvent(event);
  // For example, if shrinking the window puts the preview at x 150, it is reset to 200 wide and
  // the splitter is laid out again, with the list taking the rest.
  if (!pn_preview->isVisible() || pn_preview->x() >= kPreviewEdgeLimit) return;
  previewWidth_ = kPreviewEdgeLimit;
  ShowPreviewPane(true);
}

void TfmMain::WMAfterCreate() {
  ClearScanData();
  // The main window stays hidden until the wizard finishes; OnWizardFinished shows it once.
  showWhenWizardDone_ = true;
  NewScan(true);
}

// A second start hands over its parameters: its disk images become drives here and are offered for
// scanning in the wizard; without images the running window comes to the front.
void TfmMain::WMCopyData(const QStringList& parameters) {
  // The program path goes first, so AddImages sees a full command line; a null drive means no
  // image became a drive.
  const QChar drive =
      program_start::AddImages(library_, QStringList(QCoreApplication::applicationFilePath()) + parameters);
  // The wizard comes forward when it is open, otherwise this window does.
  QWidget* front = wizard_->isVisible() ? static_cast<QWidget*>(wizard_) : this;
  if (!drive.isNull() && wizard_->isVisible()) {
    wizard_->OfferDrive(drive);
  } else if (!drive.isNull() && FIsRecycling) {
    wizard_->OfferDrive(drive);
    QMessageBox::information(this, windowTitle(),
                             tr("The disk image was added as drive %1:. Scan it with \"New Scan\" once the "
                                "recovery has ended.")
                                 .arg(drive));
  } else if (!drive.isNull()) {
    // With no wizard open and no recovery running, the wizard is reopened for the new drive, and
    // the raise below is skipped.
    wizard_->OfferDrive(drive);
    NewScan(true);
    return;
  }
  front->raise();
  front->activateWindow();
}

void TfmMain::ClearScanData() {
  // Order matters: streams first, then the models that point into scan records, then the bin; the
  // dust-folder pointers would dangle once the bin is cleared.
  ReleaseStreams();
  lv_File->Model()->Clear();
  lv_search->Model()->Clear();
  treeModel_->Clear();
  FBitBucket.Clear();
  FRootEntry = nullptr;
  FUnknownFilesEntry = nullptr;
  FCurrentDustEntry = nullptr;
  searchDustFolder_ = nullptr;
  searchInDustbin_ = false;
  SetPanel(stb_Browser, 0, {});
  SetPanel(stb_Browser, 1, {});
  act_copy->setEnabled(false);
  act_save->setEnabled(false);
  btn_recover->setEnabled(false);
  mnu_recover->setEnabled(false);
  SetBrowsingEnabled(false);
}

// The controls a scan makes usable; the recovery commands come with their windows.
void TfmMain::SetBrowsingEnabled(bool enabled) {
  for (QAction* action : {tbbrowser_showdeletedonly, tb_hideemptyfolders, btn_search, mnu_search}) {
    action->setEnabled(enabled);
  }
  for (QWidget* widget :
       {static_cast<QWidget*>(tv_folders), static_cast<QWidget*>(lv_File), static_cast<QWidget*>(lv_search)}) {
    widget->setEnabled(enabled);
  }
}

void TfmMain::NewScan(bool reopen) {
  // reopen false rebuilds the tree from the current scan without showing the wizard.
  if (!reopen) {
    FillAfterScan();
    return;
  }
  // SingleShotConnection gives each open exactly one finished handler, so repeated scans do not
  // pile up handlers.
  connect(wizard_, &Tfmnewscan::finished, this, &TfmMain::OnWizardFinished, Qt::SingleShotConnection);
  wizard_->Open(this);
}

void TfmMain::OnWizardFinished(int modalResult) {
  const bool scanned = modalResult == Tfmnewscan::mrOk;
  if (scanned) FillAfterScan();
  // A scan that did not end leaves the drive shown before; with none, the empty window says why.
  if (!scanned && wizard_->ScanVolumes().empty()) SetPanel(stb_Browser, 0, tr("No drive has been scanned yet."));
  // Only the first wizard run after start-up shows the main window.
  if (showWhenWizardDone_) {
    showWhenWizardDone_ = false;
    show();
  }
  // Also emitted for a cancelled wizard, with false.
  emit scanFinished(scanned);
}

void TfmMain::FillAfterScan() {
  SetBrowsingEnabled(true);
  treeModel_->Clear();
  // The recycle bin is read again: a recycled folder chosen for searching is gone with the old lists.
  searchDustFolder_ = nullptr;
  FRootEntry = nullptr;
  FUnknownFilesEntry = nullptr;
  // A drive searched by content alone has no file system, and no recycle bin.
  if (wizard_->FVolume != 0) {
    FBitBucket.EnumFiles(wizard_->FCurrentDrive,
                         MakeRecycleSource(*library_, wizard_->FVolume, wizard_->FCurrentDrive));
    library_->GetBaseEntries(wizard_->FVolume, &FRootEntry, &FUnknownFilesEntry);
  } else {
    FBitBucket.Clear();
  }
  // The model asks the wizard which volume owns an entry, because a scan can include both FVolume
  // and FCarveVolume.
  treeModel_->SetVolumes([this](PItemData entry) { return wizard_->VolumeOf(entry); });
  treeModel_->SetFilters(tbbrowser_showdeletedonly->isChecked(), tb_hideemptyfolders->isChecked());
  treeModel_->AddTopLevelNodes(FRootEntry, FUnknownFilesEntry, FUnknownFilesCaption, &FBitBucket.Files(),
                               wizard_->CarvedFilesFolder());
  // Making All Files current starts its listing through tv_foldersClick, which is connected to
  // current-row changes.
  const QModelIndex all = treeModel_->TopLevelIndex(nt_allfiles);
  tv_folders->expand(all);
  tv_folders->setCurrentIndex(all);
}

void TfmMain::RebuildTree() {
  // The toggles stay off while a recovery runs; a shortcut must not free the records it writes either.
  if (FIsRecycling) return;
  // Same clearing order as ClearScanData, but the scan itself and the recycle bin are kept.
  ReleaseStreams();
  lv_File->Model()->Clear();
  lv_search->Model()->Clear();
  treeModel_->Clear();
  NewScan(false);
}

void TfmMain::tv_foldersClick(const QModelIndex& index) {
  // Any tree selection switches to the Files page, even from search results.
  SetTabIndex(kFilesTab);
  const TNodeData* node = treeModel_->NodeData(index);
  if (node == nullptr) return;
  if (node->nodeType == nt_bitbucket) {
    // The recycled folder being listed; nullptr when the list belongs to no recycled folder.
    FCurrentDustEntry = FolderWithFiles(FBitBucket.Files(), node->dustbin);
    ListDustbin(*node);
  } else {
    FCurrentDustEntry = nullptr;
    ListFolder(*node);
  }
}

void TfmMain::ListFolder(const TNodeData& node) {
  lv_File->SetGroupsVisible(act_ViewGroup->isChecked());
  _EnumOptions options = DefaultEnumOptions();
  if (node.entry != nullptr) {
    options.lParentFolderID = node.entry->lEntryID;
    options.lParentFolderIDEx = node.entry->lEntryIDEx;
    SetPanel(stb_Browser, 1, VolumePathText(QString::fromUtf16(node.entry->strFullPath)));
  } else {
    // A node without an entry lists the whole volume, captioned "All deleted Files".
    options.lParentFolderID = FSE_PARENT_WHOLE_VOLUME;
    options.lParentFolderIDEx = FSE_PARENT_WHOLE_VOLUME;
    SetPanel(stb_Browser, 1, tr("All deleted Files"));
  }
  // Without an entry only deleted items are listed, whatever the toggle says.
  const bool deletedOnly = tbbrowser_showdeletedonly->isChecked() || node.entry == nullptr;
  options.eEnumType = deletedOnly ? FSE_SET_BIT(et_deleted) : FSE_SET_BIT(et_deleted) | FSE_SET_BIT(et_nondeleted);
  options.eCheckFlags = FSE_SET_BIT(ff_directory);
  // strWildMask takes a non-const pointer, hence an array rather than the literal itself.
  static char16 mask[] = u"*";
  options.strWildMask = mask;
  FCurrentListView = lv_File;
  _EnumResult result{};
  QApplication::setOverrideCursor(Qt::WaitCursor);
  lv_File->Model()->BeginAdd();
  if (node.entry != nullptr) {
    library_->EnumSubItems(&result, wizard_->VolumeOf(node.entry), &options, &TfmMain::ItemCallback, this);
  } else {
    // All deleted files: those of the file system and the carved ones.
    for (const VolumeID volume : wizard_->ScanVolumes()) {
      // Each volume gets a result of its own and only the deleted counts are summed: 12 on the
      // file-system volume and 30 carved give 42.
      _EnumResult listed{};
      library_->EnumSubItems(&listed, volume, &options, &TfmMain::ItemCallback, this);
      result.ideletedfiles += listed.ideletedfiles;
    }
  }
  lv_File->Model()->EndAdd();
  QApplication::restoreOverrideCursor();
  const int count = lv_File->Model()->ItemCount();
  // The singular caption is used only for exactly one item; zero uses the plural.
  const QString text = count == 1 ? tr("%1 Object, %2 deleted") : tr("%1 Objects, %2 deleted");
  SetPanel(stb_Browser, 0, text.arg(count).arg(result.ideletedfiles));
}

// Called for each enumerated item, with the window passed as userData; items go into
// FCurrentListView's model, and 0 is always returned.
FseBool FSE_CALL TfmMain::ItemCallback(PItemData item, int64_t /*current*/, int64_t /*total*/, void* userData) {
  static_cast<TfmMain*>(userData)->FCurrentListView->Model()->AddItem(item);
  return 0;
}

// Recycle-bin files are listed as they lie in the bin; recycled folders are not files.
void TfmMain::ListDustbin(const TNodeData& node) {
  // Bin contents are listed without groups.
  lv_File->SetGroupsVisible(false);
  lv_File->Model()->BeginAdd();
  if (node.dustbin != nullptr) {
    for (const auto& entry : *static_cast<const RecycleList*>(node.dustbin)) {
      // Files whose copy in the bin no longer exists are left out as well.
      if (!entry->isDirectory() && entry->BinFileExists()) lv_File->Model()->AddItem(entry->ItemData());
    }
  }
  lv_File->Model()->EndAdd();
  const int count = lv_File->Model()->ItemCount();
  SetPanel(stb_Browser, 0, (count == 1 ? tr("%1 Object") : tr("%1 Objects")).arg(count));
  // The path of the folder listed before would name the wrong place.
  SetPanel(stb_Browser, 1, node.Caption);
  lv_File->ReportView()->header()->setSortIndicator(FileListModel::colModified, Qt::AscendingOrder);
}

// Detaching disconnects the stored connection and turns the context menu off; attaching reconnects
// and stores the new connection for the next detach.
void TfmMain::AttachTreeHandlers(bool attach) {
  if (!attach) {
    disconnect(treeChangeConnection_);
    tv_folders->setContextMenuPolicy(Qt::NoContextMenu);
    return;
  }
  treeChangeConnection_ =
      connect(tv_folders->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfmMain::tv_foldersClick);
  tv_folders->setContextMenuPolicy(Qt::CustomContextMenu);
}

namespace {

// Hands the library a pointer into the QString's own buffer, valid only while that string lives
// unchanged; for that reason members, not locals, are passed.
char16* WideText(QString& text) {
  return reinterpret_cast<char16*>(text.data());
}

}  // namespace

void TfmMain::btn_startpausesearchClick() {
  // A cancelled search goes back to where it was started from.
  const int startedFrom = FTabIndex;
  SetTabIndex(kSearchTab);
  // An empty remembered mask is passed as nullptr.
  FCurrentEnumOptions.strWildMask = FLastSearchMask.isEmpty() ? nullptr : WideText(FLastSearchMask);
  FCurrentEnumOptions.strParentFolderPath = nullptr;
  const QModelIndex selected = tv_folders->currentIndex();
  // The dialog is seeded from the current node: its entry's IDs and path, or the whole volume for
  // a node without an entry; with no node, the previous values stay.
  if (const TNodeData* node = treeModel_->NodeData(selected)) {
    searchInDustbin_ = node->nodeType == nt_bitbucket;
    // Only a child of the bin node names a recycled folder; the bin node itself means the whole
    // bin.
    searchDustFolder_ = searchInDustbin_ && selected.parent().isValid() ? node->dustbin : nullptr;
    if (node->entry != nullptr) {
      FCurrentEnumOptions.lParentFolderID = node->entry->lEntryID;
      FCurrentEnumOptions.lParentFolderIDEx = node->entry->lEntryIDEx;
      const bool noPath = node->entry->strFullPath == nullptr || node->entry->strFullPath[0] == 0;
      searchFolderPath_ = noPath ? node->Caption : QString::fromUtf16(node->entry->strFullPath);
    } else {
      FCurrentEnumOptions.lParentFolderID = FSE_PARENT_WHOLE_VOLUME;
      FCurrentEnumOptions.lParentFolderIDEx = -1;
      searchFolderPath_ = node->Caption;
    }
  }
  // The path is sent only when it is known, and is dropped again once the dialog has closed.
  if (!searchFolderPath_.isEmpty()) FCurrentEnumOptions.strParentFolderPath = WideText(searchFolderPath_);

  TformAdvancedSearch form(&FCurrentEnumOptions, FLastSearchMask, searchDustFolder_, searchInDustbin_, true, this);
  form.SetCatalogue(frame::DataFolder(), languageCode_);
  // The chooser opens on the same model at the tree's current row; a pick there leaves the main
  // tree's selection alone.
  form.SetFolderChooser([this](QWidget* parent) {
    Tformfolders chooser(treeModel_, tv_folders->currentIndex(), parent);
    return chooser.Choose();
  });
  _DriveDescription drive{};
  // Only a non-zero return passes the drive size on, capping the size fields; otherwise they have
  // no limit.
  if (library_->DescribeDrive(wizard_->FCurrentDrive.unicode(), &drive) != 0) form.SetVolumeSize(drive.totalBytes);
  if (form.exec() != QDialog::Accepted) {
    SetTabIndex(startedFrom);
    return;
  }
  // The dialog's Browse chooser may have moved the search into or out of the bin.
  searchDustFolder_ = form.FDustEntry;
  searchInDustbin_ = form.InDustbin();
  FCurrentEnumOptions.strParentFolderPath = nullptr;
  FLastSearchMask = form.MaskText();
  // Points into FLastSearchMask, a member that lives on until the next search.
  FCurrentEnumOptions.strWildMask = WideText(FLastSearchMask);
  FCurrentEnumOptions.cbSize = 71;
  FCurrentEnumOptions.enumalternatedatastreams = 0;

  lv_search->Model()->Clear();
  FCurrentListView = lv_search;
  if (searchInDustbin_) {
    // A nullptr folder means the whole bin, searched from its top list.
    const auto* list =
        searchDustFolder_ != nullptr ? static_cast<const RecycleList*>(searchDustFolder_) : &FBitBucket.Files();
    ShowSearchHits(SearchDustbin(*list, &FCurrentEnumOptions));
  } else {
    ShowSearchHits(SearchScan());
  }
}

// A search below a folder asks the volume that folder is on; one of the whole scan asks both.
std::vector<PItemData> TfmMain::SearchScan() {
  const bool inFolder = FCurrentEnumOptions.lParentFolderID != FSE_PARENT_WHOLE_VOLUME;
  const TNodeData* node = treeModel_->NodeData(tv_folders->currentIndex());
  std::vector<VolumeID> volumes = wizard_->ScanVolumes();
  // Only with an entry can the owning volume be found; otherwise every scanned volume is searched.
  if (inFolder && node != nullptr && node->entry != nullptr) volumes = {wizard_->VolumeOf(node->entry)};
  std::vector<PItemData> hits;
  for (const VolumeID volume : volumes) {
    SearchHits found = RunVolumeSearch(*library_, volume, &FCurrentEnumOptions, this);
    hits.insert(hits.end(), found.items.begin(), found.items.end());
    // A cancelled search stops before the next volume and keeps the hits found so far.
    if (found.result.errorcode == fse::kErrorCancelled) break;
  }
  return hits;
}

void TfmMain::ShowSearchHits(const std::vector<PItemData>& hits) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  lv_search->SetGroupsVisible(act_ViewGroup->isChecked());
  lv_search->Model()->BeginAdd();
  for (const PItemData item : hits) lv_search->Model()->AddItem(item);
  lv_search->Model()->EndAdd();
  QApplication::restoreOverrideCursor();
  const int found = lv_search->Model()->ItemCount();
  SetPanel(stb_search, 0, (found == 1 ? tr("%1 Object found") : tr("%1 Objects found")).arg(found));
}

void TfmMain::SetTabIndex(int index) {
  if (index == FTabIndex) return;
  FTabIndex = index;
  static_cast<NavEntry*>(pnnav_filetypes)->SetLook(index == kFilesTab, false);
  static_cast<NavEntry*>(pnnav_searchresults)->SetLook(index == kSearchTab, false);
  pc_pages->setCurrentWidget(index == kSearchTab ? lv_search : lv_File);
  // Each page has its own status bar.
  stb_Browser->setVisible(index != kSearchTab);
  stb_search->setVisible(index == kSearchTab);
  // "Recover" works on the list that is shown.
  const bool selected = !(index == kSearchTab ? lv_search : lv_File)->SelectedItems().isEmpty() && !FIsRecycling;
  btn_recover->setEnabled(selected);
  mnu_recover->setEnabled(selected);
}

void TfmMain::lv_FileItemSelectionChanged(FileListView* sender, PItemData item) {
  // Only the shown list decides Recover; a change in the hidden list still updates the preview.
  const bool shown = sender == (FTabIndex == kSearchTab ? lv_search : lv_File);
  if (shown) {
    const bool selected = item != nullptr && !FIsRecycling;
    btn_recover->setEnabled(selected);
    mnu_recover->setEnabled(selected);
  }
  if (item == nullptr) {
    // With no item, the preview lets go of its stream.
    SetStream(nullptr, {}, false);
    sender->update();
    return;
  }
  const QString fullPath = QString::fromUtf16(item->strFullPath);
  // A hidden preview holds no stream: the ones it held may be replaced below.
  if (!act_vorschau->isChecked()) SetStream(nullptr, {}, false);
  // Bin files are opened even while the preview is hidden, and the stream is kept in
  // FDustBinStream.
  if (const TRecylceEntry* entry = TRecylceEntry::FromItemData(item)) {
    // A file of the recycle bin is read where it lies, through the volume when the drive is not mounted.
    std::unique_ptr<QIODevice> stream = entry->OpenStream();
    // The new stream is rewound to its start before the preview reads it.
    if (stream) stream->seek(0);
    if (act_vorschau->isChecked()) SetStream(stream.get(), fullPath, false);
    // Ownership goes to the slot, which keeps the older stream instead if the preview still reads
    // it.
    KeepPreviewStream(FDustBinStream, std::move(stream));
  } else if (act_vorschau->isChecked()) {
    // Reserved3 is read as the item's TCommonStream; when it or its stream is null, the preview
    // gets nullptr.
    auto* common = static_cast<fse::TCommonStream*>(item->Reserved3);
    fse::ReadStream* stream = common != nullptr ? common->GetStream() : nullptr;
    std::unique_ptr<QIODevice> device(stream != nullptr ? new recycle::ReadStreamDevice(stream) : nullptr);
    SetStream(device.get(), fullPath, item->bisDeleted != 0);
    KeepPreviewStream(entryStream_, std::move(device));
  }
  sender->update();
}

// The streams read what the volume and the recycle bin own: they go before those are released.
void TfmMain::ReleaseStreams() {
  // The preview lets go first, so it never reads a device that is being destroyed.
  SetStream(nullptr, {}, false);
  FDustBinStream.reset();
  entryStream_.reset();
}

void TfmMain::ShowFileDetails(bool doselect) {
  if (!doselect) return;
  const QList<PItemData> selected = lv_File->SelectedItems();
  // Only the first selected item of lv_File is previewed.
  lv_FileItemSelectionChanged(lv_File, selected.isEmpty() ? nullptr : selected.first());
}

void TfmMain::SetStream(QIODevice* stream, const QString& fileName, bool deleted) {
  preview_->SetStream(stream, fileName, deleted);
}

// The same entry selected again leaves the preview on the stream it has; that one must stay alive.
void TfmMain::KeepPreviewStream(std::unique_ptr<QIODevice>& slot, std::unique_ptr<QIODevice> fresh) {
  // For example, selecting the same bin file again opens a new stream while the preview stays on
  // the old one; the old one is kept, and the new one is freed when fresh goes out of scope.
  if (slot && preview_->Stream() == slot.get() && preview_->Stream() != fresh.get()) return;
  slot = std::move(fresh);
}

void TfmMain::act_vorschauExecute(bool checked) {
  // Showing or hiding reloads the current list's selection, so a newly shown preview gets a stream
  // and a hidden one lets its stream go.
  ShowPreviewPane(checked);
  const QList<PItemData> selected = FCurrentListView->SelectedItems();
  lv_FileItemSelectionChanged(FCurrentListView, selected.isEmpty() ? nullptr : selected.first());
}

void TfmMain::ShowPreviewPane(bool visible) {
  pn_preview->setVisible(visible);
  if (!visible) return;
  // For example, sizes 250, 700 and 0 with a 300 preview become 250, 400 and 300; the list gives
  // up what the preview takes, never below 0.
  previewWidth_ = std::max(previewWidth_, kMinimumPreviewWidth);
  QList<int> sizes = spl_main->sizes();
  const int total = sizes.at(0) + sizes.at(1) + sizes.at(2);
  sizes[2] = previewWidth_;
  sizes[1] = std::max(total - sizes.at(0) - previewWidth_, 0);
  spl_main->setSizes(sizes);
}

void TfmMain::ToggleColumn(QAction* action) {
  const int column = action->data().toInt();
  // Visibility is read from lv_File and set on both lists, so the two stay alike.
  const bool visible = !lv_File->IsColumnVisible(column);
  lv_File->SetColumnVisible(column, visible);
  lv_search->SetColumnVisible(column, visible);
}

void TfmMain::SetViewStyle(FileListView::ViewStyle style) {
  lv_File->SetViewStyle(style);
  lv_search->SetViewStyle(style);
}

void TfmMain::ExpandAll(const QModelIndex& index, bool expand) {
  if (!index.isValid()) return;
  if (expand) {
    // Children are fetched on first expansion, so every level is fetched before its children are walked.
    if (treeModel_->canFetchMore(index)) treeModel_->fetchMore(index);
    tv_folders->expand(index);
    for (int row = 0; row < treeModel_->rowCount(index); ++row) ExpandAll(treeModel_->index(row, 0, index), true);
    return;
  }
  // Collapsing goes children first, so a reopened parent shows its subtree closed.
  for (int row = 0; row < treeModel_->rowCount(index); ++row) ExpandAll(treeModel_->index(row, 0, index), false);
  tv_folders->collapse(index);
}

void TfmMain::LanguageChosen(const QString& code) {
  // The code is stored for the next start; this session keeps its language.
  SetLanguageCode(QCoreApplication::applicationFilePath(), code);
  QMessageBox::information(this, windowTitle(), tr("Please restart Retrievo to change language"));
}

void TfmMain::ShowAbout() {
  QMessageBox::about(this, tr("Info"),
                     tr("<b>Velinto Retrievo</b> %1<br>Finds deleted files on NTFS and FAT volumes and disk images "
                        "and rates how well they can be recovered. Nothing is ever written to a scanned volume.")
                         .arg(QCoreApplication::applicationVersion()));
}
