/*
 * The undelete program's main window, made of a search panel, the result list and a status bar.
 * After the first show it opens the scan window, and a finished scan sets the folder to the drive
 * root, spans the date pickers and searches. Each later field change restarts a single-shot timer
 * whose timeout runs Search. Search writes the fields into FCurrentEnumOptions, collects deleted
 * entries from every scan volume and hands them to the model. Recovering saves the selected
 * records one by one through the library; its progress callback pumps events so Cancel can be
 * pressed, and failures are gathered for the closing message.
 */
#include "fmUndelete.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "engine_error_text.h"
#include "file_time.h"
#include "folder_dialog.h"
#include "fsengine/error_codes.h"
#include "program_start.h"
#include "save_report.h"

namespace {

// Used both for the panel's fixed width and for the status label's minimum width, so the file
// count sits beneath the panel.
constexpr int kPanelWidth = 270;
constexpr int kDeletedOnly = 1;
// At most this many failure lines are shown in a restore message. The partial-failure message adds
// "…" when more failures were collected.
constexpr int kListedFailures = 10;

// The oldest and newest time of any kind the deleted entries carry.
struct TimeSpan {
  // A value of 0 means nothing has been seen yet. Add ignores times of 0 or less, so entries
  // without a time never widen the span. Example: Add(500), Add(300), Add(0) leaves oldest 300 and
  // newest 500.
  qint64 oldest = 0;
  qint64 newest = 0;
  void Add(qint64 time) {
    if (time <= 0) return;
    if (oldest == 0 || time < oldest) oldest = time;
    newest = std::max(newest, time);
  }
};

// Enumeration callback that widens the span with each entry's creation, modification and last-read
// times. It returns 0 for every entry, the same value the restore callback returns while no cancel
// was asked for.
FseBool FSE_CALL AddEntryTimes(PItemData item, int64_t /*current*/, int64_t /*total*/, void* userData) {
  auto* span = static_cast<TimeSpan*>(userData);
  for (const qint64 time : {item->lCreateTime, item->lModifiedTime, item->lLastReadTime}) span->Add(time);
  return 0;
}

// A file time's calendar fields as a picker holds them (the library's times are local already).
QDateTime PickerTime(qint64 fileTime) {
  const QDateTime time = FileTimeToDateTime(fileTime);
  return QDateTime(time.date(), time.time());
}

QString QuestionSameDrive() {
  return QCoreApplication::translate(
             "TfmUndeleteMain",
             "The destination folder is located on the same drive where the deleted files should be restored "
             "from. This may result in overwriting the deleted files during the recover process.") +
         QStringLiteral("\n\n") + QCoreApplication::translate("TfmUndeleteMain", "Would you like to continue?");
}

// Default for chooseFolder_. It starts in the home folder and returns an empty string when the
// dialog is cancelled, which btn_recoverClick treats as "do nothing".
QString DefaultChooseFolder(QWidget* parent, const QString& title) {
  return QFileDialog::getExistingDirectory(parent, title, QDir::homePath(), QFileDialog::ShowDirsOnly);
}

void DefaultOpenFolder(const QString& folder) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace

// chooseFolder_ and openFolder_ start as the default dialog and the desktop folder opener, and the
// recover step calls them through these members.
TfmUndeleteMain::TfmUndeleteMain(const fse::FileSystemLibrary* library, TfmNewScan* scanWindow)
    : TVelintoBorderlessForm(VelintoHeader::HelpButton | VelintoHeader::MinimizeButton | VelintoHeader::MaximizeButton |
                             VelintoHeader::CloseButton),
      library_(library),
      scanWindow_(scanWindow),
      FCurrentEnumOptions(new _EnumOptions{}),
      model_(new DeletedFilesModel(this)),
      chooseFolder_(DefaultChooseFolder),
      openFolder_(DefaultOpenFolder) {
  setObjectName(QStringLiteral("fmUndeleteMain"));
  setWindowTitle(tr("Undelete"));
  Header()->SetTitle(tr("Recover your Files"));

  _EnumOptions& options = *FCurrentEnumOptions;
  // These are the options in force until the first search. CollectEntries rewrites the folder,
  // mask and enumeration fields before each search, and FillDates and FillSizes rewrite the
  // ranges.
  options = DefaultEnumOptions();
  options.eEnumType = FSE_SET_BIT(et_deleted);
  options.strWildMask = nullptr;
  options.lParentFolderID = 5;
  options.lParentFolderIDEx = -1;
  options.bRecurseFolders = 1;

  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* body = new QHBoxLayout;
  body->setContentsMargins(8, 8, 8, 8);
  body->addWidget(CreateSearchPanel());
  lv_files = new QTreeView(ClientArea());
  lv_files->setObjectName(QStringLiteral("lv_files"));
  lv_files->setModel(model_);
  lv_files->setRootIsDecorated(false);
  lv_files->setUniformRowHeights(true);
  lv_files->setSelectionBehavior(QAbstractItemView::SelectRows);
  lv_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lv_files->header()->setSectionsClickable(true);
  // The indicator starts hidden, so the first click on any column sorts ascending, because
  // toggling needs a shown indicator on the same column.
  lv_files->header()->setSortIndicatorShown(false);
  // Every column in view at any width, in either language: name and folder share what the others,
  // sized to their texts, leave.
  for (int column = 0; column < DeletedFilesModel::kColumns; ++column) {
    const bool wide = column == DeletedFilesModel::colName || column == DeletedFilesModel::colFolder;
    lv_files->header()->setSectionResizeMode(column, wide ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  }
  // Example: a first click on Size sorts ascending, a second click on Size sorts descending, a
  // third ascending again. Clicking another column always starts ascending.
  connect(lv_files->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    QHeaderView* header = lv_files->header();
    const bool toggle = header->isSortIndicatorShown() && header->sortIndicatorSection() == column;
    const Qt::SortOrder order =
        toggle && header->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, order);
    model_->sort(column, order);
  });
  // Recovering needs a selection; the button follows it.
  connect(lv_files->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { btn_recover->setEnabled(lv_files->selectionModel()->hasSelection()); });
  body->addWidget(lv_files, 1);
  layout->addLayout(body, 1);
  CreateStatusBar(ClientArea());
  layout->addWidget(sb_Main);

