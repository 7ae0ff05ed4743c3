// The "Recycle Bin" branch after a scan of images whose drive has a recycle bin, read through the
// scanned volume (the images are not mounted).
#include <QAbstractItemModelTester>

#include "gui_test_support.h"
#include "retrievo_program.h"

class RecycleBinTest : public QObject {
  Q_OBJECT

 private slots:
  void binBranchListsRecycledFiles_data();
  void binBranchListsRecycledFiles();
};

void RecycleBinTest::binBranchListsRecycledFiles_data() {
  QTest::addColumn<QString>("fixture");
  QTest::addColumn<QString>("recycledFolder");
  QTest::addColumn<QString>("fileInFolder");
  QTest::addColumn<QString>("screenshot");
  QTest::newRow("NTFS, $Recycle.Bin and RECYCLER") << "ntfs-recycle"
                                                   << "Projects"
                                                   << "plan.txt"
                                                   << "recycle-bin-ntfs";
  QTest::newRow("FAT32, RECYCLED") << "fat-recycle"
                                   << "TEMP"
                                   << "OLD.TXT"
                                   << "";
}

void RecycleBinTest::binBranchListsRecycledFiles() {
  QFETCH(QString, fixture);
  QFETCH(QString, recycledFolder);
  QFETCH(QString, fileInFolder);
  QFETCH(QString, screenshot);
  if (!RetrievoProgram::IsAdministrator()) QSKIP("the program refuses to start without root; run the tests as root");
  const QString image = guitest::RecycleFixture(fixture);
  QVERIFY2(!image.isEmpty(), qPrintable(fixture + " missing"));
  RetrievoProgram program(guitest::LibraryPath());
  const QString failure = guitest::StartAndScan(program, image);
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  TfmMain* main = program.MainWindow();
  QAbstractItemModelTester treeTester(main->TreeModel());
  QAbstractItemModelTester listTester(main->FileList()->Model());

  const QModelIndex bin = main->TreeModel()->TopLevelIndex(nt_bitbucket);
  QVERIFY(main->TreeModel()->hasChildren(bin));
  main->FolderTree()->setCurrentIndex(bin);
  const FileListModel* list = main->FileList()->Model();
  QVERIFY(list->ItemCount() > 0);
  QVERIFY2(!list->Grouped(), "recycle-bin files are listed without groups");
  for (int row = 0; row < list->ItemCount(); ++row) {
    PItemData item = list->Item(list->index(row, 0));
    QVERIFY(TRecylceEntry::FromItemData(item) != nullptr);
    QVERIFY(!item->bisDirectory);
    QCOMPARE(item->wQuality, 100);
  }
  QCOMPARE(
      main->StatusText(0),
      (list->ItemCount() == 1 ? QStringLiteral("%1 Object") : QStringLiteral("%1 Objects")).arg(list->ItemCount()));
  QCOMPARE(main->FileList()->Model()->SortColumn(), int(FileListModel::colModified));

  main->FolderTree()->expand(bin);
  const QStringList folders = guitest::RowTexts(main->TreeModel(), bin);
  const QModelIndex folder = guitest::FindRow(main->TreeModel(), bin, recycledFolder);
  QVERIFY2(folder.isValid(), qPrintable(folders.join(", ")));
  main->FolderTree()->setCurrentIndex(folder);
  QVERIFY2(guitest::RowTexts(list, {}).contains(fileInFolder), qPrintable(guitest::RowTexts(list, {}).join(", ")));
  if (!screenshot.isEmpty()) {
    main->FolderTree()->setCurrentIndex(bin);
    guitest::SaveScreenshot(main, screenshot);
  }
}

RETRIEVO_GUI_TEST_MAIN(RecycleBinTest, "recycle-bin")
#include "recycle_bin_test.moc"
