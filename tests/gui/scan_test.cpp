// The recovery program as a user meets it: start with a fixture image, the wizard, the scan with its
// progress, then the main window with its tree, lists, sorting, filters and columns.
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <filesystem>

#include "file_list_model.h"
#include "gui_test_support.h"
#include "language_choice.h"
#include "retrievo_program.h"
#include "support/test_images.h"

namespace {

// Keeps the part after the last backslash: "\docs\notes.txt" gives "notes.txt", and a path without
// a backslash comes back whole.
QString DeletedFileName(const testsupport::ManifestRow& row) {
  return QString::fromStdString(row.path).section('\\', -1);
}

}  // namespace

// QTest runs the slots in declaration order and they share state. The cases from
// wizardOffersTheImage to screenshotOfMainWindow use the ntfs-basic program started in
// initTestCase and scanned in scanShowsProgressAndOpensMainWindow.
// cancelledScanKeepsThePreviousOne reuses the program scanned by deepScanShowsRateAndTimeLeft, so
// reordering the slots breaks these cases.
class ScanTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void wizardOffersTheImage();
  void scanShowsProgressAndOpensMainWindow();
  void treeHasTheFourTopLevelNodes();
  void allDeletedFilesListsEveryDeletedFile();
  void folderListsItsFilesInGroups();
  void deletedFolderIsRedInTheTree();
  void unknownFilesNodeLists();
  void recycleBinNodeWithoutBin();
  void sortingFollowsTheColumnRules_data();
  void sortingFollowsTheColumnRules();
  void filterTogglesRebuildTheTree();
  void columnMenuTogglesBothLists();
  void viewStylesAndGroups();
  void screenshotOfMainWindow();
  void damagedVolumeIsShownAndNamed();
  void deepScanShowsRateAndTimeLeft();
  void cancelledScanKeepsThePreviousOne();
  void unreadableImageIsSearchedByContent_data();
  void unreadableImageIsSearchedByContent();
  void liveFileOnALoopingChainIsShownWithItsDamage_data();
  void liveFileOnALoopingChainIsShownWithItsDamage();
  void deepScanBoxNamesBothFileSystems_data();
  void deepScanBoxNamesBothFileSystems();
  void cleanupTestCase();

 private:
  QModelIndex RootIndex() const;
  QModelIndex SelectFolder(const QStringList& path);

  std::unique_ptr<RetrievoProgram> program_;
  // Rows describing the fixture's contents; they are used to check that every deleted file appears
  // in the list.
  std::vector<testsupport::ManifestRow> manifest_;
  // The drive letter the wizard gave the image. It is set in wizardOffersTheImage and compared in
  // later cases.
  QChar drive_;
  // The testers hold the program's models, so each case resets them before it resets program_.
  std::unique_ptr<QAbstractItemModelTester> treeTester_;
  std::unique_ptr<QAbstractItemModelTester> listTester_;
};

// Passing --image makes the wizard preselect the fixture. kRunEventLoop means the program waits on
// the event loop, which the QTRY macros in the later cases keep spinning.
void ScanTest::initTestCase() {
  if (!RetrievoProgram::IsAdministrator()) QSKIP("the program refuses to start without root; run the tests as root");
  const auto image = testsupport::FixtureImage("ntfs-basic");
  QVERIFY2(image.has_value(), "fixture image ntfs-basic missing");
  manifest_ = testsupport::LoadManifest("ntfs-basic");
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  const QStringList arguments{QStringLiteral("retrievo"), QStringLiteral("--image"),
                              QString::fromStdString(image->string())};
  QCOMPARE(program_->Start(arguments), RetrievoProgram::kRunEventLoop);
  // The testers attach before any scan, so they also check the first filling of the models.
  treeTester_ = std::make_unique<QAbstractItemModelTester>(program_->MainWindow()->TreeModel());
  listTester_ = std::make_unique<QAbstractItemModelTester>(program_->MainWindow()->FileList()->Model());
}

void ScanTest::wizardOffersTheImage() {
  Tfmnewscan* wizard = program_->Wizard();
  // QTRY_VERIFY keeps processing events while it polls, which gives the wizard time to appear
  // after Start.
  QTRY_VERIFY(wizard->isVisible());
  QVERIFY(!program_->MainWindow()->isVisible());
  const _DriveDescription* drive = wizard->DriveList()->SelectedDrive();
  QVERIFY2(drive != nullptr, "the image given on the command line is preselected");
  QCOMPARE(DriveFileSystemName(*drive), QStringLiteral("NTFS"));
  QVERIFY(drive->isImage);
  drive_ = QChar(drive->letter);
  // The deep-scan box must be visible for an NTFS drive; deepScanBoxNamesBothFileSystems checks
  // its text.
  QVERIFY2(wizard->findChild<QWidget*>(QStringLiteral("chk_deepscan"))->isVisible(),
           "an NTFS drive offers the deep scan for MFT records outside its MFT");
  guitest::SaveScreenshot(wizard, QStringLiteral("wizard"));
}