  // The list shows records of the scanned volume; they go before it is closed for a new one.
  connect(scanWindow_, &TfmNewScan::previousScanReleased, this, [this] {
    model_->SetItems({});
    btn_recover->setEnabled(false);
  });
  tmr_search.setSingleShot(true);
  tmr_search.setInterval(kSearchDelayMilliseconds);
  // Runs one Search once the fields have been still for kSearchDelayMilliseconds.
  connect(&tmr_search, &QTimer::timeout, this, [this] {
    tmr_search.stop();
    Search();
  });
  resize(1000, 640);
  CenterOnScreen();
}

TfmUndeleteMain::~TfmUndeleteMain() {
  // The options were allocated with new in the constructor, and this window owns them.
  delete FCurrentEnumOptions;
}

QWidget* TfmUndeleteMain::CreateSearchPanel() {
  auto* panel = new QGroupBox(tr("Search for deleted Files"), ClientArea());
  panel->setObjectName(QStringLiteral("pn_search"));
  panel->setFixedWidth(kPanelWidth);
  auto* layout = new QVBoxLayout(panel);
  layout->setSpacing(6);

  layout->addWidget(new QLabel(tr("Folder:"), panel));
  auto* directoryRow = new QHBoxLayout;
  ed_directory = new QLineEdit(panel);
  ed_directory->setObjectName(QStringLiteral("ed_directory"));
  auto* browse = new QToolButton(panel);
  browse->setObjectName(QStringLiteral("btn_browse"));
  browse->setText(QStringLiteral("…"));
  directoryRow->addWidget(ed_directory, 1);
  directoryRow->addWidget(browse);
  layout->addLayout(directoryRow);
  connect(browse, &QToolButton::clicked, this, &TfmUndeleteMain::btn_browseClick);

  layout->addWidget(new QLabel(tr("Searchmask: (e.g. *.jpg)"), panel));
  // Starts with "*.*", which CollectEntries passes unchanged as the wildcard mask.
  ed_mask = new QLineEdit(QStringLiteral("*.*"), panel);
  ed_mask->setObjectName(QStringLiteral("ed_mask"));
  layout->addWidget(ed_mask);

  layout->addSpacing(8);
  cb_checkdate = new QCheckBox(tr("Search by date"), panel);
  cb_checkdate->setObjectName(QStringLiteral("cb_checkdate"));
  cb_searchdatetype = new QComboBox(panel);
  cb_searchdatetype->setObjectName(QStringLiteral("cb_searchdatetype"));
  // FillDates casts the current index straight to TDateType, so these items must stay in that
  // enum's order.
  cb_searchdatetype->addItems({tr("Creation Date"), tr("Modified Date"), tr("Last Access Date")});
  datefrom = new QDateTimeEdit(QDateTime::currentDateTime(), panel);
  datefrom->setObjectName(QStringLiteral("datefrom"));
  datefrom->setCalendarPopup(true);
  dateto = new QDateTimeEdit(QDateTime::currentDateTime(), panel);
  dateto->setObjectName(QStringLiteral("dateto"));
  dateto->setCalendarPopup(true);
  layout->addWidget(cb_checkdate);
  layout->addWidget(cb_searchdatetype);
  layout->addWidget(datefrom);
  layout->addWidget(new QLabel(tr("to"), panel));
  layout->addWidget(dateto);

  layout->addSpacing(8);
  cb_checksize = new QCheckBox(tr("Search by size"), panel);
  cb_checksize->setObjectName(QStringLiteral("cb_checksize"));
  cb_searchsizetype = new QComboBox(panel);
  cb_searchsizetype->setObjectName(QStringLiteral("cb_searchsizetype"));
  // The index is cast to TSizeType and passed to SizeInBytes as the unit, so the order must match
  // both.
  cb_searchsizetype->addItems({tr("Size (Byte)"), tr("Size (KB)"), tr("Size (MB)"), tr("Size (GB)"), tr("Size (TB)")});
  ed_sizefrom = new SizeField(panel);
  ed_sizefrom->setObjectName(QStringLiteral("ed_sizefrom"));
  ed_sizeto = new SizeField(panel);
  ed_sizeto->setObjectName(QStringLiteral("ed_sizeto"));
  auto* sizes = new QHBoxLayout;
  sizes->addWidget(ed_sizefrom, 1);
  sizes->addWidget(new QLabel(tr("to"), panel));
  sizes->addWidget(ed_sizeto, 1);
  lb_sizeerror = new QLabel(panel);
  lb_sizeerror->setObjectName(QStringLiteral("lb_sizeerror"));
  lb_sizeerror->setWordWrap(true);
  // Hidden until Search finds a size range that runs backwards.
  lb_sizeerror->setStyleSheet(QStringLiteral("color: #c00000;"));
  lb_sizeerror->hide();
  layout->addWidget(cb_checksize);
  layout->addWidget(cb_searchsizetype);
  layout->addLayout(sizes);
  layout->addWidget(lb_sizeerror);
  layout->addStretch(1);

  btn_recover = new QPushButton(tr("Recover selected Files"), panel);
  btn_recover->setObjectName(QStringLiteral("btn_recover"));
  btn_recover->setEnabled(false);
  btn_recover->setMinimumHeight(34);
  layout->addWidget(btn_recover);
  connect(btn_recover, &QPushButton::clicked, this, &TfmUndeleteMain::btn_recoverClick);

  // Every field change only restarts the timer, so typing a path searches once, after the typing
  // pauses, not on each key.
  connect(ed_directory, &QLineEdit::textChanged, this, &TfmUndeleteMain::RestartSearchTimer);
  connect(ed_mask, &QLineEdit::textChanged, this, &TfmUndeleteMain::RestartSearchTimer);
  connect(cb_searchdatetype, &QComboBox::currentIndexChanged, this, &TfmUndeleteMain::RestartSearchTimer);
  connect(cb_searchsizetype, &QComboBox::currentIndexChanged, this, &TfmUndeleteMain::RestartSearchTimer);
  connect(datefrom, &QDateTimeEdit::dateTimeChanged, this, &TfmUndeleteMain::RestartSearchTimer);
  connect(dateto, &QDateTimeEdit::dateTimeChanged, this, &TfmUndeleteMain::RestartSearchTimer);
  connect(ed_sizefrom, &SizeField::valueChanged, this, &TfmUndeleteMain::RestartSearchTimer);
  connect(ed_sizeto, &SizeField::valueChanged, this, &TfmUndeleteMain::RestartSearchTimer);
  // Ticking a box enables or disables its controls and also schedules a search, since it changes
  // the filter.
  for (QCheckBox* box : {cb_checkdate, cb_checksize}) {
    connect(box, &QCheckBox::toggled, this, [this] {
      UpdateCheckedControls();
      RestartSearchTimer();
    });
  }
  // Sets the starting enabled state; both boxes start unticked, so their controls start disabled.
  UpdateCheckedControls();
  return panel;
}

