// The undelete program driven as a user would, against fixture images through the real library: the scan
// window, the list of deleted files with its filters, sorting and cells, the restore to another folder, to
// the scanned volume and one that fails, and the window in German.
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimeZone>
#include <QTimer>

#include <fstream>
#include <memory>
#include <set>

#include "file_time.h"
#include "gui_test_support.h"
#include "language_choice.h"
#include "program_start.h"
#include "size_text.h"
#include "support/sha256.h"
#include "support/test_images.h"
#include "undelete_program.h"

namespace {

// What a message box said and how it was answered.
struct AnsweredBox {
  QString text;
  QString informativeText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // The number of boxes found open and answered while the answerer lived; text, informativeText
  // and icon belong to the latest one.
  int count = 0;
};

// Answers every message box that opens with the button (a box without it with its only one) while the
// answerer lives.
class BoxAnswerer {
 public:
  // The timer belongs to the answerer, so polling every 20 ms starts here and stops when the
  // answerer goes out of scope. Being a timer, it also fires from inside a box's own modal loop,
  // which lets a box be answered while the code that opened it waits.
  explicit BoxAnswerer(QMessageBox::StandardButton button) : button_(button) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(20);
  }
  [[nodiscard]] const AnsweredBox& Last() const { return last_; }

 private:
  // Every visible top-level message box is recorded and answered in the same poll; a box without
  // the requested button gets its first button clicked. For example, an answerer for No clicks No
  // on the same-drive question and OK on the one-button result box that follows.
  void Poll() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible()) continue;
      last_.text = box->text();
      last_.informativeText = box->informativeText();
      last_.icon = box->icon();
      ++last_.count;
      QAbstractButton* button = box->button(button_);
      (button != nullptr ? button : box->buttons().constFirst())->click();
    }
  }

  QMessageBox::StandardButton button_;
  QTimer timer_;
  AnsweredBox last_;
};

// Lets names and folders be compared without regard to case.
QString Lower(const QString& text) {
  return text.toLower();
}

}  // namespace

// The slots share one program started in initTestCase and run in declaration order, each relying
// on what earlier ones left: the drive letters read by scanWindowOffersTheImages, the FAT scan run
// by scanFillsTheFolderAndListsEveryDeletedFile, and filters put back to "*.*" at the root. Later
// slots replace program_ with fresh programs, and the last handover test uses the one the
// damaged-volume test started.
class UndeleteTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void scanWindowOffersTheImages();
  void scanFillsTheFolderAndListsEveryDeletedFile();
  void cellsOfTheList();
  void sortingByEachColumn();
  void maskAndFolderNarrowTheList();
  void sizeFilterWithItsUnits();
  void dateFilterTakesThePickersAsTheyStand();
  void typingWithinTheDelayRunsOneSearch();
  void restoreToAnotherFolderWritesTheFiles();
  void restoreThatFailsSaysSo();
  void restoreToTheScannedVolumeAsksFirst();
  void restoreCanBeCancelled();
  void mainWindowInGerman();
  void listColumnsFitTheDefaultWindow_data();
  void listColumnsFitTheDefaultWindow();
  void damagedVolumeListsWhatCouldBeRead();
  void secondStartHandsTheImageOver();
  void cleanupTestCase();

  // NOLINTNEXTLINE(readability-redundant-access-specifiers): moc tells the slots above from what follows
 private:
  // Follows program_, so after a slot replaces the program, every helper reaches the new main
  // window.
  TfmUndeleteMain* Main() const { return program_->MainWindow(); }
  template <typename T>
  T* Child(const char* name) const {
    return Main()->findChild<T*>(QString::fromLatin1(name));
  }
  // Sets the mask (and the folder) and waits for the search the timer runs.
  void SearchFor(const QString& mask, const QString& folder = {});
  // The display texts of one column for every row, in the model's current order.
  QStringList Column(int column) const;
  void SelectRowsNamed(const QStringList& names);

  std::unique_ptr<UndeleteProgram> program_;
  // Manifest rows of the fat16-basic fixture (path, kind, state, notes and hash of each entry),
  // the reference the listing and restore tests check against.
  std::vector<testsupport::ManifestRow> manifest_;
  std::unique_ptr<QAbstractItemModelTester> tester_;
  QString fatImage_;
  QString ntfsImage_;
  // Both letters stay unset until scanWindowOffersTheImages reads them from the scan window's
  // drive list.
  QChar fatDrive_;
  QChar ntfsDrive_;
};

// QSKIP in initTestCase skips every test of the class. The program is started with both fixture
// images; kRunEventLoop means it is ready, and the QTRY waits of the tests drive its events.
void UndeleteTest::initTestCase() {
  if (!program_start::IsAdministrator()) QSKIP("the program refuses to start without root; run the tests as root");
  const auto fat = testsupport::FixtureImage("fat16-basic");
  const auto ntfs = testsupport::FixtureImage("ntfs-basic");
  QVERIFY2(fat.has_value() && ntfs.has_value(), "fixture images missing");
  fatImage_ = QString::fromStdString(fat->string());
  ntfsImage_ = QString::fromStdString(ntfs->string());
  manifest_ = testsupport::LoadManifest("fat16-basic");
  program_ = std::make_unique<UndeleteProgram>(guitest::LibraryPath());
  QCOMPARE(program_->Start({"undelete", "--image", fatImage_, "--image", ntfsImage_}), UndeleteProgram::kRunEventLoop);
  // The tester watches the main window's model for the rest of the run and fails the test on
  // inconsistent rows, indexes or signals; it must be reset before the program that owns the
  // model.
  tester_ = std::make_unique<QAbstractItemModelTester>(Main()->Model());
}