void ScanTest::scanShowsProgressAndOpensMainWindow() {
  Tfmnewscan* wizard = program_->Wizard();
  // The spy exists before the click, so a finished signal emitted during the click is not missed.
  QSignalSpy finished(wizard, &Tfmnewscan::finished);
  QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("btn_start")), Qt::LeftButton);
  // This is checked right after the click: the progress page must already show while the scan
  // runs.
  QVERIFY(wizard->findChild<QWidget*>(QStringLiteral("JvWizardInteriorPage2"))->isVisible());
  // Allows the scan up to 60 seconds; the first argument of finished is the dialog result.
  QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 60000);
  QCOMPARE(finished.at(0).at(0).toInt(), static_cast<int>(Tfmnewscan::mrOk));
  QCOMPARE(wizard->findChild<QLabel*>(QStringLiteral("lbl_scanprogress"))->text(),
           QStringLiteral("100 % completed..."));
  QTRY_VERIFY(program_->MainWindow()->isVisible());
  QVERIFY(!wizard->isVisible());
  // A nonzero FVolume shows that a volume was opened, and the drive must be the one preselected
  // above.
  QVERIFY(wizard->FVolume != 0);
  QCOMPARE(wizard->FCurrentDrive, drive_);
}

void ScanTest::treeHasTheFourTopLevelNodes() {
  const FolderTreeModel* tree = program_->MainWindow()->TreeModel();
  // The four top-level rows in their fixed order; the drive row reads as letter, colon and
  // backslash, for example "E:\".
  QCOMPARE(guitest::RowTexts(tree, {}),
           QStringList({QStringLiteral("All deleted Files"), QStringLiteral("%1:\\").arg(drive_),
                        QStringLiteral("Recycle Bin"), QStringLiteral("Unknown files and folders")}));
  // Each row must also carry its node type in the role, in the same order as the rows.
  const QList<TNodeType> types{nt_allfiles, nt_regular, nt_bitbucket, nt_unknownfolders};
  for (int row = 0; row < types.size(); ++row) {
    QCOMPARE(tree->index(row, 0).data(FolderTreeModel::NodeTypeRole).toInt(), static_cast<int>(types.at(row)));
  }
  // After a scan, the all-deleted-files node is current and tab 1 is shown.
  QCOMPARE(program_->MainWindow()->FolderTree()->currentIndex(), tree->TopLevelIndex(nt_allfiles));
  QCOMPARE(program_->MainWindow()->TabIndex(), 1);
}

void ScanTest::allDeletedFilesListsEveryDeletedFile() {
  TfmMain* main = program_->MainWindow();
  main->FolderTree()->setCurrentIndex(main->TreeModel()->TopLevelIndex(nt_allfiles));
  const FileListModel* list = main->FileList()->Model();
  QSet<QString> listed;
  // ItemCount counts files, not group rows. Each file is read under the first group row, index(0,
  // 0), which is the single "Deleted" group asserted below.
  for (int row = 0; row < list->ItemCount(); ++row) {
    const QModelIndex index = list->index(row, 0, list->index(0, 0));
    QVERIFY(list->Item(index)->bisDeleted);
    listed.insert(QString::fromUtf16(list->Item(index)->strFileName));
  }
  // Only manifest rows that are files and not in the "live" state must appear, matched by bare
  // name; folders and live files are not checked here.
  for (const auto& row : manifest_) {
    if (row.kind == "file" && row.state != "live") QVERIFY2(listed.contains(DeletedFileName(row)), row.path.c_str());
  }
  QCOMPARE(guitest::RowTexts(list, {}), QStringList({QStringLiteral("Deleted")}));
  // For this node, the first status field ends in the deleted count and the second names the node.
  QVERIFY(main->StatusText(0).endsWith(QStringLiteral(" deleted")));
  QCOMPARE(main->StatusText(1), QStringLiteral("All deleted Files"));
}

// The drive-root node, the parent under which the tree's folders are looked up by name.
QModelIndex ScanTest::RootIndex() const {
  return program_->MainWindow()->TreeModel()->TopLevelIndex(nt_regular);
}

QModelIndex ScanTest::SelectFolder(const QStringList& path) {
  return guitest::SelectFolder(program_->MainWindow(), path);
}