void TfmUndeleteMain::CreateStatusBar(QWidget* parent) {
  sb_Main = new QStatusBar(parent);
  sb_Main->setObjectName(QStringLiteral("sb_Main"));
  sb_Main->setSizeGripEnabled(false);
  sb_files = new QLabel(sb_Main);
  sb_files->setObjectName(QStringLiteral("sb_files"));
  sb_files->setMinimumWidth(kPanelWidth);
  sb_Main->addWidget(sb_files);
  // Page 0 is an empty label and page 1 the restore panel; btn_recoverClick switches to page 1 and
  // back.
  sb_progresspanel = new QStackedWidget(sb_Main);
  sb_progresspanel->addWidget(new QLabel(sb_progresspanel));
  // During a restore: its progress and the button that stops it after the current file.
  auto* restorePanel = new QWidget(sb_progresspanel);
  auto* restoreLayout = new QHBoxLayout(restorePanel);
  restoreLayout->setContentsMargins(0, 0, 0, 0);
  pb_restore = new QProgressBar(restorePanel);
  pb_restore->setObjectName(QStringLiteral("pb_restore"));
  pb_restore->setRange(0, kProgressMaximum);
  pb_restore->setTextVisible(false);
  btn_cancelrestore = new QPushButton(tr("Cancel"), restorePanel);
  btn_cancelrestore->setObjectName(QStringLiteral("btn_cancelrestore"));
  // Only sets a flag: RestoreProgress returns 1 once it is set, and the restore loop stops after
  // the current file.
  connect(btn_cancelrestore, &QPushButton::clicked, this, [this] { cancelRestore_ = true; });
  restoreLayout->addWidget(pb_restore, 1);
  restoreLayout->addWidget(btn_cancelrestore);
  sb_progresspanel->addWidget(restorePanel);
  sb_Main->addWidget(sb_progresspanel, 1);
  sb_Main->addPermanentWidget(CreateCornerGrip(sb_Main));
}

