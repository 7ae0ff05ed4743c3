// What a new user ran into in the main window and the wizard: a stopped deep scan, "Expand", where the
// wizard appears, German captions at the smallest window size, the language chosen system-wide.
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include "gui_test_support.h"
#include "retrievo_program.h"
#include "support/test_images.h"

class FirstUseTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void stoppedDeepScanLeavesTheWindowEmpty();
  void expandOpensEverySubfolder();
  void wizardAppearsOverTheMainWindow();
  void languageFromTheSystemSettings();
  void germanCaptionsAreReadableAtTheSmallestSize();
};

void FirstUseTest::initTestCase() {
  if (!RetrievoProgram::IsAdministrator()) QSKIP("the program refuses to start without root; run the tests as root");
}

// Selects a deep scan in the wizard, cancels it at its first progress report, and checks that
// nothing from the stopped scan reaches the main window.
void FirstUseTest::stoppedDeepScanLeavesTheWindowEmpty() {
  const auto image = testsupport::FixtureImage("fat32-basic");
  QVERIFY2(image.has_value(), "fixture image fat32-basic missing");
  RetrievoProgram program(guitest::LibraryPath());
  // The test goes on only when Start asks for the event loop; the wizard then shows up in that
  // loop.
  QCOMPARE(
      program.Start({QStringLiteral("retrievo"), QStringLiteral("--image"), QString::fromStdString(image->string())}),
      RetrievoProgram::kRunEventLoop);
  Tfmnewscan* wizard = program.Wizard();
  QTRY_VERIFY(wizard->isVisible());
  wizard->findChild<QCheckBox*>(QStringLiteral("chk_deepscan"))->setChecked(true);
  // The spy is set up before Start is clicked so it cannot miss the signal.
  QSignalSpy finished(program.MainWindow(), &TfmMain::scanFinished);
  // "Cancel" on the progress page at the first progress report of the deep scan.
  auto* cancel = wizard->findChild<QPushButton*>(QStringLiteral("btn_cancel2"));
  auto* progress = wizard->findChild<QLabel*>(QStringLiteral("lbl_scanprogress"));
  // The 0 ms timer fires on every pass of the event loop while the scan runs. It does nothing
  // until the Cancel button is visible and the progress label holds text. It stops itself before
  // clicking so Cancel is pressed once only.
  QTimer press;
  connect(&press, &QTimer::timeout, this, [&] {
    if (!cancel->isVisible() || progress->text().isEmpty()) return;
    press.stop();
    cancel->click();
  });
  // Started before the click on Start, so the polling already runs while the scan drives the event
  // loop.
  press.start(0);
  QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("btn_start")), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
  // The first signal argument is false for the cancelled scan.
  QCOMPARE(finished.at(0).at(0).toBool(), false);
  TfmMain* main = program.MainWindow();
  // The cancelled scan leaves no tree rows and no file list items, and the folder tree stays
  // disabled.
  QCOMPARE(main->TreeModel()->rowCount(), 0);
  QVERIFY(!main->FolderTree()->isEnabled());
  QCOMPARE(main->FileList()->Model()->ItemCount(), 0);
}

void FirstUseTest::expandOpensEverySubfolder() {
  RetrievoProgram program(guitest::LibraryPath());
  // StartAndScanFixture returns an empty string on success and a message otherwise.
  const QString failure = guitest::StartAndScanFixture(program, "ntfs-basic");
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  TfmMain* main = program.MainWindow();
  const QModelIndex root = main->TreeModel()->TopLevelIndex(nt_regular);
  main->FolderTree()->setCurrentIndex(root);
  // The action is looked up by its object name and acts on the current tree row, set to the root
  // just above.
  main->TreeMenu()->findChild<QAction*>(QStringLiteral("Ausklappen1"))->trigger();
  const QModelIndex docs = guitest::FindRow(main->TreeModel(), root, QStringLiteral("docs"));
  const QModelIndex year = guitest::FindRow(main->TreeModel(), docs, QStringLiteral("2023"));
  // A valid row three levels down shows that the children of every level were loaded.
  const QModelIndex quarter = guitest::FindRow(main->TreeModel(), year, QStringLiteral("q1"));
  QVERIFY(quarter.isValid());
  for (const QModelIndex& index : {root, docs, year}) QVERIFY(main->FolderTree()->isExpanded(index));
  // The matching collapse action must close each of the three levels again.
  main->TreeMenu()->findChild<QAction*>(QStringLiteral("Einklappen1"))->trigger();
  for (const QModelIndex& index : {root, docs, year}) QVERIFY(!main->FolderTree()->isExpanded(index));
}