void UndeleteTest::scanWindowOffersTheImages() {
  TfmNewScan* scan = program_->ScanWindow();
  QVERIFY(Main()->isVisible());
  QTRY_VERIFY(scan->isVisible());
  QCOMPARE(scan->windowTitle(), QStringLiteral("New Scan"));
  // The window's height is the fixed client size plus its header.
  QCOMPARE(scan->size().height() - scan->Header()->height(), TfmNewScan::kClientSize.height());
  TZRDriveListView* drives = scan->DriveList();
  const _DriveDescription* fat = drives->SelectedDrive();
  QVERIFY2(fat != nullptr && fat->isImage, "the first image is preselected");
  fatDrive_ = QChar(fat->letter);
  QTreeWidgetItem* fatRow = drives->currentItem();
  QTreeWidgetItem* ntfsRow = nullptr;
  // The NTFS image is taken as an image row whose fileSystem is 5; when several rows match, the
  // last one is kept.
  for (int row = 0; row < drives->topLevelItemCount(); ++row) {
    const _DriveDescription* drive = drives->DriveInfo(drives->topLevelItem(row));
    if (drive != nullptr && drive->isImage && drive->fileSystem == 5) ntfsRow = drives->topLevelItem(row);
  }
  QVERIFY(ntfsRow != nullptr);
  ntfsDrive_ = QChar(drives->DriveInfo(ntfsRow)->letter);

  // A FAT drive offers the deep scan, and so does an NTFS drive; a tick stays.
  auto* deep = scan->findChild<QCheckBox*>(QStringLiteral("chk_deepscan"));
  // Setting the current row and emitting itemClicked stands in for a mouse click on the row,
  // without working out the row's position.
  const auto click = [drives](QTreeWidgetItem* row) {
    drives->setCurrentItem(row);
    emit drives->itemClicked(row, 0);
  };
  click(fatRow);
  QVERIFY(deep->isVisible());
  deep->setChecked(true);
  // The tick set on the FAT drive must survive the switch to the NTFS drive.
  click(ntfsRow);
  QVERIFY(deep->isVisible());
  QVERIFY(deep->isChecked());
  click(fatRow);
  // Unticked again so the later scan of the FAT image runs without the deep scan.
  deep->setChecked(false);

  // Next with no drive keeps the first page.
  drives->setCurrentItem(nullptr);
  drives->clearSelection();
  {
    const BoxAnswerer answer(QMessageBox::Ok);
    QTest::mouseClick(scan->findChild<QPushButton*>(QStringLiteral("btn_next")), Qt::LeftButton);
    QCOMPARE(answer.Last().text, QStringLiteral("Please choose a drive."));
  }
  QVERIFY(scan->findChild<QWidget*>(QStringLiteral("pg_drives"))->isVisible());
  // The FAT row is chosen again, so the next test's Next scans the first image.
  click(fatRow);
  guitest::SaveScreenshot(scan, QStringLiteral("undelete-scan"));
}

// Next on the FAT row left selected switches at once to the scanning page. The scan must finish
// within 60 s with mrOk and hide the window, after which exactly one search has filled the list
// for the root of the scanned drive with the mask "*.*"; with nothing selected, the restore button
// stays off.
void UndeleteTest::scanFillsTheFolderAndListsEveryDeletedFile() {
  TfmNewScan* scan = program_->ScanWindow();
  QSignalSpy finished(scan, &TfmNewScan::finished);
  QSignalSpy searched(Main(), &TfmUndeleteMain::searched);
  QTest::mouseClick(scan->findChild<QPushButton*>(QStringLiteral("btn_next")), Qt::LeftButton);
  QVERIFY(scan->findChild<QWidget*>(QStringLiteral("pg_scanning"))->isVisible());
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
  QCOMPARE(finished.at(0).at(0).toInt(), static_cast<int>(TfmNewScan::mrOk));
  QVERIFY(!scan->isVisible());
  QVERIFY(scan->FVolume != 0);
  QCOMPARE(scan->FCurrentDrive, fatDrive_);
  QCOMPARE(searched.count(), 1);
  QCOMPARE(Child<QLineEdit>("ed_directory")->text(), QStringLiteral("%1:\\").arg(fatDrive_));
  QCOMPARE(Child<QLineEdit>("ed_mask")->text(), QStringLiteral("*.*"));
  QVERIFY(!Child<QPushButton>("btn_recover")->isEnabled());

  // Every deleted file the fixture has a long name for, in every folder below the root.
  const QStringList names = Column(DeletedFilesModel::colName);
  // Only deleted files with a long name that are not noted as empty are expected; the listed name
  // is the part of the manifest path after its last backslash.
  for (const auto& row : manifest_) {
    if (row.kind != "file" || row.state != "deleted" || !row.HasNote("lfn") || row.HasNote("empty")) continue;
    const QString name = QString::fromStdString(row.path).section('\\', -1);
    QVERIFY2(names.contains(name), qPrintable(name));
  }
  QCOMPARE(Main()->StatusText(), QStringLiteral("%1 deleted files found").arg(Main()->Model()->ItemCount()));
  // Short names that mtools wrote with the lowercase flags read in lower case (their first letter is
  // gone with the deletion); one written in capitals stays so.
  for (const char* name : {"_otes.txt", "_etter.txt", "_raft.txt", "_humb01.jpg", "_MG_0001.JPG"}) {
    QVERIFY2(names.contains(QString::fromLatin1(name)), name);
  }
}