QString TfmUndeleteMain::StatusText() const {
  return sb_files->text();
}

void TfmUndeleteMain::UpdateCheckedControls() {
  for (QWidget* control :
       {static_cast<QWidget*>(cb_searchdatetype), static_cast<QWidget*>(datefrom), static_cast<QWidget*>(dateto)}) {
    control->setEnabled(cb_checkdate->isChecked());
  }
  for (QWidget* control : {static_cast<QWidget*>(cb_searchsizetype), static_cast<QWidget*>(ed_sizefrom),
                           static_cast<QWidget*>(ed_sizeto)}) {
    control->setEnabled(cb_checksize->isChecked());
  }
}

void TfmUndeleteMain::RestartSearchTimer() {
  // Stopping and starting again resets the countdown to the full delay.
  tmr_search.stop();
  tmr_search.start();
}

void TfmUndeleteMain::showEvent(QShowEvent* event) {
  TVelintoBorderlessForm::showEvent(event);
  // Only the first show opens a scan. The queued call lets the window finish showing before the
  // scan window opens.
  if (scanShown_) return;
  scanShown_ = true;
  QMetaObject::invokeMethod(this, &TfmUndeleteMain::NewScan, Qt::QueuedConnection);
}

void TfmUndeleteMain::NewScan() {
  // Returning while the scan window is open also keeps a second finished connection from being
  // added. SingleShotConnection drops each connection after one result.
  if (scanWindow_->isVisible()) return;
  connect(scanWindow_, &TfmNewScan::finished, this, &TfmUndeleteMain::OnScanFinished, Qt::SingleShotConnection);
  scanWindow_->Open();
}