// In a regular folder the list has two groups, "Deleted" first and "Not deleted" second.
void ScanTest::folderListsItsFilesInGroups() {
  TfmMain* main = program_->MainWindow();
  const QModelIndex docs = SelectFolder({QStringLiteral("docs")});
  QVERIFY(docs.isValid());
  const FileListModel* list = main->FileList()->Model();
  QCOMPARE(guitest::RowTexts(list, {}), QStringList({QStringLiteral("Deleted"), QStringLiteral("Not deleted")}));
  const QStringList deleted = guitest::RowTexts(list, list->index(0, 0));
  const QStringList live = guitest::RowTexts(list, list->index(1, 0));
  for (const QString& name : {QStringLiteral("notes.txt"), QStringLiteral("letter.txt")})
    QVERIFY(deleted.contains(name));
  QVERIFY(live.contains(QStringLiteral("report.txt")));
  QVERIFY2(!live.contains(QStringLiteral("2023")), "folders are not listed");
  const QModelIndex notes = guitest::FindRow(list, list->index(0, 0), QStringLiteral("notes.txt"));
  // Deleted rows are drawn in pure red; the other columns give "Yes", a byte count such as "300
  // bytes", and a path ending in the folder.
  QCOMPARE(notes.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  QCOMPARE(notes.siblingAtColumn(FileListModel::colDeleted).data().toString(), QStringLiteral("Yes"));
  QCOMPARE(notes.siblingAtColumn(FileListModel::colSize).data().toString(), QStringLiteral("300 bytes"));
  QVERIFY(notes.siblingAtColumn(FileListModel::colFolder).data().toString().endsWith(QStringLiteral("\\docs\\")));
  QVERIFY(!notes.siblingAtColumn(FileListModel::colType).data().toString().isEmpty());
  // The total is ItemCount and the deleted count is the number of rows under group 0; with 5
  // files, 2 of them deleted, it reads "5 Objects, 2 deleted".
  QCOMPARE(main->StatusText(0),
           QStringLiteral("%1 Objects, %2 deleted").arg(list->ItemCount()).arg(list->rowCount(list->index(0, 0))));
  // The second status field shows the folder's full path, taken from its tree node's entry.
  QCOMPARE(main->StatusText(1), QString::fromUtf16(main->TreeModel()->NodeData(docs)->entry->strFullPath));
}

void ScanTest::deletedFolderIsRedInTheTree() {
  const QModelIndex photos = SelectFolder({QStringLiteral("photos")});
  QVERIFY(photos.isValid());
  // A deleted folder is red, while a live folder holding deleted entries stays black and only has
  // hasdeletedchildren set.
  QCOMPARE(photos.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  const QModelIndex docs = guitest::FindRow(program_->MainWindow()->TreeModel(), RootIndex(), QStringLiteral("docs"));
  QCOMPARE(docs.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
  QVERIFY(program_->MainWindow()->TreeModel()->NodeData(docs)->hasdeletedchildren);
  const QModelIndex thumbs = SelectFolder({QStringLiteral("photos"), QStringLiteral("thumbs")});
  QVERIFY(thumbs.isValid());
  // The nested thumbs folder holds one deleted file, so the status uses the singular form.
  QCOMPARE(guitest::RowTexts(program_->MainWindow()->FileList()->Model(),
                             program_->MainWindow()->FileList()->Model()->index(0, 0)),
           QStringList({QStringLiteral("img_0001.thm")}));
  QCOMPARE(program_->MainWindow()->StatusText(0), QStringLiteral("1 Object, 1 deleted"));
}

void ScanTest::unknownFilesNodeLists() {
  TfmMain* main = program_->MainWindow();
  const QModelIndex unknown = main->TreeModel()->TopLevelIndex(nt_unknownfolders);
  main->FolderTree()->setCurrentIndex(unknown);
  const int count = main->FileList()->Model()->ItemCount();
  // The template is singular only for exactly one item. With no items, the factor 0 forces the
  // deleted count to 0 instead of using rowCount of the invalid index(0, 0), which counts
  // top-level rows; that gives "0 Objects, 0 deleted".
  QCOMPARE(main->StatusText(0),
           (count == 1 ? QStringLiteral("%1 Object, %2 deleted") : QStringLiteral("%1 Objects, %2 deleted"))
               .arg(count)
               .arg(main->FileList()->Model()->rowCount(main->FileList()->Model()->index(0, 0)) * (count > 0 ? 1 : 0)));
  main->FolderTree()->expand(unknown);
  // After expanding, nothing is left to fetch, so the node's children are all loaded at once.
  QVERIFY(!main->TreeModel()->canFetchMore(unknown));
}

void ScanTest::recycleBinNodeWithoutBin() {
  TfmMain* main = program_->MainWindow();
  const QModelIndex bin = main->TreeModel()->TopLevelIndex(nt_bitbucket);
  // ntfs-basic has no recycle bin: the node has no children, the list is empty, and the status has
  // no deleted part.
  QVERIFY(!main->TreeModel()->hasChildren(bin));
  main->FolderTree()->setCurrentIndex(bin);
  QCOMPARE(main->FileList()->Model()->ItemCount(), 0);
  QCOMPARE(main->StatusText(0), QStringLiteral("0 Objects"));
}

// The row names give the program's meaning of ascending for each column: size ascending puts the
// largest first, modified ascending the newest first, quality ascending the best first.
void ScanTest::sortingFollowsTheColumnRules_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<Qt::SortOrder>("order");
  QTest::newRow("name ascending: A to Z") << int(FileListModel::colFilename) << Qt::AscendingOrder;
  QTest::newRow("name descending") << int(FileListModel::colFilename) << Qt::DescendingOrder;
  QTest::newRow("size ascending: largest first") << int(FileListModel::colSize) << Qt::AscendingOrder;
  QTest::newRow("size descending: smallest first") << int(FileListModel::colSize) << Qt::DescendingOrder;
  QTest::newRow("modified ascending: newest first") << int(FileListModel::colModified) << Qt::AscendingOrder;
  QTest::newRow("quality ascending: best first") << int(FileListModel::colQuality) << Qt::AscendingOrder;
  QTest::newRow("type") << int(FileListModel::colType) << Qt::AscendingOrder;
}

void ScanTest::sortingFollowsTheColumnRules() {
  QFETCH(int, column);
  QFETCH(Qt::SortOrder, order);
  TfmMain* main = program_->MainWindow();
  // The frag folder is used because each of its groups must hold more than one row, so
  // neighbouring rows can actually be compared.
  QVERIFY(SelectFolder({QStringLiteral("frag")}).isValid());
  main->FileList()->ReportView()->header()->setSortIndicator(column, order);
  const FileListModel* list = main->FileList()->Model();
  // f is the direction passed to CompareItems: 1 for ascending, -1 for descending. Every
  // neighbouring pair must compare at most 0, so equal items pass.
  const int f = order == Qt::AscendingOrder ? 1 : -1;
  for (int group = 0; group < list->rowCount(); ++group) {
    const QModelIndex parent = list->index(group, 0);
    QVERIFY(list->rowCount(parent) > 1);
    for (int row = 1; row < list->rowCount(parent); ++row) {
      PItemData previous = list->Item(list->index(row - 1, 0, parent));
      PItemData current = list->Item(list->index(row, 0, parent));
      QVERIFY2(
          FileListModel::CompareItems(previous, current, column, f) <= 0,
          qPrintable(QString::fromUtf16(previous->strFileName) + " / " + QString::fromUtf16(current->strFileName)));
    }
  }
  // For size ascending, the first deleted file must be video-b.mpg, which makes the rule concrete
  // on known data.
  if (column == FileListModel::colSize && order == Qt::AscendingOrder) {
    const QModelIndex deleted = list->index(0, 0);
    QCOMPARE(list->index(0, 0, deleted).data().toString(), QStringLiteral("video-b.mpg"));
  }
}

void ScanTest::filterTogglesRebuildTheTree() {
  TfmMain* main = program_->MainWindow();
  // Both filter actions are found by object name and must be enabled once a scan has finished.
  auto* deletedOnly = main->findChild<QAction*>(QStringLiteral("tbbrowser_showdeletedonly"));
  auto* hideEmpty = main->findChild<QAction*>(QStringLiteral("tb_hideemptyfolders"));
  QVERIFY(deletedOnly->isEnabled() && hideEmpty->isEnabled());
  // Expands the root before each read, because the checks below show that a toggle rebuilds the
  // tree and collapses its folders.
  const auto rootFolders = [&] {
    main->FolderTree()->expand(RootIndex());
    return guitest::RowTexts(main->TreeModel(), RootIndex());
  };
  const QStringList before = rootFolders();
  QVERIFY(before.contains(QStringLiteral("links")));

  // With deleted-only on, links, a folder without deleted entries, drops out, while docs, photos
  // and frag stay.
  deletedOnly->trigger();
  QVERIFY(deletedOnly->isChecked());
  const QStringList deletedFolders = rootFolders();
  QVERIFY2(!deletedFolders.contains(QStringLiteral("links")), "a folder without deleted entries is left out");
  for (const QString& name : {QStringLiteral("docs"), QStringLiteral("photos"), QStringLiteral("frag")}) {
    QVERIFY(deletedFolders.contains(name));
  }
  QVERIFY(!main->FolderTree()->isExpanded(guitest::FindRow(main->TreeModel(), RootIndex(), QStringLiteral("docs"))));
  // A second trigger turns the filter off and must give back exactly the first folder list.
  deletedOnly->trigger();
  QCOMPARE(rootFolders(), before);

  // Toggling hide-empty on and off leaves the folders unchanged, and the rebuild leaves the
  // all-deleted-files node current.
  hideEmpty->trigger();
  hideEmpty->trigger();
  QCOMPARE(rootFolders(), before);
  QCOMPARE(main->FolderTree()->currentIndex(), main->TreeModel()->TopLevelIndex(nt_allfiles));
}

void ScanTest::columnMenuTogglesBothLists() {
  TfmMain* main = program_->MainWindow();
  QMenu* menu = main->ColumnsMenu();
  QStringList captions;
  for (QAction* action : menu->actions()) captions.append(action->text());
  // One command per column, in column order.
  QCOMPARE(captions, QStringList({"Filename", "Size", "Type", "Modified", "Folder", "Quality", "Deleted", "Status"}));
  // Each command is named like the header of the column it shows or hides.
  const QAbstractItemModel* columns = main->FileList()->Model();
  for (QAction* action : menu->actions()) {
    QCOMPARE(columns->headerData(action->data().toInt(), Qt::Horizontal).toString(), action->text());
  }
  // Index 1 is Size, following the caption order checked above.
  QAction* size = menu->actions().at(1);
  // The menu refreshes its check marks on aboutToShow, emitted here by hand as a real menu would
  // emit it before opening.
  emit menu->aboutToShow();
  QVERIFY(size->isChecked());
  // One trigger hides the column in both the file list and the search list; the next trigger shows
  // it in both again.
  size->trigger();
  QVERIFY(!main->FileList()->IsColumnVisible(FileListModel::colSize));
  QVERIFY(!main->SearchList()->IsColumnVisible(FileListModel::colSize));
  emit menu->aboutToShow();
  QVERIFY(!size->isChecked());
  size->trigger();
  QVERIFY(main->FileList()->IsColumnVisible(FileListModel::colSize));
  QVERIFY(main->SearchList()->IsColumnVisible(FileListModel::colSize));
  QHeaderView* header = main->FileList()->ReportView()->header();
  // The request for 60 pixels is overridden: the section must stay wider than 80.
  header->resizeSection(FileListModel::colSize, 60);
  QVERIFY2(header->sectionSize(FileListModel::colSize) > 80, "a column of 80 pixels or less is refused");
}

void ScanTest::viewStylesAndGroups() {
  TfmMain* main = program_->MainWindow();
  QVERIFY(SelectFolder({QStringLiteral("docs")}).isValid());
  // Icon style is applied to both lists, drops the grouping, and makes the icon view current.
  main->findChild<QAction*>(QStringLiteral("act_VS_Icon"))->trigger();
  QCOMPARE(main->FileList()->Style(), FileListView::vsIcon);
  QCOMPARE(main->SearchList()->Style(), FileListView::vsIcon);
  QVERIFY(!main->FileList()->Model()->Grouped());
  QCOMPARE(main->FileList()->CurrentView(), main->FileList()->IconView());
  // List style reuses the icon view, switched to ListMode.
  main->findChild<QAction*>(QStringLiteral("act_VS_List"))->trigger();
  QCOMPARE(main->FileList()->IconView()->viewMode(), QListView::ListMode);
  // Report style brings the groups back; act_ViewGroup then toggles them, and without groups the
  // top level holds the files themselves, more than the two group rows.
  main->findChild<QAction*>(QStringLiteral("act_VS_report"))->trigger();
  QVERIFY(main->FileList()->Model()->Grouped());
  main->findChild<QAction*>(QStringLiteral("act_ViewGroup"))->trigger();
  QVERIFY(!main->FileList()->Model()->Grouped());
  QVERIFY(main->FileList()->Model()->rowCount() > 2);
  main->findChild<QAction*>(QStringLiteral("act_ViewGroup"))->trigger();
  QVERIFY(main->FileList()->Model()->Grouped());
}

void ScanTest::screenshotOfMainWindow() {
  TfmMain* main = program_->MainWindow();
  QVERIFY(SelectFolder({QStringLiteral("docs")}).isValid());
  // Sorting by name first keeps the screenshot independent of the sort left by the sorting cases;
  // the 50 ms wait lets the view repaint.
  main->FileList()->ReportView()->header()->setSortIndicator(FileListModel::colFilename, Qt::AscendingOrder);
  QTest::qWait(50);
  guitest::SaveScreenshot(main, QStringLiteral("main-window"));
}

// An open that meets damaged records (damage notes) leaves a usable volume: the wizard says that the drive is
// damaged, names the record in the details, and the main window shows what could be read.
void ScanTest::damagedVolumeIsShownAndNamed() {
  // Testers go before the program whose models they hold, and the old program goes before a new
  // one is made.
  treeTester_.reset();
  listTester_.reset();
  program_.reset();
  const QString image = guitest::DamagedNtfsImage();
  QVERIFY2(!image.isEmpty(), "fixture image ntfs-basic missing");
  QString text;
  QString details;
  // Every 20 ms the timer looks for a visible message box, keeps its text and details, saves a
  // screenshot and presses OK, so a box shown during the scan never waits for a user.
  QTimer answerer;
  connect(&answerer, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible()) continue;
      text = box->text();
      details = box->detailedText();
      guitest::SaveScreenshot(box, QStringLiteral("wizard-damaged"));
      box->button(QMessageBox::Ok)->click();
    }
  });
  answerer.start(20);
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  const QString failure = guitest::StartAndScan(*program_, image);
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  // The wizard must both flag the volume as damaged and name the damaged record in the box
  // details.
  QVERIFY(program_->Wizard()->VolumeDamaged());
  QVERIFY2(text.startsWith(QStringLiteral("The drive is damaged.")), qPrintable(text));
  QVERIFY2(details.contains(QStringLiteral("MFT record 100")), qPrintable(details));
  QVERIFY(SelectFolder({QStringLiteral("docs")}).isValid());
  const QAbstractItemModel* list = program_->MainWindow()->FileList()->Model();
  // QTRY_COMPARE retries until the list shows both groups, in case it fills after the selection.
  QTRY_COMPARE(guitest::RowTexts(list, {}), QStringList({QStringLiteral("Deleted"), QStringLiteral("Not deleted")}));
  QVERIFY(guitest::RowTexts(list, list->index(0, 0)).contains(QStringLiteral("notes.txt")));
  QVERIFY(guitest::RowTexts(list, list->index(1, 0)).contains(QStringLiteral("report.txt")));
}

