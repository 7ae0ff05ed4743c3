// "Open disk image…" in both programs' scan windows: the chooser offers the image kinds the library
// reads, and an EWF image chosen there becomes the selected drive and scans like any other.
#include <QFileDialog>
#include <QPushButton>
#include <QSignalSpy>

#include "fmscan.h"
#include "gui_test_support.h"
#include "new_scan.h"
#include "program_start.h"
#include "retrievo_program.h"
#include "support/run_command.h"
#include "support/test_images.h"
#include "undelete_program.h"

// The two test functions open the same EWF image, one through the recovery wizard and one through
// the undelete scan window. Both go through OpenThroughChooser.
class OpenImageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void recoveryWizardOpensAnEwfImage();
  void undeleteScanWindowOpensAnEwfImage();

 private:
  // Clicks the button, chooses the image in the chooser and checks that it became the selected drive.
  void OpenThroughChooser(ScanWizard* wizard, const QString& screenshot);

  // This holds the path of the .E01 file made once in initTestCase; both test functions open it.
  QString image_;
};

void OpenImageTest::initTestCase() {
  // Without root or ewfacquire, the whole class is skipped rather than failed.
  if (!program_start::IsAdministrator()) QSKIP("the programs refuse to start without root; run the tests as root");
  if (!testsupport::HaveTool("ewfacquire")) QSKIP("needs ewfacquire (ewf-tools) to make the EWF image");
  const auto raw = testsupport::FixtureImage("ntfs-basic");
  QVERIFY2(raw.has_value(), "fixture image ntfs-basic missing");
  const auto folder = testsupport::ScratchDir("gui-open-image");
  // ewfacquire runs unattended (-u) and quiet (-q), and converts the ntfs-basic raw image into an
  // EWF image. Its target base name is folder/case (-t), with 4 MiB segments (-S).
  const auto made = testsupport::RunCommand(
      {"ewfacquire", "-u", "-q", "-t", (folder / "case").string(), "-S", "4MiB", raw->string()});
  QCOMPARE(made.exitCode, 0);
  // ewfacquire appends .E01 to the target base name, so this is the first segment file.
  image_ = QString::fromStdString((folder / "case.E01").string());
}

void OpenImageTest::OpenThroughChooser(ScanWizard* wizard, const QString& screenshot) {
  QTRY_VERIFY(wizard->isVisible());
  auto* button = wizard->findChild<QPushButton*>(QStringLiteral("btn_openimage"));
  QVERIFY(button != nullptr && button->isVisible());
  QTest::mouseClick(button, Qt::LeftButton);
  QFileDialog* chooser = nullptr;
  // The chooser is looked up by object name among the wizard's children. QTRY keeps spinning the
  // event loop until the click has created it.
  QTRY_VERIFY((chooser = wizard->findChild<QFileDialog*>(QStringLiteral("dlg_openimage"))) != nullptr);
  // The filters are joined into one string, so a single contains() finds each pattern whichever
  // filter entry holds it.
  const QString kinds = chooser->nameFilters().join(QLatin1Char(' '));
  // Each image kind must appear. The failure message names the missing pattern.
  for (const char* kind : {"*.E01", "*.vhd", "*.vhdx", "*.vmdk", "*.qcow2", "*.001"})
    QVERIFY2(kinds.contains(QLatin1String(kind)), kind);
  guitest::SaveScreenshot(chooser, screenshot + QStringLiteral("-chooser"));
  // The file is chosen programmatically instead of by typing, and accept() follows on the next
  // line.
  chooser->selectFile(image_);
  static_cast<QDialog*>(chooser)->accept();  // QFileDialog makes its override protected
  const _DriveDescription* drive = nullptr;
  // The wait ends only when the selected drive's source path is the image. A drive that was
  // already selected before the chooser closed does not satisfy it.
  QTRY_VERIFY((drive = wizard->DriveList()->SelectedDrive()) != nullptr &&
              DRIVE_DESCRIPTION_TEXT(*drive, sourcePath) == image_.toStdU16String());
  // The EWF image wraps the ntfs-basic fixture, so the file system must come out as NTFS. isImage
  // marks that it came from a file.
  QCOMPARE(DriveFileSystemName(*drive), QStringLiteral("NTFS"));
  QVERIFY(drive->isImage);
  guitest::SaveScreenshot(wizard, screenshot);
}

void OpenImageTest::recoveryWizardOpensAnEwfImage() {
  RetrievoProgram program(guitest::LibraryPath());
  QCOMPARE(program.Start({QStringLiteral("retrievo")}), RetrievoProgram::kRunEventLoop);
  Tfmnewscan* wizard = program.Wizard();
  OpenThroughChooser(wizard, QStringLiteral("wizard-open-image"));
  // The spy is attached before the click, so a finished signal emitted during the scan is not
  // missed.
  QSignalSpy finished(wizard, &Tfmnewscan::finished);
  QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("btn_start")), Qt::LeftButton);
  // The scan is given up to 60 s; it must emit finished exactly once.
  QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 60000);
  // finished's first argument is the window's result, which must be mrOk.
  QCOMPARE(finished.at(0).at(0).toInt(), static_cast<int>(Tfmnewscan::mrOk));
}

void OpenImageTest::undeleteScanWindowOpensAnEwfImage() {
  UndeleteProgram program(guitest::LibraryPath());
  QCOMPARE(program.Start({QStringLiteral("undelete")}), UndeleteProgram::kRunEventLoop);
  TfmNewScan* scan = program.ScanWindow();
  OpenThroughChooser(scan, QStringLiteral("undelete-scan-open-image"));
  QSignalSpy finished(scan, &TfmNewScan::finished);
  // The undelete scan window starts its scan from btn_next, where the recovery wizard uses
  // btn_start.
  QTest::mouseClick(scan->findChild<QPushButton*>(QStringLiteral("btn_next")), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 60000);
  QCOMPARE(finished.at(0).at(0).toInt(), static_cast<int>(TfmNewScan::mrOk));
}

QTEST_MAIN(OpenImageTest)
#include "open_image_test.moc"