// Without a scan there is nothing to show and the program ends; a later scan that was cancelled or
// failed (one a second start asked for) leaves the list of the previous one.
void TfmUndeleteMain::OnScanFinished(int modalResult) {
  if (modalResult != TfmNewScan::mrOk) {
    // Closing the window ends the program through closeEvent.
    if (scanWindow_->ScanVolumes().empty()) close();
    return;
  }
  // Blocking textChanged keeps the timer from scheduling a second search after the direct Search
  // call below.
  const QSignalBlocker blocker(ed_directory);
  ed_directory->setText(QString(scanWindow_->FCurrentDrive) + QStringLiteral(":\\"));
  SpanDatePickers();
  Search();
}

// The pickers span the scanned drive's deleted entries, so that ticking "Search by date" keeps them all
// until the range is narrowed; a drive without dated entries gives now for both.
void TfmUndeleteMain::SpanDatePickers() {
  TimeSpan span;
  // A local options copy enumerates every deleted entry without a folder or mask, leaving
  // FCurrentEnumOptions unchanged.
  _EnumOptions options = DefaultEnumOptions();
  options.eEnumType = FSE_SET_BIT(et_deleted);
  options.bRecurseFolders = 1;
  _EnumResult result{};
  for (const VolumeID volume : scanWindow_->ScanVolumes()) {
    library_->EnumSubItems(&result, volume, &options, &AddEntryTimes, &span);
  }
  QDateTime from = QDateTime::currentDateTime();
  QDateTime to = from;
  if (span.oldest > 0) {
    from = PickerTime(span.oldest);
    to = PickerTime(span.newest);
    // The pickers hold whole seconds: the newest time's fraction must stay inside the range.
    from = from.addMSecs(-from.time().msec());
    if (to.time().msec() != 0) to = to.addMSecs(1000 - to.time().msec());
  }
  // Blocked so that OnScanFinished's following Search is the only one run.
  const QSignalBlocker blockFrom(datefrom);
  const QSignalBlocker blockTo(dateto);
  datefrom->setDateTime(from);
  dateto->setDateTime(to);
}

void TfmUndeleteMain::WMCopyData(const QStringList& parameters) {
  const QChar drive =
      program_start::AddImages(library_, QStringList(QCoreApplication::applicationFilePath()) + parameters);
  if (!drive.isNull()) {
    scanWindow_->OfferDrive(drive);
    if (restoring_) {
      // During a restore the scan waits: btn_recoverClick starts it once the restore ends.
      scanAfterRestore_ = true;
    } else if (!scanWindow_->isVisible()) {
      NewScan();
      return;
    }
  }
  // Otherwise whichever window is open in front is raised. This also covers a drive added while
  // the scan window is already showing.
  QWidget* front = scanWindow_->isVisible() ? static_cast<QWidget*>(scanWindow_) : this;
  front->raise();
  front->activateWindow();
}

void TfmUndeleteMain::btn_browseClick() {
  // Browses the scanned volume starting at the typed path. Only an accepted, non-empty choice
  // replaces the text, which then schedules a search.
  VolumeFolderDialog dialog(library_, scanWindow_->FVolume, this);
  dialog.setWindowTitle(tr("Select Directory"));
  dialog.SelectPath(ed_directory->text());
  if (dialog.exec() == QDialog::Accepted && !dialog.SelectedPath().isEmpty())
    ed_directory->setText(dialog.SelectedPath());
}

// The pickers' calendar fields as they stand: the library's times are local as well.
void TfmUndeleteMain::FillDates() {
  _EnumOptions& options = *FCurrentEnumOptions;
  if (!cb_checkdate->isChecked()) {
    // -1 in both fields means no date filter.
    options.lDateFrom = options.lDateTo = -1;
    return;
  }
  options.eDateType = static_cast<TDateType>(cb_searchdatetype->currentIndex());
  options.lDateFrom = DateTimeToFileTime(datefrom->dateTime());
  options.lDateTo = DateTimeToFileTime(dateto->dateTime());
}