// The deep scan of a 1 GiB FAT32 takes seconds: the wizard says how fast it goes and how long it still
// takes.
void ScanTest::deepScanShowsRateAndTimeLeft() {
  treeTester_.reset();
  listTester_.reset();
  program_.reset();
  const QString image = guitest::LargeFilesImage();
  // An empty path means the image could not be built with the tools named, so the case is skipped
  // instead of failing.
  if (image.isEmpty()) QSKIP("needs mkfs.fat and mtools");
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  QCOMPARE(program_->Start({QStringLiteral("retrievo"), QStringLiteral("--image"), image}),
           RetrievoProgram::kRunEventLoop);
  Tfmnewscan* wizard = program_->Wizard();
  QTRY_VERIFY(wizard->isVisible());
  auto* deep = wizard->findChild<QCheckBox*>(QStringLiteral("chk_deepscan"));
  QVERIFY(deep->isVisible());
  // Deep scan is switched on before Start is clicked.
  deep->setChecked(true);
  const auto* label = wizard->findChild<QLabel*>(QStringLiteral("lbl_scanprogress"));
  QString withRate;
  QTimer watch;
  // Records only the first progress text that mentions time left; later timeouts return at once.
  connect(&watch, &QTimer::timeout, this, [&] {
    if (!withRate.isEmpty()) return;
    // The timer runs inside the scan's progress reports: a short wait in each makes the scan last
    // long enough for a rate on any machine.
    if (!label->text().contains(QStringLiteral("left"))) {
      QThread::msleep(20);
      return;
    }
    withRate = label->text();
    guitest::SaveScreenshot(wizard, QStringLiteral("scan-rate"));
  });
  // An interval of 0 fires on every pass of the event loop, which includes the passes made inside
  // the scan's progress reports.
  watch.start(0);
  QSignalSpy finished(wizard, &Tfmnewscan::finished);
  QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("btn_start")), Qt::LeftButton);
  // The deep scan of the large image gets up to 120 seconds.
  QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 120000);
  QCOMPARE(finished.at(0).at(0).toInt(), static_cast<int>(Tfmnewscan::mrOk));
  // Accepts, for example, "37 % completed... – 12.5 MB/s, about 8 s left" or "90 % completed... –
  // about 1 min 5 s left"; the rate part is optional.
  const QRegularExpression shape(
      QStringLiteral("^\\d+ % completed\\.\\.\\. – ([\\d,.]+ MB/s, )?about \\d+ (s|min \\d+ s) left$"));
  QVERIFY2(shape.match(withRate).hasMatch(), qPrintable(withRate));
  QTRY_VERIFY(program_->MainWindow()->isVisible());
}