void UndeleteTest::cellsOfTheList() {
  struct Case {
    int quality;
    const char* text;
  };
  // Quality below 70 reads Bad, 70 to 98 Fair, 99 Good, and 100 or more Perfect.
  for (const Case& c : {Case{0, "Bad"}, Case{69, "Bad"}, Case{70, "Fair"}, Case{98, "Fair"}, Case{99, "Good"},
                        Case{100, "Perfect"}, Case{101, "Perfect"}}) {
    QCOMPARE(DeletedFilesModel::QualityText(c.quality), QString::fromLatin1(c.text));
  }
  // Up to 1024 bytes the size is written in bytes; 1025 already reads as KB with two decimals.
  QCOMPARE(SizeText(1024), QStringLiteral("1024 bytes"));
  QCOMPARE(SizeText(1025), QStringLiteral("1.00 KB"));
  QCOMPARE(DeletedFilesModel::DeleteDateText(0), QStringLiteral("N/A"));
  // A non-zero time shows the locale's short date followed by the time with seconds, here
  // ":45:07".
  const QString date =
      DeletedFilesModel::DeleteDateText(DateTimeToFileTime(QDateTime(QDate(2024, 3, 1), QTime(13, 45, 7))));
  QVERIFY2(date.startsWith(QLocale().toString(QDate(2024, 3, 1), QLocale::ShortFormat)) && date.contains(":45:07"),
           qPrintable(date));

  const DeletedFilesModel* model = Main()->Model();
  // The position in the Name column is the row number in the model, because Column lists rows in
  // model order.
  const int row = static_cast<int>(Column(DeletedFilesModel::colName).indexOf("Meeting Minutes 2023.txt"));
  QVERIFY(row >= 0);
  QCOMPARE(model->index(row, DeletedFilesModel::colFolder).data().toString(),
           QStringLiteral("%1:\\Docs").arg(fatDrive_));
  QCOMPARE(model->index(row, DeletedFilesModel::colSize).data().toString(), QStringLiteral("4.39 KB"));
  QVERIFY(!model->index(row, DeletedFilesModel::colType).data().toString().isEmpty());
  QVERIFY(!model->index(row, DeletedFilesModel::colName).data(Qt::DecorationRole).value<QIcon>().isNull());
  QVERIFY(model->index(row, DeletedFilesModel::colDeleteDate).data().toString() != QStringLiteral("N/A"));
  QCOMPARE(model->headerData(DeletedFilesModel::colDeleteDate, Qt::Horizontal, Qt::DisplayRole).toString(),
           QStringLiteral("Delete Date"));
}

void UndeleteTest::sortingByEachColumn() {
  QHeaderView* header = Main()->FileList()->header();
  const DeletedFilesModel* model = Main()->Model();
  // Headers are clicked by emitting sectionClicked, the signal the window's sorting answers.
  const auto clickHeader = [header](int column) { emit header->sectionClicked(column); };
  clickHeader(DeletedFilesModel::colName);
  QStringList names = Column(DeletedFilesModel::colName);
  QStringList sorted = names;
  // The first click on Name must give QString::compare order, which compares code units and so is
  // case-sensitive; a second click reverses it.
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
  QCOMPARE(names, sorted);
  clickHeader(DeletedFilesModel::colName);
  std::reverse(sorted.begin(), sorted.end());
  QCOMPARE(Column(DeletedFilesModel::colName), sorted);

  // In the A-to-Z direction the largest, the newest and the best come first.
  for (const int column :
       {DeletedFilesModel::colSize, DeletedFilesModel::colDeleteDate, DeletedFilesModel::colQuality}) {
    clickHeader(column);
    // The Delete Date column is checked against each item's lModifiedTime; equal neighbours are
    // allowed in all three columns.
    for (int row = 1; row < model->ItemCount(); ++row) {
      const PItemData before = model->Item(row - 1);
      const PItemData after = model->Item(row);
      if (column == DeletedFilesModel::colSize) QVERIFY(before->lStreamDataSize >= after->lStreamDataSize);
      if (column == DeletedFilesModel::colDeleteDate) QVERIFY(before->lModifiedTime >= after->lModifiedTime);
      if (column == DeletedFilesModel::colQuality) QVERIFY(before->wQuality >= after->wQuality);
    }
  }
  // Folder and Type sort by their own text.
  for (const int column : {DeletedFilesModel::colFolder, DeletedFilesModel::colType}) {
    clickHeader(column);
    const QStringList texts = Column(column);
    for (int row = 1; row < texts.size(); ++row)
      QVERIFY2(texts.at(row - 1).compare(texts.at(row)) <= 0, qPrintable(texts.at(row)));
  }
  // The list ends sorted by name for the tests that follow.
  clickHeader(DeletedFilesModel::colName);
}

void UndeleteTest::maskAndFolderNarrowTheList() {
  SearchFor(QStringLiteral("*.jpg"));
  QStringList names = Column(DeletedFilesModel::colName);
  QVERIFY(names.contains("Holiday at the Beach.jpg"));
  // The check lowercases each name, so an entry ending in ".JPG" also passes.
  for (const QString& name : names) QVERIFY2(Lower(name).endsWith(".jpg"), qPrintable(name));

  // The folder is typed in lower case as "docs" and must still select Docs and the folders beneath
  // it, which the prefix check on each row's folder allows.
  SearchFor(QStringLiteral("*"), QStringLiteral("%1:\\docs").arg(fatDrive_));
  const QStringList folders = Column(DeletedFilesModel::colFolder);
  QVERIFY(Column(DeletedFilesModel::colName).contains("Meeting Minutes 2023.txt"));
  QVERIFY(!Column(DeletedFilesModel::colName).contains("Holiday at the Beach.jpg"));
  for (const QString& folder : folders)
    QVERIFY2(Lower(folder).startsWith(Lower(QStringLiteral("%1:\\Docs").arg(fatDrive_))), qPrintable(folder));
  const int inDocs = Main()->Model()->ItemCount();

  // A folder that is not on the volume: the warning, and the list stays as it was.
  {
    const BoxAnswerer answer(QMessageBox::Ok);
    QSignalSpy searched(Main(), &TfmUndeleteMain::searched);
    // Typing a folder the volume lacks starts one search through the timer; it ends in a warning
    // box and leaves the previous list in place.
    Child<QLineEdit>("ed_directory")->setText(QStringLiteral("%1:\\nowhere").arg(fatDrive_));
    QTRY_COMPARE(searched.count(), 1);
    QCOMPARE(answer.Last().text, QStringLiteral("This directory isn't valid. Please choose a valid directory"));
    QCOMPARE(answer.Last().icon, QMessageBox::Warning);
  }
  QCOMPARE(Main()->Model()->ItemCount(), inDocs);

  // An empty folder field searches the whole volume.
  SearchFor(QStringLiteral("*.*"), QStringLiteral(""));
  QCOMPARE(Main()->CurrentEnumOptions().lParentFolderID, FSE_PARENT_WHOLE_VOLUME);
  QVERIFY(Main()->Model()->ItemCount() > inDocs);
  SearchFor(QStringLiteral("*.*"), QStringLiteral("%1:\\").arg(fatDrive_));
}

