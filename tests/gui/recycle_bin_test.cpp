// The "Recycle Bin" branch after a scan of images whose drive has a recycle bin, read through the
// scanned volume (the images are not mounted).
#include <QAbstractItemModelTester>
#include <QTimeZone>

#include "file_time.h"
#include "gui_test_support.h"
#include "retrievo_program.h"

class RecycleBinTest : public QObject {
  Q_OBJECT

 private slots:
  void binBranchListsRecycledFiles_data();
  void binBranchListsRecycledFiles();
};

// Declares six columns that the test slot fetches by name with the same types. Adds two rows, one
// per fixture image: NTFS and FAT32. Each row names a folder inside the bin, a file in that
// folder, the file's expected size and deletion time, and a screenshot name.
void RecycleBinTest::binBranchListsRecycledFiles_data() {
  QTest::addColumn<QString>("fixture");
  QTest::addColumn<QString>("recycledFolder");
  QTest::addColumn<QString>("fileInFolder");
  QTest::addColumn<qint64>("fileSize");
  QTest::addColumn<QDateTime>("folderDeleted");
  QTest::addColumn<QString>("screenshot");
  // The tests run in UTC: the index files' deletion times are shown as they stand.
  QTest::newRow("NTFS, $Recycle.Bin and RECYCLER")
      << "ntfs-recycle"
      << "Projects"
      << "plan.txt" << qint64{140} << QDateTime(QDate(2024, 2, 1), QTime(12, 0), QTimeZone::utc())
      << "recycle-bin-ntfs";
  // mtools stores "old.txt" as a short name with the lowercase flags set, so it reads in lower case.
  QTest::newRow("FAT32, RECYCLED") << "fat-recycle"
                                   << "TEMP"
                                   << "old.txt" << qint64{26}
                                   << QDateTime(QDate(2001, 6, 2), QTime(12, 0), QTimeZone::utc()) << "recycle-folder";
}

void RecycleBinTest::binBranchListsRecycledFiles() {
  QFETCH(QString, fixture);
  QFETCH(QString, recycledFolder);
  QFETCH(QString, fileInFolder);
  QFETCH(qint64, fileSize);
  QFETCH(QDateTime, folderDeleted);
  QFETCH(QString, screenshot);
  // QSKIP ends the row as skipped, not failed, so a run without administrator rights reports no
  // false failures.
  if (!RetrievoProgram::IsAdministrator()) QSKIP("the program refuses to start without root; run the tests as root");
  const QString image = guitest::RecycleFixture(fixture);
  QVERIFY2(!image.isEmpty(), qPrintable(fixture + " missing"));
  RetrievoProgram program(guitest::LibraryPath());
  // StartAndScan gives an empty string on success and a failure text otherwise, and that text
  // becomes the failure message.
  const QString failure = guitest::StartAndScan(program, image);
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  TfmMain* main = program.MainWindow();
  // Both testers live until the function returns, so every model change caused by the clicks below
  // is checked against the item-model rules.
  QAbstractItemModelTester treeTester(main->TreeModel());
  QAbstractItemModelTester listTester(main->FileList()->Model());

  const QModelIndex bin = main->TreeModel()->TopLevelIndex(nt_bitbucket);
  QVERIFY(main->TreeModel()->hasChildren(bin));
  // Selecting the bin node refills the file list; the checks read it right away, without a wait.
  main->FolderTree()->setCurrentIndex(bin);
  const FileListModel* list = main->FileList()->Model();
  QVERIFY(list->ItemCount() > 0);
  QVERIFY2(!list->Grouped(), "recycle-bin files are listed without groups");
  // Every row must be a recycle entry, must not be a folder, and must carry a quality of 100.
  for (int row = 0; row < list->ItemCount(); ++row) {
    PItemData item = list->Item(list->index(row, 0));
    QVERIFY(TRecylceEntry::FromItemData(item) != nullptr);
    QVERIFY(!item->bisDirectory);
    QCOMPARE(item->wQuality, 100);
  }
  // The singular form is used only for exactly one item: 1 item gives "1 Object", 3 give "3
  // Objects".
  QCOMPARE(
      main->StatusText(0),
      (list->ItemCount() == 1 ? QStringLiteral("%1 Object") : QStringLiteral("%1 Objects")).arg(list->ItemCount()));
  // A bin listing starts sorted by the modified column, which holds the deletion time.
  QCOMPARE(main->FileList()->Model()->SortColumn(), int(FileListModel::colModified));

  // Expanding the bin makes its folders readable; their names become the failure message if the
  // recycled folder is not among them.
  main->FolderTree()->expand(bin);
  const QStringList folders = guitest::RowTexts(main->TreeModel(), bin);
  const QModelIndex folder = guitest::FindRow(main->TreeModel(), bin, recycledFolder);
  QVERIFY2(folder.isValid(), qPrintable(folders.join(", ")));
  main->FolderTree()->setCurrentIndex(folder);
  const QStringList names = guitest::RowTexts(list, {});
  QVERIFY2(names.contains(fileInFolder), qPrintable(names.join(", ")));
  // A file inside a recycled folder has its size in the bin and the folder's deletion time.
  const QModelIndex file = list->index(static_cast<int>(names.indexOf(fileInFolder)), 0);
  QCOMPARE(list->Item(file)->lStreamDataSize, fileSize);
  QCOMPARE(FileTimeToDateTime(list->Item(file)->lModifiedTime), folderDeleted);
  // The displayed modified text must match FileTimeText of the same stored time, so the column
  // shows exactly the stored value.
  QCOMPARE(list->index(file.row(), FileListModel::colModified).data().toString(),
           FileTimeText(list->Item(file)->lModifiedTime));
  // The FAT32 row captures the folder it just opened; the NTFS row reselects the bin first, so its
  // capture shows the bin listing.
  if (screenshot == QLatin1String("recycle-folder")) guitest::SaveScreenshot(main, screenshot);
  if (screenshot == QLatin1String("recycle-bin-ntfs")) {
    main->FolderTree()->setCurrentIndex(bin);
    guitest::SaveScreenshot(main, screenshot);
  }
}

RETRIEVO_GUI_TEST_MAIN(RecycleBinTest, "recycle-bin")
#include "recycle_bin_test.moc"