// A new scan that is cancelled leaves the drive shown before as it was, and its volume open.
void ScanTest::cancelledScanKeepsThePreviousOne() {
  // Needs the program from deepScanShowsRateAndTimeLeft to still be open with its main window
  // shown; otherwise the case is skipped.
  if (program_ == nullptr || !program_->MainWindow()->isVisible()) QSKIP("needs the scan of the previous case");
  TfmMain* main = program_->MainWindow();
  Tfmnewscan* wizard = program_->Wizard();
  // The volume, the drive and the listed rows are kept to compare against after the cancel.
  const VolumeID volume = wizard->FVolume;
  const QChar drive = wizard->FCurrentDrive;
  QVERIFY(guitest::SelectFolder(main, {}).isValid());
  const QStringList before = guitest::RowTexts(main->FileList()->Model(), {});
  QVERIFY(!before.isEmpty());
  QSignalSpy finished(wizard, &Tfmnewscan::finished);
  // Opens the wizard again over the existing scan.
  main->NewScan(true);
  QTRY_VERIFY(wizard->isVisible());
  wizard->findChild<QCheckBox*>(QStringLiteral("chk_deepscan"))->setChecked(true);
  const auto* label = wizard->findChild<QLabel*>(QStringLiteral("lbl_scanprogress"));
  QTimer press;
  // Same slowdown as above. Once the text shows time left the scan is running; the timer stops
  // first, so Cancel is clicked only once.
  connect(&press, &QTimer::timeout, this, [&] {
    if (!label->text().contains(QStringLiteral("left"))) {
      QThread::msleep(20);
      return;
    }
    press.stop();
    wizard->findChild<QPushButton*>(QStringLiteral("btn_cancel2"))->click();
  });
  press.start(0);
  QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("btn_start")), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 120000);
  // The cancelled wizard reports mrCancel, and the earlier volume, drive, tree and list must be
  // unchanged.
  QCOMPARE(finished.at(0).at(0).toInt(), static_cast<int>(Tfmnewscan::mrCancel));
  QCOMPARE(wizard->FVolume, volume);
  QCOMPARE(wizard->FCurrentDrive, drive);
  QVERIFY(main->FolderTree()->isEnabled());
  QVERIFY(guitest::SelectFolder(main, {}).isValid());
  QCOMPARE(guitest::RowTexts(main->FileList()->Model(), {}), before);
  guitest::SaveScreenshot(main, QStringLiteral("scan-cancelled-kept"));
}