void FirstUseTest::wizardAppearsOverTheMainWindow() {
  RetrievoProgram program(guitest::LibraryPath());
  const QString failure = guitest::StartAndScanFixture(program, "ntfs-basic");
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  TfmMain* main = program.MainWindow();
  // Moves the main window away from the screen's corner, so a wizard placed at a default position
  // would not share its centre.
  main->move(40, 30);
  main->findChild<QAction*>(QStringLiteral("btn_scan"))->trigger();
  Tfmnewscan* wizard = program.Wizard();
  QTRY_VERIFY(wizard->isVisible());
  const QPoint offset = wizard->frameGeometry().center() - main->frameGeometry().center();
  // A Manhattan distance of at most 2 allows for rounding: an offset of (1,1) passes, (2,1) fails.
  QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
  wizard->findChild<QPushButton*>(QStringLiteral("btn_cancel1"))->click();
  QTRY_VERIFY(!wizard->isVisible());
}

// A language chosen for every user (the system-wide settings) counts when the user chose none.
void FirstUseTest::languageFromTheSystemSettings() {
  const QString folder = QString::fromStdString(testsupport::ScratchDir("gui-first-use-system").string());
  // Redirects system-scope native settings to the scratch folder, so the test neither reads nor
  // writes the real system-wide settings.
  QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, folder);
  const QString program = QStringLiteral("/opt/velinto/retrievo");
  // With no setting in either scope the code falls back to EN.
  QCOMPARE(LanguageCode(program), QStringLiteral("EN"));
  {
    // Kept in its own block so the QSettings object is destroyed, and its value written out,
    // before LanguageCode reads it.
    QSettings system(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Velinto"),
                     QStringLiteral("Languages"));
    // The key is the percent-encoded program path, e.g. "/opt/velinto/retrievo" becomes
    // "%2Fopt%2Fvelinto%2Fretrievo", so the slashes do not create nested groups.
    system.setValue(QString::fromLatin1(QUrl::toPercentEncoding(program)), QStringLiteral("DE"));
  }
  QCOMPARE(LanguageCode(program), QStringLiteral("DE"));
}

void FirstUseTest::germanCaptionsAreReadableAtTheSmallestSize() {
  SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("DE"));
  // The guard puts EN back even when a failed check returns from the test early.
  const auto restore =
      qScopeGuard([] { SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("EN")); });
  RetrievoProgram program(guitest::LibraryPath());
  const QString failure = guitest::StartAndScanFixture(program, "ntfs-basic");
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  TfmMain* main = program.MainWindow();
  main->resize(TfmMain::kMinimumSize);
  // Waits until the window really has the minimum size before any widths are measured.
  QTRY_COMPARE(main->size(), TfmMain::kMinimumSize);
  QCoreApplication::processEvents();
  for (int page = 0; page < 2; ++page) {
    main->findChild<Ribbon*>()->SetCurrentPage(page);
    QCoreApplication::processEvents();
    for (QToolButton* button : main->findChild<Ribbon*>()->findChildren<QToolButton*>()) {
      // Hidden buttons take up no room and are skipped.
      if (!button->isVisible()) continue;
      // A button narrower than its size hint would cut off its caption; the caption is the failure
      // message.
      QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    }
  }
  QTreeView* tree = main->FolderTree();
  const QModelIndex all = main->TreeModel()->TopLevelIndex(nt_allfiles);
  // Needed width is the row's left edge, which includes indentation, plus the caption's advance: a
  // left edge of 20 and a text of 110 pixels need a column at least 130 wide.
  const int needed = tree->visualRect(all).left() + tree->fontMetrics().horizontalAdvance(all.data().toString());
  QVERIFY2(tree->columnWidth(0) >= needed, qPrintable(all.data().toString()));
  // Puts the window back on the first ribbon page with the all-files row selected before the
  // screenshot is saved.
  main->findChild<Ribbon*>()->SetCurrentPage(0);
  main->FolderTree()->setCurrentIndex(main->TreeModel()->TopLevelIndex(nt_allfiles));
  guitest::SaveScreenshot(main, QStringLiteral("main-window-small-de"));
}

RETRIEVO_GUI_TEST_MAIN(FirstUseTest, "first-use")
#include "first_use_test.moc"