void TfmUndeleteMain::FillSizes() {
  _EnumOptions& options = *FCurrentEnumOptions;
  if (!cb_checksize->isChecked()) {
    options.lSizeFrom = options.lSizeTo = -1;
    return;
  }
  const int unit = cb_searchsizetype->currentIndex();
  options.eSizeType = static_cast<TSizeType>(unit);
  // A count too large for a 64-bit byte count leaves that side open.
  options.lSizeFrom = SizeInBytes(ed_sizefrom->value(), unit).value_or(0);
  options.lSizeTo = SizeInBytes(ed_sizeto->value(), unit).value_or(0);
  // A "to" of 0, whether typed or from overflow, becomes -1, so there is no upper bound.
  if (options.lSizeTo == 0) options.lSizeTo = -1;
}

// "to" left at 0 leaves the range open above.
QString TfmUndeleteMain::SizeRangeProblem() const {
  // Example: from 10 to 5 is a problem, while from 10 to 0 and from 10 to 10 are not. An unticked
  // box never reports one.
  if (!cb_checksize->isChecked() || ed_sizeto->value() == 0 || ed_sizefrom->value() <= ed_sizeto->value()) return {};
  return tr("The size range runs backwards: \"from\" is larger than \"to\".");
}

void TfmUndeleteMain::Search() {
  // Counted on every call, including searches stopped by a size problem or an invalid folder.
  ++searchCount_;
  // A range that can find nothing is not searched with: the list stays empty and the window says why.
  const QString sizeProblem = SizeRangeProblem();
  lb_sizeerror->setText(sizeProblem);
  lb_sizeerror->setVisible(!sizeProblem.isEmpty());
  if (!sizeProblem.isEmpty()) {
    model_->SetItems({});
    sb_files->setText(sizeProblem);
    btn_recover->setEnabled(false);
    // searched is emitted on each of the three paths out of Search.
    emit searched();
    return;
  }
  std::vector<PItemData> items;
  _EnumResult result{};
  // When the folder isn't found, the list keeps the previous search's rows.
  if (!CollectEntries(items, result)) {
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    tr("This directory isn't valid. Please choose a valid directory"), QMessageBox::Ok, this);
    box.exec();
    emit searched();
    return;
  }
  // Painting is held off while the model resets and sorts.
  lv_files->setUpdatesEnabled(false);
  model_->SetItems(std::move(items));
  lv_files->setUpdatesEnabled(true);
  sb_files->setText(tr("%1 deleted files found").arg(result.ideletedfiles));
  btn_recover->setEnabled(lv_files->selectionModel()->hasSelection());
  emit searched();
}

// An empty folder field searches the whole volume; a folder is looked up on the volume by the library.
bool TfmUndeleteMain::CollectEntries(std::vector<PItemData>& items, _EnumResult& result) {
  // Only the folder is trimmed, and the mask is passed as typed. The options point into these two
  // strings, so they are set back to null at the end, before the strings go out of scope.
  const std::u16string directory = ed_directory->text().trimmed().toStdU16String();
  const std::u16string mask = ed_mask->text().toStdU16String();
  _EnumOptions& options = *FCurrentEnumOptions;
  options.strParentFolderPath = directory.empty() ? nullptr : const_cast<char16*>(directory.c_str());
  options.strWildMask = const_cast<char16*>(mask.c_str());
  // FSE_PARENT_WHOLE_VOLUME is used only when no folder was given; otherwise the path names the
  // folder.
  options.lParentFolderID = directory.empty() ? FSE_PARENT_WHOLE_VOLUME : 5;
  options.lParentFolderIDEx = -1;
  options.eEnumType = FSE_SET_BIT(et_deleted);
  options.bRecurseFolders = 1;
  FillDates();
  FillSizes();
  // The file system's entries, then the carved files; a folder needs to be found on one of them.
  bool found = false;
  for (const VolumeID volume : scanWindow_->ScanVolumes()) {
    std::vector<PItemData> listed;
    _EnumResult listedResult{};
    library_->EnumSubItems(&listedResult, volume, FCurrentEnumOptions, &TfmUndeleteMain::EntryCallback, &listed);
    // A volume without the folder is skipped and doesn't count as found. A volume with another
    // error counts as found, but its entries are dropped and its error is kept in result. Example:
    // with two volumes and the folder only on the second, the first is skipped and the result is
    // true.
    if (listedResult.errorcode == fse::kErrorParentNotFound) continue;
    found = true;
    if (listedResult.errorcode != fse::kErrorNone) {
      result.errorcode = listedResult.errorcode;
      continue;
    }
    items.insert(items.end(), listed.begin(), listed.end());
    result.ideletedfiles += listedResult.ideletedfiles;
    result.itotalfiles += listedResult.itotalfiles;
    result.itotalfolders += listedResult.itotalfolders;
  }
  options.strParentFolderPath = nullptr;
  options.strWildMask = nullptr;
  // False only when a folder was given and no volume had it.
  return found || directory.empty();
}