// Two rows: an English FAT image without a sector count, and a German image without a boot sector.
// Each gives the expected wizard note and the name of the content-search node in that language.
void ScanTest::unreadableImageIsSearchedByContent_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<bool>("fatWithoutGeometry");
  QTest::addColumn<QString>("note");
  QTest::addColumn<QString>("carved");
  QTest::newRow("FAT without geometry")
      << "EN" << true
      << "No known file system was found on this drive. Its files are searched for by their content in every sector."
      << "Carved Files";
  QTest::newRow("no file system, German")
      << "DE" << false
      << "Auf diesem Laufwerk wurde kein bekanntes Dateisystem gefunden. Seine Dateien werden in jedem Sektor anhand "
         "ihres Inhalts gesucht."
      << "Nach Inhalt gefunden";
}

// An image without a file system the library reads is not refused: the wizard says so and searches all
// of it by content, and the tree shows what that found.
void ScanTest::unreadableImageIsSearchedByContent() {
  QFETCH(QString, language);
  QFETCH(bool, fatWithoutGeometry);
  QFETCH(QString, note);
  QFETCH(QString, carved);
  treeTester_.reset();
  listTester_.reset();
  program_.reset();
  // The language is set before the program is made. The scope guard sets it back to EN however the
  // function leaves, including an early return from a failed check.
  SetLanguageCode(QCoreApplication::applicationFilePath(), language);
  const auto english =
      qScopeGuard([] { SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("EN")); });
  const auto fixture = testsupport::FixtureImage("fat16-basic");
  QVERIFY2(fixture.has_value(), "fixture image fat16-basic missing");
  // Works on a copy in a scratch directory named per language, so the fixture stays intact and the
  // two rows don't share a file.
  const std::filesystem::path copy =
      testsupport::ScratchDir("unsupported-" + language.toStdString()) / "unsupported.img";
  std::filesystem::copy_file(*fixture, copy);
  {
    // No sector count: the boot sector still says FAT, but no layout can be made of it. Or no boot
    // sector at all.
    QFile image(QString::fromStdString(copy.string()));
    QVERIFY(image.open(QIODevice::ReadWrite));
    if (fatWithoutGeometry) {
      image.seek(19);
      image.write(QByteArray(2, '\0'));
    } else {
      // Zeroes the first 4096 bytes, which takes away the boot sector.
      image.write(QByteArray(4096, '\0'));
    }
  }
  // Counts any message box shown; the case expects none for an unreadable image.
  int messages = 0;
  QTimer answerer;
  connect(&answerer, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible()) continue;
      ++messages;
      box->button(QMessageBox::Ok)->click();
    }
  });
  answerer.start(20);
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  QCOMPARE(
      program_->Start({QStringLiteral("retrievo"), QStringLiteral("--image"), QString::fromStdString(copy.string())}),
      RetrievoProgram::kRunEventLoop);
  Tfmnewscan* wizard = program_->Wizard();
  QTRY_VERIFY(wizard->isVisible());
  TZRDriveListView* drives = wizard->DriveList();
  QVERIFY(drives->currentItem() != nullptr);
  // Emitting itemClicked by hand makes the wizard handle the preselected drive as if a user had
  // clicked it, which shows the carve option.
  emit drives->itemClicked(drives->currentItem(), 0);
  auto* carve = wizard->findChild<QCheckBox*>(QStringLiteral("chk_carve"));
  // The carve box must be visible, checked and locked, since content search is the only way to
  // read this image.
  QVERIFY(carve->isVisible() && carve->isChecked() && !carve->isEnabled());
  QCOMPARE(wizard->findChild<QLabel*>(QStringLiteral("lbl_carve"))->text(), note);
  QSignalSpy finished(wizard, &Tfmnewscan::finished);
  QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("btn_start")), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 60000);
  QCOMPARE(finished.at(0).at(0).toInt(), static_cast<int>(Tfmnewscan::mrOk));
  QCOMPARE(messages, 0);
  // No file-system volume is opened, only a carve volume, and its node is the last top-level row
  // of the tree.
  QCOMPARE(wizard->FVolume, 0);
  QVERIFY(wizard->FCarveVolume != 0);
  QTRY_VERIFY(program_->MainWindow()->isVisible());
  QCOMPARE(guitest::RowTexts(program_->MainWindow()->TreeModel(), {}).last(), carved);
}