void UndeleteTest::sizeFilterWithItsUnits() {
  auto* check = Child<QCheckBox>("cb_checksize");
  auto* unit = Child<QComboBox>("cb_searchsizetype");
  auto* from = Child<SizeField>("ed_sizefrom");
  auto* to = Child<SizeField>("ed_sizeto");
  QVERIFY(!unit->isEnabled() && !from->isEnabled() && !to->isEnabled());
  // options is a reference, so each check below sees the options of the latest search.
  const _EnumOptions& options = Main()->CurrentEnumOptions();
  struct Case {
    int unit;
    int from;
    int to;
    qint64 sizeFrom;
    qint64 sizeTo;
  };
  // The cases fix the unit indexes: 0 counts bytes (1500 stays 1500), 1 kilobytes (5 and 9 give
  // 5120 and 9216), 2 megabytes (2 and 3 give 2097152 and 3145728). A range of 0 to 0 gives a "to"
  // of -1, which the row check treats as no upper bound.
  for (const Case& c : {Case{1, 0, 0, 0, -1}, Case{2, 2, 3, 2097152, 3145728}, Case{1, 5, 9, 5120, 9216},
                        Case{0, 1500, 1500, 1500, 1500}}) {
    QSignalSpy searched(Main(), &TfmUndeleteMain::searched);
    check->setChecked(true);
    unit->setCurrentIndex(c.unit);
    from->setValue(c.from);
    to->setValue(c.to);
    // Each case waits for one search and for the timer to be idle, so no later search can change
    // the list being checked.
    QTRY_COMPARE(searched.count(), 1);
    QVERIFY(!Main()->SearchTimer()->isActive());
    QCOMPARE(options.eSizeType, static_cast<TSizeType>(c.unit));
    QCOMPARE(options.lSizeFrom, c.sizeFrom);
    QCOMPARE(options.lSizeTo, c.sizeTo);
    for (int row = 0; row < Main()->Model()->ItemCount(); ++row) {
      const qint64 size = Main()->Model()->Item(row)->lStreamDataSize;
      QVERIFY(size >= c.sizeFrom && (c.sizeTo < 0 || size <= c.sizeTo));
    }
    // The fixture has deleted files of 1500 bytes and between 5 and 9 KB, none of megabytes.
    QCOMPARE(Main()->Model()->ItemCount() > 0, c.unit != 2);
  }
  {
    // Counts past 10,000 of a unit are taken as typed.
    QSignalSpy searched(Main(), &TfmUndeleteMain::searched);
    unit->setCurrentIndex(0);
    from->clear();
    QTest::keyClicks(from, QStringLiteral("100000"));
    to->clear();
    QTest::keyClicks(to, QStringLiteral("200000"));
    // Every key typed may restart the timer, so at least one search is awaited and none may still
    // be pending.
    QTRY_VERIFY(searched.count() >= 1 && !Main()->SearchTimer()->isActive());
    QCOMPARE(options.lSizeFrom, qint64(100000));
    QCOMPARE(options.lSizeTo, qint64(200000));
  }
  {
    // A range that runs backwards is not searched with: the list is empty and the window says why,
    // until the range is mended.
    auto* problem = Child<QLabel>("lb_sizeerror");
    QVERIFY(!problem->isVisible());
    QSignalSpy searched(Main(), &TfmUndeleteMain::searched);
    // Lowering "to" before raising "from" produces the backwards range 9000 to 1500, in bytes.
    to->setValue(1500);
    from->setValue(9000);
    QTRY_VERIFY(searched.count() >= 1 && !Main()->SearchTimer()->isActive());
    const QString backwards = QStringLiteral("The size range runs backwards: \"from\" is larger than \"to\".");
    QVERIFY(problem->isVisible());
    QCOMPARE(problem->text(), backwards);
    QCOMPARE(Main()->StatusText(), backwards);
    QCOMPARE(Main()->Model()->ItemCount(), 0);
    QVERIFY(!Child<QPushButton>("btn_recover")->isEnabled());
    guitest::SaveScreenshot(Main(), QStringLiteral("undelete-size-backwards"));
    searched.clear();
    // Raising "to" to 9000 mends the range, and exactly one entry of 9000 bytes remains.
    to->setValue(9000);
    QTRY_VERIFY(searched.count() >= 1 && !Main()->SearchTimer()->isActive());
    QVERIFY(!problem->isVisible());
    QCOMPARE(options.lSizeFrom, qint64(9000));
    QCOMPARE(options.lSizeTo, qint64(9000));
    QCOMPARE(Main()->Model()->ItemCount(), 1);
  }
  QSignalSpy searched(Main(), &TfmUndeleteMain::searched);
  // Unticking turns the filter off: lSizeFrom reads -1 and the unit box is disabled again.
  check->setChecked(false);
  QTRY_COMPARE(searched.count(), 1);
  QCOMPARE(options.lSizeFrom, -1);
  QVERIFY(!unit->isEnabled());
}

void UndeleteTest::dateFilterTakesThePickersAsTheyStand() {
  auto* check = Child<QCheckBox>("cb_checkdate");
  auto* from = Child<QDateTimeEdit>("datefrom");
  auto* to = Child<QDateTimeEdit>("dateto");
  const _EnumOptions& options = Main()->CurrentEnumOptions();
  const int all = Main()->Model()->ItemCount();
  QSignalSpy searched(Main(), &TfmUndeleteMain::searched);
  // The pickers start at the oldest and newest times of the deleted entries: ticking the box alone,
  // for any kind of date, keeps every entry.
  QVERIFY(from->dateTime() <= to->dateTime());
  // Bounds the starting times: no year before 1980 and no end later than tomorrow.
  QVERIFY2(from->dateTime().date().year() >= 1980 && to->dateTime() <= QDateTime::currentDateTime().addDays(1),
           qPrintable(from->dateTime().toString() + " .. " + to->dateTime().toString()));
  check->setChecked(true);
  // Each change of the date kind starts one more search, and the untouched pickers keep the full
  // count for all three kinds.
  for (int kind = 0; kind < 3; ++kind) {
    Child<QComboBox>("cb_searchdatetype")->setCurrentIndex(kind);
    QTRY_COMPARE(searched.count(), kind + 1);
    QCOMPARE(Main()->Model()->ItemCount(), all);
  }
  searched.clear();
  Child<QComboBox>("cb_searchdatetype")->setCurrentIndex(1);
  from->setDateTime(QDateTime(QDate(1990, 1, 1), QTime(0, 0)));
  to->setDateTime(QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)));
  QTRY_COMPARE(searched.count(), 1);
  QCOMPARE(options.eDateType, static_cast<TDateType>(dt_lastmodified));
  // The start is compared with the local wall time converted; the end must read back as 23:59:59
  // UTC on 31 December 2099.
  QCOMPARE(options.lDateFrom, DateTimeToFileTime(QDateTime(QDate(1990, 1, 1), QTime(0, 0))));
  QCOMPARE(FileTimeToDateTime(options.lDateTo), QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59), QTimeZone::utc()));
  QCOMPARE(Main()->Model()->ItemCount(), all);
  // An end in 1995 leaves no entry; unticking then resets lDateFrom to -1 and restores the full
  // list.
  to->setDateTime(QDateTime(QDate(1995, 1, 1), QTime(0, 0)));
  QTRY_COMPARE(searched.count(), 2);
  QCOMPARE(Main()->Model()->ItemCount(), 0);
  check->setChecked(false);
  QTRY_COMPARE(searched.count(), 3);
  QCOMPARE(options.lDateFrom, -1);
  QCOMPARE(Main()->Model()->ItemCount(), all);
}