FseBool FSE_CALL TfmUndeleteMain::EntryCallback(PItemData item, int64_t /*current*/, int64_t /*total*/,
                                                void* userData) {
  // Stores the library's record pointer in the list; the record itself isn't copied here. Its icon
  // index starts at -1 here, as in SetItems.
  item->iIconIndex = -1;
  static_cast<std::vector<PItemData>*>(userData)->push_back(item);
  return 0;
}

void TfmUndeleteMain::btn_recoverClick() {
  QString destination = chooseFolder_(this, tr("Please choose the destination directory."));
  if (destination.isEmpty()) return;
  // A trailing slash is added, so IsPathOnDrive and SaveEntry receive a folder path ending in a
  // separator.
  if (!destination.endsWith(QLatin1Char('/'))) destination += QLatin1Char('/');
  // Restoring onto the scanned drive asks first; answering No, or closing the box, cancels the
  // restore.
  if (library_->IsPathOnDrive(destination.toUtf8().constData(), scanWindow_->FCurrentDrive.unicode())) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), QuestionSameDrive(), QMessageBox::Yes | QMessageBox::No, this);
    if (box.exec() != QMessageBox::Yes) return;
  }
  QList<int> rows;
  for (const QModelIndex& index : lv_files->selectionModel()->selectedRows()) rows.append(index.row());
  // Selection order is arbitrary, so the rows are sorted and files are saved from the top of the
  // list down.
  std::sort(rows.begin(), rows.end());
  std::vector<PItemData> items;
  for (const int row : rows) items.push_back(model_->Item(row));
  sb_progresspanel->setCurrentIndex(1);
  pb_restore->setValue(0);
  cancelRestore_ = false;
  // Tells WMCopyData to wait with a new scan until the restore ends.
  restoring_ = true;
  // The restore lets window messages through for its Cancel button; the list and its records must stay
  // as they are until it ends, so the search fields and the list wait.
  const bool searchPending = tmr_search.isActive();
  tmr_search.stop();
  // The search panel is found by the object name CreateSearchPanel gave it.
  for (QWidget* widget : {findChild<QWidget*>(QStringLiteral("pn_search")), static_cast<QWidget*>(lv_files)}) {
    widget->setEnabled(false);
  }
  QApplication::setOverrideCursor(Qt::BusyCursor);
  restoreFailures_.clear();
  savedFiles_ = 0;
  const std::u16string target = destination.toStdU16String();
  int failedFiles = 0;
  int done = 0;
  for (const PItemData item : items) {
    // A file counts as failed once, however many lines the callback added for it. The fallback
    // line is added only for an error other than cancelling when the callback added none.
    const auto reportsBefore = restoreFailures_.size();
    const int code = library_->SaveEntry(scanWindow_->VolumeOf(item), item, target.c_str(), kDeletedOnly,
                                         &TfmUndeleteMain::RestoreProgress, this);
    if (code != fse::kErrorNone && code != fse::kErrorCancelled && restoreFailures_.size() == reportsBefore) {
      restoreFailures_.append(QString::fromUtf16(item->strFullPath) + QStringLiteral(": ") + EngineErrorText(code));
    }
    if (restoreFailures_.size() != reportsBefore) ++failedFiles;
    ++done;
    // Checked after each file, so a Cancel press lets the current file finish first.
    if (cancelRestore_) break;
  }
  restoring_ = false;
  QApplication::restoreOverrideCursor();
  sb_progresspanel->setCurrentIndex(0);
  for (QWidget* widget : {findChild<QWidget*>(QStringLiteral("pn_search")), static_cast<QWidget*>(lv_files)}) {
    widget->setEnabled(true);
  }
  ShowRestoreResult(static_cast<int>(rows.size()), done, failedFiles);
  // The destination opens after every restore, stopped ones included.
  openFolder_(destination);
  // A search scheduled before the restore runs only now, with the full delay.
  if (searchPending) RestartSearchTimer();
  if (scanAfterRestore_) {
    scanAfterRestore_ = false;
    NewScan();
  }
}