void ScanTest::liveFileOnALoopingChainIsShownWithItsDamage_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("damaged");
  QTest::addColumn<QString>("where");
  QTest::addColumn<QString>("what");
  // Expected damage texts per language: the box's opening sentence, where the note was met, and
  // the note about the looping chain.
  QTest::newRow("en") << QStringLiteral("EN") << QStringLiteral("The drive is damaged.")
                      << QStringLiteral("FAT cluster chain from cluster 3: ")
                      << QStringLiteral(
                             "\\BIGMAMMA: the chain loops back after 1 of its 8388608 clusters (at cluster 3); "
                             "it is read up to there");
  QTest::newRow("de") << QStringLiteral("DE") << QStringLiteral("Das Laufwerk ist beschädigt.")
                      << QStringLiteral("FAT-Clusterkette ab Cluster 3: ")
                      << QStringLiteral(
                             "\\BIGMAMMA: die Kette läuft nach 1 ihrer 8388608 Cluster im Kreis (bei Cluster "
                             "3); bis dorthin wird sie gelesen");
}

// A live file whose cluster chain loops and whose size is past the volume: the wizard says that the
// drive is damaged and names the file's entry in the interface language, and the file is listed all the
// same, rated as the library rated it (not as a whole live file).
void ScanTest::liveFileOnALoopingChainIsShownWithItsDamage() {
  QFETCH(QString, language);
  QFETCH(QString, damaged);
  QFETCH(QString, where);
  QFETCH(QString, what);
  treeTester_.reset();
  listTester_.reset();
  program_.reset();
  const QString image = guitest::LoopingChainImage();
  if (image.isEmpty()) QSKIP("needs mkfs.fat and mtools");
  SetLanguageCode(QCoreApplication::applicationFilePath(), language);
  const auto english =
      qScopeGuard([] { SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("EN")); });
  QString text;
  QString details;
  QTimer answerer;
  connect(&answerer, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible()) continue;
      // Waiting below runs this timer again: one box is answered once.
      answerer.stop();
      text = box->text();
      details = box->detailedText();
      // The notes in view: the details button is the one without a role of its own.
      for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::ActionRole) button->click();
      }
      // Gives the details time to show before the screenshot.
      QTest::qWait(50);
      guitest::SaveScreenshot(
          box, language == QLatin1String("EN") ? QStringLiteral("damage-notes") : QStringLiteral("damage-notes-de"));
      box->button(QMessageBox::Ok)->click();
    }
  });
  answerer.start(20);
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  const QString failure = guitest::StartAndScan(*program_, image);
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  QVERIFY(program_->Wizard()->VolumeDamaged());
  QVERIFY2(text.startsWith(damaged), qPrintable(text));
  // Where the note was met, then the entry (its path begins with the drive letter) and what was damaged.
  QVERIFY2(details.startsWith(where) && details.contains(what), qPrintable(details));
  QVERIFY(guitest::SelectFolder(program_->MainWindow(), {}).isValid());
  const QAbstractItemModel* list = program_->MainWindow()->FileList()->Model();
  QModelIndex big;
  // Searches the groups in turn and stops at the first one holding BIGMAMMA.
  for (int group = 0; group < list->rowCount() && !big.isValid(); ++group)
    big = guitest::FindRow(list, list->index(group, 0), QStringLiteral("BIGMAMMA"));
  QVERIFY2(big.isValid(), "BIGMAMMA is listed");
  // The file's status reads "~0%" and its quality has zero stars, which follows the library's
  // rating instead of that of a whole live file.
  QCOMPARE(big.siblingAtColumn(FileListModel::colStatus).data().toString(), QStringLiteral("~0%"));
  QCOMPARE(big.siblingAtColumn(FileListModel::colQuality).data(FileListModel::StarsRole).toInt(), 0);
  guitest::SaveScreenshot(program_->MainWindow(), language == QLatin1String("EN") ? QStringLiteral("looping-chain")
                                                                                  : QStringLiteral("looping-chain-de"));
}