// Five keystrokes within the 400 ms interval start no search at once. When the timer fires,
// exactly one search runs and none remains pending, and SearchFor then restores "*.*".
void UndeleteTest::typingWithinTheDelayRunsOneSearch() {
  auto* mask = Child<QLineEdit>("ed_mask");
  QSignalSpy searched(Main(), &TfmUndeleteMain::searched);
  mask->clear();
  QTest::keyClicks(mask, QStringLiteral("*.jpg"));
  QCOMPARE(searched.count(), 0);
  QVERIFY(Main()->SearchTimer()->isActive());
  QCOMPARE(Main()->SearchTimer()->interval(), 400);
  QTRY_COMPARE(searched.count(), 1);
  QVERIFY2(!Main()->SearchTimer()->isActive(), "no second search is pending");
  for (const QString& name : Column(DeletedFilesModel::colName)) QVERIFY(Lower(name).endsWith(".jpg"));
  SearchFor(QStringLiteral("*.*"));
}

void UndeleteTest::restoreToAnotherFolderWritesTheFiles() {
  // One name is Cyrillic, so a non-ASCII name must be written under its listed name.
  const QStringList names{"Meeting Minutes 2023.txt", "Holiday at the Beach.jpg", QStringLiteral("Удалённый файл.txt")};
  SelectRowsNamed(names);
  QVERIFY(Child<QPushButton>("btn_recover")->isEnabled());
  QString destination = QString::fromStdString(testsupport::ScratchDir("undelete-restore").string());
  QString asked;
  QString opened;
  // The folder chooser and opener are replaced, so no dialog or file manager appears, and the test
  // sees the title asked and the folder opened.
  Main()->SetFolderChooser([&](QWidget*, const QString& title) {
    asked = title;
    return destination;
  });
  Main()->SetFolderOpener([&](const QString& folder) { opened = folder; });
  QSignalSpy restored(Main(), &TfmUndeleteMain::restored);
  const BoxAnswerer answer(QMessageBox::Ok);
  QTest::mouseClick(Child<QPushButton>("btn_recover"), Qt::LeftButton);
  QCOMPARE(asked, QStringLiteral("Please choose the destination directory."));
  // restored has been emitted by the time the click returns, so the restore runs within the click.
  // Its arguments are 3, the files selected, and 0, the count that failed, which
  // restoreThatFailsSaysSo sees as 2.
  QCOMPARE(restored.count(), 1);
  QCOMPARE(restored.at(0).at(0).toInt(), 3);
  QCOMPARE(restored.at(0).at(1).toInt(), 0);
  QTRY_COMPARE(answer.Last().text, QStringLiteral("Files have been recovered."));
  QCOMPARE(answer.Last().count, 1);  // no same-drive question for a folder off the volume
  // The opened folder carries a trailing slash.
  QCOMPARE(opened, destination + '/');
  // Each restored file must exist under its listed name and match the hash the manifest holds.
  for (const auto& row : manifest_) {
    const QString name = QString::fromStdString(row.path).section('\\', -1);
    if (row.kind != "file" || !names.contains(name)) continue;
    const std::filesystem::path written = std::filesystem::path(destination.toStdString()) / name.toStdString();
    QVERIFY2(std::filesystem::exists(written), qPrintable(name));
    QCOMPARE(testsupport::Sha256OfFile(written), row.sha256);
  }
  // The file gets the entry's modified time (the fixture's, as FAT keeps it: local time), not the
  // time of the restore.
  const QFileInfo minutes(destination + QStringLiteral("/Meeting Minutes 2023.txt"));
  QCOMPARE(minutes.lastModified(), QDateTime(QDate(2022, 3, 1), QTime(16, 0)));
}

void UndeleteTest::restoreThatFailsSaysSo() {
  // The chosen destination is a regular file, so neither selected entry can be written into it;
  // the result box reports 2 of 2 as a warning and names the files in its details.
  SelectRowsNamed({"Meeting Minutes 2023.txt", "Holiday at the Beach.jpg"});
  const auto folder = testsupport::ScratchDir("undelete-restore-fails");
  std::ofstream(folder / "a-file") << "x";
  Main()->SetFolderChooser(
      [&](QWidget*, const QString&) { return QString::fromStdString((folder / "a-file").string()); });
  Main()->SetFolderOpener([](const QString&) {});
  QSignalSpy restored(Main(), &TfmUndeleteMain::restored);
  const BoxAnswerer answer(QMessageBox::Ok);
  QTest::mouseClick(Child<QPushButton>("btn_recover"), Qt::LeftButton);
  QCOMPARE(restored.count(), 1);
  QCOMPARE(restored.at(0).at(1).toInt(), 2);
  QTRY_COMPARE(answer.Last().text, QStringLiteral("2 of 2 files could not be recovered."));
  QCOMPARE(answer.Last().icon, QMessageBox::Warning);
  QVERIFY2(answer.Last().informativeText.contains("Meeting Minutes 2023.txt"),
           qPrintable(answer.Last().informativeText));
}