// A restore that failed in part says so and names what is missing instead of announcing success; a
// stopped one says how far it came.
void TfmUndeleteMain::ShowRestoreResult(int files, int attempted, int failedFiles) {
  emit restored(files, failedFiles);
  // A stop also counts when Cancel came during the last file, so all files were attempted.
  // savedFiles_ counts FILE_SAVED reports, not attempts.
  if (attempted < files || cancelRestore_) {
    QMessageBox box(QMessageBox::Information, windowTitle(),
                    tr("The recovery was stopped: %1 of %2 files have been recovered.").arg(savedFiles_).arg(files),
                    QMessageBox::Ok, this);
    box.setInformativeText(restoreFailures_.mid(0, kListedFailures).join(QLatin1Char('\n')));
    box.exec();
    return;
  }
  if (failedFiles == 0) {
    QMessageBox box(QMessageBox::Information, windowTitle(), tr("Files have been recovered."), QMessageBox::Ok, this);
    box.exec();
    return;
  }
  QString details = restoreFailures_.mid(0, kListedFailures).join(QLatin1Char('\n'));
  // Example: with 12 failures, the first 10 are listed, followed by "…".
  if (restoreFailures_.size() > kListedFailures) details += QStringLiteral("\n…");
  QMessageBox box(QMessageBox::Warning, windowTitle(),
                  tr("%1 of %2 files could not be recovered.").arg(failedFiles).arg(files), QMessageBox::Ok, this);
  box.setInformativeText(details);
  box.exec();
}

FseBool FSE_CALL TfmUndeleteMain::RestoreProgress(int32_t status, const char16* data, int64_t done, int64_t total,
                                                  void* userData) {
  auto* window = static_cast<TfmUndeleteMain*>(userData);
  // The data is "path<TAB>reason". Everything after the first tab goes to SaveReasonText, so a
  // failure line reads "path: reason text".
  if (status == FSE_PROGRESS_SAVE_FAILED) {
    const QString text = data != nullptr ? QString::fromUtf16(data) : QString();
    window->restoreFailures_.append(text.section(QLatin1Char('\t'), 0, 0) + QStringLiteral(": ") +
                                    SaveReasonText(text.section(QLatin1Char('\t'), 1)));
    return window->cancelRestore_ ? 1 : 0;
  }
  if (status == FSE_PROGRESS_FILE_PARTIAL) {
    window->restoreFailures_.append(PartialSaveText(ParsePartialSave(data)));
    return window->cancelRestore_ ? 1 : 0;
  }
  if (status == FSE_PROGRESS_FILE_SAVED) ++window->savedFiles_;
  // Any other non-zero status returns at once, without moving the bar or pumping events.
  if (status != 0) return window->cancelRestore_ ? 1 : 0;
  // Example: done 1 of total 3 gives 33. A total of 0 gives 0, and the result is capped at 100.
  const int percent = total == 0 ? 0
                                 : std::min(100, static_cast<int>(std::nearbyint(static_cast<double>(done) * 100.0 /
                                                                                 static_cast<double>(total))));
  // The bar is set only when the percentage changes.
  if (percent != window->pb_restore->value()) window->pb_restore->setValue(percent);
  // Every report lets "Cancel" through, not only those that move the bar.
  QCoreApplication::processEvents();
  return window->cancelRestore_ ? 1 : 0;
}

void TfmUndeleteMain::closeEvent(QCloseEvent* event) {
  // Closing the main window ends the whole program, the scan window included.
  event->accept();
  QCoreApplication::quit();
}