void ScanTest::deepScanBoxNamesBothFileSystems_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("box");
  // Expected deep-scan box caption per language.
  QTest::newRow("en") << QStringLiteral("EN") << QStringLiteral("Activate DeepScan (FAT and NTFS)");
  QTest::newRow("de") << QStringLiteral("DE") << QStringLiteral("DeepScan aktivieren (FAT und NTFS)");
}

// The wizard offers the deep scan for an NTFS drive, in the interface language, naming both file systems.
void ScanTest::deepScanBoxNamesBothFileSystems() {
  QFETCH(QString, language);
  QFETCH(QString, box);
  treeTester_.reset();
  listTester_.reset();
  program_.reset();
  SetLanguageCode(QCoreApplication::applicationFilePath(), language);
  const auto english =
      qScopeGuard([] { SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("EN")); });
  // This fixture is a quick-formatted NTFS image, so only the deep scan brings back its old
  // folders.
  const auto image = testsupport::FixtureImage("ntfs-reformatted");
  QVERIFY2(image.has_value(), "fixture image ntfs-reformatted missing");
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  QCOMPARE(
      program_->Start({QStringLiteral("retrievo"), QStringLiteral("--image"), QString::fromStdString(image->string())}),
      RetrievoProgram::kRunEventLoop);
  Tfmnewscan* wizard = program_->Wizard();
  QTRY_VERIFY(wizard->isVisible());
  auto* deep = wizard->findChild<QCheckBox*>(QStringLiteral("chk_deepscan"));
  QVERIFY(deep->isVisible());
  QCOMPARE(deep->text(), box);
  const auto* note = wizard->findChild<QLabel*>(QStringLiteral("lb_extendedscan"));
  // The explanatory label must be visible and mention NTFS.
  QVERIFY(note->isVisible() && note->text().contains(QStringLiteral("NTFS")));
  deep->setChecked(true);
  guitest::SaveScreenshot(wizard, language == QLatin1String("EN") ? QStringLiteral("wizard-deep-ntfs")
                                                                  : QStringLiteral("wizard-deep-ntfs-de"));
  // The deep scan gives the quick-formatted volume's old folders back below the root.
  QSignalSpy finished(wizard, &Tfmnewscan::finished);
  QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("btn_start")), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 60000);
  QCOMPARE(finished.at(0).at(0).toInt(), static_cast<int>(Tfmnewscan::mrOk));
  QTRY_VERIFY(program_->MainWindow()->isVisible());
  // The old folder Projects\Alpha must be selectable below the root after the deep scan.
  QVERIFY(
      guitest::SelectFolder(program_->MainWindow(), {QStringLiteral("Projects"), QStringLiteral("Alpha")}).isValid());
}

// Resets the testers first, then the program whose models they hold.
void ScanTest::cleanupTestCase() {
  treeTester_.reset();
  listTester_.reset();
  program_.reset();
}

RETRIEVO_GUI_TEST_MAIN(ScanTest, "scan")
#include "scan_test.moc"