// A second scan, of the NTFS image, mounted read-only through FUSE at the same time: a folder there is on
// the scanned drive.
void UndeleteTest::restoreToTheScannedVolumeAsksFirst() {
  const QString mountPoint = QString::fromStdString(testsupport::ScratchDir("undelete-mount").string());
  QProcess mount;
  // ntfs-3g mounts the NTFS image read-only at a scratch folder; when mounting fails, the test is
  // skipped with the tool's error text.
  mount.start(QStringLiteral("ntfs-3g"), {"-o", "ro", ntfsImage_, mountPoint});
  if (!mount.waitForFinished(30000) || mount.exitCode() != 0) {
    QSKIP(qPrintable("the image cannot be mounted here: " + QString::fromUtf8(mount.readAllStandardError())));
  }
  // After a successful mount, the guard unmounts with fusermount -u on every way out of the test.
  const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("fusermount"), {"-u", mountPoint}); });

  TfmNewScan* scan = program_->ScanWindow();
  QSignalSpy finished(scan, &TfmNewScan::finished);
  // NewScan reopens the scan window in the running program; the NTFS row is picked by the letter
  // recorded earlier.
  Main()->NewScan();
  QTRY_VERIFY(scan->isVisible());
  TZRDriveListView* drives = scan->DriveList();
  for (int row = 0; row < drives->topLevelItemCount(); ++row) {
    const _DriveDescription* drive = drives->DriveInfo(drives->topLevelItem(row));
    if (drive != nullptr && QChar(drive->letter) == ntfsDrive_) drives->setCurrentItem(drives->topLevelItem(row));
  }
  QTest::mouseClick(scan->findChild<QPushButton*>(QStringLiteral("btn_next")), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
  QCOMPARE(scan->FCurrentDrive, ntfsDrive_);
  QTRY_COMPARE(Child<QLineEdit>("ed_directory")->text(), QStringLiteral("%1:\\").arg(ntfsDrive_));

  SelectRowsNamed({"letter.txt"});
  // The destination is a folder inside the mount, and so on the scanned drive.
  Main()->SetFolderChooser([&](QWidget*, const QString&) { return mountPoint + QStringLiteral("/docs"); });
  QString opened;
  Main()->SetFolderOpener([&](const QString& folder) { opened = folder; });
  QSignalSpy restored(Main(), &TfmUndeleteMain::restored);
  {
    // Answering No to the same-drive question restores nothing and opens no folder.
    const BoxAnswerer answer(QMessageBox::No);
    QTest::mouseClick(Child<QPushButton>("btn_recover"), Qt::LeftButton);
    QTRY_COMPARE(answer.Last().count, 1);
    QVERIFY(answer.Last().text.startsWith(QStringLiteral("The destination folder is located on the same drive")));
    QVERIFY(answer.Last().text.endsWith(QStringLiteral("\n\nWould you like to continue?")));
  }
  QCOMPARE(restored.count(), 0);
  QVERIFY(opened.isEmpty());
  // Going on writes to a read-only mount, which fails and says so.
  const BoxAnswerer answer(QMessageBox::Yes);
  QTest::mouseClick(Child<QPushButton>("btn_recover"), Qt::LeftButton);
  QTRY_COMPARE(restored.count(), 1);
  QCOMPARE(restored.at(0).at(1).toInt(), 1);
  QTRY_COMPARE(answer.Last().count, 2);
  QCOMPARE(answer.Last().text, QStringLiteral("1 of 1 files could not be recovered."));
}

// "Cancel" beside the restore's progress stops it at the library's next report; the message says how
// far it came instead of announcing success.
void UndeleteTest::restoreCanBeCancelled() {
  // Both names must be in the current list, the NTFS scan left by the previous test.
  SelectRowsNamed({"letter.txt", "notes.txt"});
  const auto folder = testsupport::ScratchDir("undelete-restore-cancel");
  Main()->SetFolderChooser([&](QWidget*, const QString&) { return QString::fromStdString(folder.string()); });
  Main()->SetFolderOpener([](const QString&) {});
  auto* cancel = Child<QPushButton>("btn_cancelrestore");
  QVERIFY(!cancel->isVisible());
  bool listUsable = true;
  // A zero interval fires on each pass of the event loop, including the passes the restore lets
  // run. The first time the cancel button is visible, the timer records whether the list is
  // enabled, takes a screenshot, presses cancel and stops.
  QTimer press;
  connect(&press, &QTimer::timeout, this, [&] {
    if (!cancel->isVisible()) return;
    press.stop();
    listUsable = Main()->FileList()->isEnabled();
    guitest::SaveScreenshot(Main(), QStringLiteral("undelete-restore-cancel"));
    cancel->click();
  });
  press.start(0);
  QSignalSpy restored(Main(), &TfmUndeleteMain::restored);
  const BoxAnswerer answer(QMessageBox::Ok);
  QTest::mouseClick(Child<QPushButton>("btn_recover"), Qt::LeftButton);
  QCOMPARE(restored.count(), 1);
  // listUsable starts true, so this check also fails when the timer never saw the cancel button.
  QVERIFY2(!listUsable, "the list waits while a restore runs");
  QTRY_VERIFY(answer.Last().count > 0);
  QVERIFY2(answer.Last().text.startsWith(QStringLiteral("The recovery was stopped: ")), qPrintable(answer.Last().text));
  QVERIFY2(answer.Last().text.endsWith(QStringLiteral(" of 2 files have been recovered.")),
           qPrintable(answer.Last().text));
  // After the stop, the cancel button is hidden again and the list accepts input.
  QVERIFY(!cancel->isVisible());
  QVERIFY(Main()->FileList()->isEnabled());
}

void UndeleteTest::mainWindowInGerman() {
  SelectRowsNamed({"letter.txt", "notes.txt"});
  Main()->resize(1100, 680);
  guitest::SaveScreenshot(Main(), QStringLiteral("undelete-main"));

  // The tester is reset before the program that owns its model. The language is then stored as
  // "DE" for this binary's path, and the guard puts "EN" back on every way out.
  tester_.reset();
  program_.reset();
  SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("DE"));
  const auto restoreLanguage =
      qScopeGuard([] { SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("EN")); });
  program_ = std::make_unique<UndeleteProgram>(guitest::LibraryPath());
  QCOMPARE(program_->Start({"undelete", "--image", fatImage_}), UndeleteProgram::kRunEventLoop);
  // The new program reads the stored language at start, so its windows and texts come up in
  // German.
  QCOMPARE(program_->Language(), QStringLiteral("DE"));
  TfmNewScan* scan = program_->ScanWindow();
  QTRY_VERIFY(scan->isVisible());
  QCOMPARE(scan->windowTitle(), QStringLiteral("Neuer Scan"));
  QSignalSpy finished(scan, &TfmNewScan::finished);
  QTest::mouseClick(scan->findChild<QPushButton*>(QStringLiteral("btn_next")), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
  QTRY_VERIFY(Main()->StatusText().endsWith(QStringLiteral("gelöschte Dateien gefunden")));
  QCOMPARE(Child<QPushButton>("btn_recover")->text(), QStringLiteral("Ausgewählte Dateien wiederherstellen"));
  QCOMPARE(Main()->Model()->headerData(DeletedFilesModel::colDeleteDate, Qt::Horizontal, Qt::DisplayRole).toString(),
           QStringLiteral("Löschdatum"));
  // The same word as the recovery program's search.
  QCOMPARE(Child<QComboBox>("cb_searchdatetype")->itemText(0), QStringLiteral("Erstellungsdatum"));
  // German dates whatever the system's locale (the tests run in the C locale, whose months are English).
  QStringList dates = Column(DeletedFilesModel::colDeleteDate);
  dates.removeAll(QString());
  QVERIFY(!dates.isEmpty());
  // The pattern is day, month and two-digit year joined by dots, then the time with seconds; only
  // the first non-empty date is checked.
  const QRegularExpression german(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
  QVERIFY2(german.match(dates.first()).hasMatch(), qPrintable(dates.first()));
  Main()->resize(1100, 680);
  guitest::SaveScreenshot(Main(), QStringLiteral("undelete-main-de"));

  // The date filter ticked without touching the pickers keeps the list whole.
  const int all = Main()->Model()->ItemCount();
  QSignalSpy searched(Main(), &TfmUndeleteMain::searched);
  Child<QCheckBox>("cb_checkdate")->setChecked(true);
  QTRY_COMPARE(searched.count(), 1);
  QCOMPARE(Main()->Model()->ItemCount(), all);
  guitest::SaveScreenshot(Main(), QStringLiteral("undelete-dates-de"));
}

void UndeleteTest::listColumnsFitTheDefaultWindow_data() {
  QTest::addColumn<QString>("language");
  QTest::newRow("English") << "EN";
  QTest::newRow("German") << "DE";
}

// At the size the window opens with, the list needs no sideways scrolling: the last column ends inside
// the view, and no column is narrower than its header and its texts.
void UndeleteTest::listColumnsFitTheDefaultWindow() {
  QFETCH(QString, language);
  // Each row restarts the program in its language, with "EN" restored by the guard afterwards.
  tester_.reset();
  program_.reset();
  SetLanguageCode(QCoreApplication::applicationFilePath(), language);
  const auto restoreLanguage =
      qScopeGuard([] { SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("EN")); });
  program_ = std::make_unique<UndeleteProgram>(guitest::LibraryPath());
  QCOMPARE(program_->Start({"undelete", "--image", fatImage_}), UndeleteProgram::kRunEventLoop);
  TfmNewScan* scan = program_->ScanWindow();
  QTRY_VERIFY(scan->isVisible());
  QSignalSpy finished(scan, &TfmNewScan::finished);
  QTest::mouseClick(scan->findChild<QPushButton*>(QStringLiteral("btn_next")), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
  QTRY_VERIFY(Main()->Model()->ItemCount() > 0);
  auto* list = Child<QTreeView>("lv_files");
  // What a column's texts need: public in the view's base class.
  const QAbstractItemView* texts = list;
  QHeaderView* header = list->header();
  QTRY_VERIFY(list->isVisible());
  // Events are processed once more so the columns have their final widths before they are
  // measured.
  QCoreApplication::processEvents();
  // The header's total length must fit the viewport, so no horizontal scroll bar shows.
  QVERIFY2(header->length() <= list->viewport()->width(),
           qPrintable(QStringLiteral("%1 > %2").arg(header->length()).arg(list->viewport()->width())));
  QVERIFY(!list->horizontalScrollBar()->isVisible());
  for (int column = 0; column < DeletedFilesModel::kColumns; ++column) {
    // Names and folders share what the others leave and may be cut; the others never.
    const bool shares = column == DeletedFilesModel::colName || column == DeletedFilesModel::colFolder;
    // For Name and Folder only the header hint counts; the other columns must also fit their
    // widest text.
    const int needed = std::max(header->sectionSizeHint(column), shares ? 0 : texts->sizeHintForColumn(column));
    QVERIFY2(header->sectionSize(column) >= needed,
             qPrintable(QStringLiteral("column %1: %2 < %3").arg(column).arg(header->sectionSize(column)).arg(needed)));
  }
  guitest::SaveScreenshot(Main(), QStringLiteral("undelete-columns-") + language.toLower());
}

// A volume with damaged records (noted as damage) is listed, and the scan window says that it is damaged.
void UndeleteTest::damagedVolumeListsWhatCouldBeRead() {
  // Replaces the program with one started on the damaged NTFS image; an empty path from
  // DamagedNtfsImage means the fixture it is made from is missing.
  tester_.reset();
  program_.reset();
  const QString image = guitest::DamagedNtfsImage();
  QVERIFY2(!image.isEmpty(), "fixture image ntfs-basic missing");
  program_ = std::make_unique<UndeleteProgram>(guitest::LibraryPath());
  QCOMPARE(program_->Start({"undelete", "--image", image}), UndeleteProgram::kRunEventLoop);
  TfmNewScan* scan = program_->ScanWindow();
  QTRY_VERIFY(scan->isVisible());
  QSignalSpy finished(scan, &TfmNewScan::finished);
  {
    const BoxAnswerer answer(QMessageBox::Ok);
    // The damage warning appears during the scan and is answered. The scan still ends with mrOk
    // and VolumeDamaged() true, and notes.txt is listed.
    QTest::mouseClick(scan->findChild<QPushButton*>(QStringLiteral("btn_next")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QVERIFY2(answer.Last().text.startsWith(QStringLiteral("The drive is damaged.")), qPrintable(answer.Last().text));
    QCOMPARE(answer.Last().icon, QMessageBox::Warning);
  }
  QCOMPARE(finished.at(0).at(0).toInt(), static_cast<int>(TfmNewScan::mrOk));
  QVERIFY(scan->VolumeDamaged());
  QTRY_VERIFY(Column(DeletedFilesModel::colName).contains(QStringLiteral("notes.txt")));
}

// A second "undelete --image" while one runs says so and ends; the running program adds the image and
// opens the scan window with it chosen. Cancelling that scan keeps the list of the previous one.
void UndeleteTest::secondStartHandsTheImageOver() {
  // The running program here is the one the damaged-volume test started. Its drive, folder and
  // count are recorded to show that a cancelled scan leaves them unchanged.
  const auto other = testsupport::FixtureImage("fat12-basic");
  QVERIFY2(other.has_value(), "fixture image fat12-basic missing");
  const QString otherPath = QString::fromStdString(other->string());
  TfmNewScan* scan = program_->ScanWindow();
  QVERIFY(!scan->isVisible());
  const QChar scanned = scan->FCurrentDrive;
  const QString folder = Child<QLineEdit>("ed_directory")->text();
  const int listed = Main()->Model()->ItemCount();
  // Runs the undelete binary from the build output folder as a second process and waits up to 20
  // s; anything but exit code 0 returns a marker text without "already running".
  const auto startSecond = [&otherPath] {
    QProcess second;
    second.start(QStringLiteral(RETRIEVO_OUTPUT_DIR "/undelete"), {"--image", otherPath});
    if (!second.waitForStarted() || !second.waitForFinished(20000)) return QByteArray("<did not end>");
    return second.exitCode() == 0 ? second.readAllStandardError() : QByteArray("<failed>");
  };
  const auto offered = [scan] {
    const _DriveDescription* drive = scan->DriveList()->SelectedDrive();
    return drive == nullptr ? QString() : QString::fromStdU16String(DRIVE_DESCRIPTION_TEXT(*drive, sourcePath));
  };

  QByteArray said = startSecond();
  QVERIFY2(said.contains("already running"), said.constData());
  QTRY_VERIFY_WITH_TIMEOUT(scan->isVisible(), 10000);
  QCOMPARE(offered(), otherPath);
  // btn_cancel1 cancels on the first page; the program and its previous list stay.
  QTest::mouseClick(scan->findChild<QPushButton*>(QStringLiteral("btn_cancel1")), Qt::LeftButton);
  QTRY_VERIFY(!scan->isVisible());
  QVERIFY2(Main()->isVisible(), "a cancelled later scan does not end the program");
  QCOMPARE(Child<QLineEdit>("ed_directory")->text(), folder);
  QCOMPARE(Main()->Model()->ItemCount(), listed);

  // The same image is handed over a second time; the selected drive's source path must end with
  // the image's file name.
  said = startSecond();
  QVERIFY2(said.contains("already running"), said.constData());
  QTRY_VERIFY_WITH_TIMEOUT(scan->isVisible(), 10000);
  QVERIFY2(offered().endsWith(QStringLiteral("fat12-basic.img")), qPrintable(offered()));
  QSignalSpy finished(scan, &TfmNewScan::finished);
  QTest::mouseClick(scan->findChild<QPushButton*>(QStringLiteral("btn_next")), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
  QCOMPARE(finished.at(0).at(0).toInt(), static_cast<int>(TfmNewScan::mrOk));
  // The new scan gets a drive letter other than the one scanned before, and the list shows the
  // fat12 image's files.
  QTRY_COMPARE(Child<QLineEdit>("ed_directory")->text(), QStringLiteral("%1:\\").arg(scan->FCurrentDrive));
  QVERIFY(scan->FCurrentDrive != scanned);
  QVERIFY(Column(DeletedFilesModel::colName).contains(QStringLiteral("Meeting Minutes 2023.txt")));
}

void UndeleteTest::cleanupTestCase() {
  // The tester goes before the program, whose main window owns the model it checks.
  tester_.reset();
  program_.reset();
}

// A default folder is null and leaves the directory field untouched, while an empty one set by the
// caller clears it. When neither field change started a search or the timer, Search() is called
// directly, so the wait below cannot hang on unchanged text.
void UndeleteTest::SearchFor(const QString& mask, const QString& folder) {
  QSignalSpy searched(Main(), &TfmUndeleteMain::searched);
  Child<QLineEdit>("ed_mask")->setText(mask);
  if (!folder.isNull()) Child<QLineEdit>("ed_directory")->setText(folder);
  if (searched.isEmpty() && !Main()->SearchTimer()->isActive()) Main()->Search();
  QTRY_VERIFY(!searched.isEmpty() && !Main()->SearchTimer()->isActive());
}

QStringList UndeleteTest::Column(int column) const {
  // An empty index is the model's root, so every top-level row is read.
  return guitest::RowTexts(Main()->Model(), {}, column);
}

// Any earlier selection is cleared. Each name must be listed; indexOf picks the first row with
// that name, and the whole row is selected.
void UndeleteTest::SelectRowsNamed(const QStringList& names) {
  QItemSelectionModel* selection = Main()->FileList()->selectionModel();
  selection->clearSelection();
  const QStringList rows = Column(DeletedFilesModel::colName);
  for (const QString& name : names) {
    const auto row = rows.indexOf(name);
    QVERIFY2(row >= 0, qPrintable(name));
    selection->select(Main()->Model()->index(static_cast<int>(row), 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

RETRIEVO_GUI_TEST_MAIN(UndeleteTest, "undelete")
#include "undelete_test.moc"
