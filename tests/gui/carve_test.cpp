// The search by content as a user runs it: a FAT32 image formatted again over its pictures, searched from
// the wizard to a recovered picture; a disk without a file system, stopped half way; the undelete
// program's deep scan; the tree in German.
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>

#include "deleted_files_model.h"
#include "fmUndelete.h"
#include "fmpreview.h"
#include "fmscan.h"
#include "gui_test_support.h"
#include "language_choice.h"
#include "new_scan.h"
#include "preview_picture.h"
#include "retrievo_program.h"
#include "support/run_command.h"
#include "support/test_images.h"
#include "undelete_program.h"

namespace {

// A picture with enough detail that its compressed bytes are not trivial; seed makes each one different.
QByteArray PictureBytes(const char* format, int seed) {
  // Each channel mixes x, y and seed, masked to 0..255, so pictures from different seeds differ
  // byte for byte.
  QImage image(160, 120, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, qRgb((x * seed) & 255, (y * 3 + seed) & 255, ((x ^ y) * 7 + seed) & 255));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Quality 90; the return value is not checked, so an unsupported format leaves bytes empty.
  image.save(&buffer, format, 90);
  return bytes;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // True only when the file opened and every byte was written.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // An unreadable file gives an empty array, which then fails any comparison with picture bytes.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clicks the button of the first message box that shows, as soon as it shows.
void AnswerNextMessage(QMessageBox::StandardButton button) {
  // Polls the top-level windows every 10 ms; the timer frees itself after the one click, and stops
  // first so it cannot fire again while the box is closing.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, button] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (box == nullptr || !box->isVisible()) continue;
      timer->stop();
      timer->deleteLater();
      box->button(button)->click();
      return;
    }
  });
  timer->start(10);
}

// Same polling as AnswerNextMessage, but for a file dialog: it points the dialog at folder and
// accepts it, as if the user had picked that folder.
void ChooseFolderWhenAsked(const QString& folder) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, folder] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(window);
      if (dialog == nullptr || !dialog->isVisible()) continue;
      timer->stop();
      timer->deleteLater();
      dialog->setDirectory(folder);
      static_cast<QDialog*>(dialog)->accept();
      return;
    }
  });
  timer->start(10);
}

}  // namespace

// QtTest runs the private slots in declaration order, so initTestCase builds the images all the
// tests share and cleanupTestCase removes them.
class CarveTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void wizardCarvesTheReformattedImageToARecoveredPicture();
  void carvedTreeInGerman();
  void stopKeepsWhatWasFoundOnADiskWithoutFileSystem();
  void undeleteDeepScanListsAndRestoresACarvedFile();
  void cleanupTestCase();

 private:
  // Starts the program on image and runs the wizard's scan with the search by content.
  void ScanWithCarving(const QString& image, bool screenshot);
  // The "Carved Files" node's child named category, expanded and selected (invalid when missing).
  QModelIndex SelectCategory(const QString& top, const QString& category);
  // The file of the shown list whose name ends with suffix.
  QModelIndex ListedFile(const QString& suffix) const;

  // Scratch folder holding the pictures and both images.
  QString work_;
  // FAT32 image formatted a second time over the two pictures.
  QString reformatted_;
  // Sparse 8 GiB image with no file system.
  QString bare_;
  // Bytes written to holiday.png and, on the bare disk, at 1 MiB.
  QByteArray png_;
  QByteArray jpeg_;
  // Written only near the end of the bare disk, a picture the stopped search must not reach.
  QByteArray lastPng_;
  // The running program; reset before each test starts a new one.
  std::unique_ptr<RetrievoProgram> program_;
};

void CarveTest::initTestCase() {
  if (!RetrievoProgram::IsAdministrator()) QSKIP("the program refuses to start without root; run the tests as root");
  if (!testsupport::HaveTool("mkfs.fat") || !testsupport::HaveTool("mcopy")) QSKIP("needs mkfs.fat and mtools");
  work_ = QString::fromStdString(testsupport::ScratchDir("gui-carve").string());
  // Seeds 3, 5 and 11 give three different pictures, so a recovered file can only match one of
  // them.
  png_ = PictureBytes("PNG", 3);
  jpeg_ = PictureBytes("JPG", 5);
  lastPng_ = PictureBytes("PNG", 11);
  QVERIFY(WriteFile(work_ + QStringLiteral("/holiday.png"), png_));
  QVERIFY(WriteFile(work_ + QStringLiteral("/beach.jpg"), jpeg_));

  // The pictures are written, then the volume is formatted again: only their content is left.
  reformatted_ = work_ + QStringLiteral("/reformatted.img");
  const std::string image = reformatted_.toStdString();
  // FAT32 with 512-byte sectors, one sector per cluster, label NEWVOL.
  const std::vector<std::string> format{"mkfs.fat", "-F", "32", "-S", "512", "-s", "1", "-n", "NEWVOL"};
  auto first = format;
  // -C creates the image file; mkfs.fat counts 40960 blocks of 1 KiB, a 40 MiB volume.
  first.insert(first.end(), {"-C", image, "40960"});
  QCOMPARE(testsupport::RunCommand(first).exitCode, 0);
  // Turns off mtools' geometry checks so mcopy accepts the image as it is.
  qputenv("MTOOLS_SKIP_CHECK", "1");
  // Copies both pictures into the volume's root directory.
  QCOMPARE(testsupport::RunCommand({"mcopy", "-i", image, (work_ + QStringLiteral("/holiday.png")).toStdString(),
                                    (work_ + QStringLiteral("/beach.jpg")).toStdString(), "::/"})
               .exitCode,
           0);
  auto again = format;
  // Without -C the existing image is formatted again, with the pictures' bytes left in clusters no
  // entry refers to any more.
  again.push_back(image);
  QCOMPARE(testsupport::RunCommand(again).exitCode, 0);

  // A disk of 8 GiB without a file system (sparse): one picture near its start, one at its end, far
  // enough that a quick machine cannot reach it between the first find and the stop.
  bare_ = work_ + QStringLiteral("/bare.img");
  QFile bare(bare_);
  QVERIFY(bare.open(QIODevice::WriteOnly));
  // 8 << 30 bytes is 8 GiB; resize only extends the file, so unwritten ranges stay holes where the
  // file system supports them.
  const qint64 size = qint64{8} << 30;
  QVERIFY(bare.resize(size));
  // One picture 1 MiB from the start, the other 1 MiB before the end.
  QVERIFY(bare.seek(1 << 20) && bare.write(png_) == png_.size());
  QVERIFY(bare.seek(size - (1 << 20)) && bare.write(lastPng_) == lastPng_.size());
}

void CarveTest::ScanWithCarving(const QString& image, bool screenshot) {
  // The previous program is destroyed before the next is made, so two never run at once.
  program_.reset();
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  QCOMPARE(program_->Start({QStringLiteral("retrievo"), QStringLiteral("--image"), image}),
           RetrievoProgram::kRunEventLoop);
  Tfmnewscan* wizard = program_->Wizard();
  QTRY_VERIFY(wizard->isVisible());
  auto* carve = wizard->findChild<QCheckBox*>(QStringLiteral("chk_carve"));
  QVERIFY(carve->isVisible() && carve->isEnabled());
  // The search by content must start unchecked and be turned on by the test.
  QVERIFY2(!carve->isChecked(), "the search by content is a choice");
  carve->setChecked(true);
  if (screenshot) guitest::SaveScreenshot(wizard, QStringLiteral("carve-wizard"));
  // The spy exists before the click so a quick finish is not missed.
  QSignalSpy finished(wizard, &Tfmnewscan::finished);
  QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("btn_start")), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
  // The signal's first argument is the wizard's result, which must be mrOk.
  QCOMPARE(finished.at(0).at(0).toInt(), static_cast<int>(Tfmnewscan::mrOk));
  QTRY_VERIFY(program_->MainWindow()->isVisible());
  // Both a file system volume and a carving volume exist for the reformatted image; compare the
  // bare disk, where FVolume stays 0.
  QVERIFY(wizard->FVolume != 0);
  QVERIFY(wizard->FCarveVolume != 0);
}

QModelIndex CarveTest::SelectCategory(const QString& top, const QString& category) {
  TfmMain* main = program_->MainWindow();
  const QModelIndex carved = guitest::FindRow(main->TreeModel(), {}, top);
  if (!carved.isValid()) return {};
  // The top node is expanded, then its child is looked up and made current only when found.
  main->FolderTree()->expand(carved);
  const QModelIndex index = guitest::FindRow(main->TreeModel(), carved, category);
  if (index.isValid()) main->FolderTree()->setCurrentIndex(index);
  return index;
}

QModelIndex CarveTest::ListedFile(const QString& suffix) const {
  const FileListModel* model = program_->MainWindow()->FileList()->Model();
  // Looks at the children of each top row before the row itself and returns the first row whose
  // text ends with suffix.
  for (int top = 0; top < model->rowCount(); ++top) {
    const QModelIndex group = model->index(top, 0);
    for (int row = 0; row < model->rowCount(group); ++row) {
      const QModelIndex index = model->index(row, 0, group);
      if (index.data().toString().endsWith(suffix)) return index;
    }
    if (group.data().toString().endsWith(suffix)) return group;
  }
  return {};
}

void CarveTest::wizardCarvesTheReformattedImageToARecoveredPicture() {
  ScanWithCarving(reformatted_, true);
  TfmMain* main = program_->MainWindow();
  QVERIFY2(guitest::RowTexts(main->TreeModel(), {}).contains(QStringLiteral("Carved Files")),
           qPrintable(guitest::RowTexts(main->TreeModel(), {}).join(", ")));
  QVERIFY(SelectCategory(QStringLiteral("Carved Files"), QStringLiteral("Pictures")).isValid());
  const QModelIndex png = ListedFile(QStringLiteral(".png"));
  const QModelIndex jpeg = ListedFile(QStringLiteral(".jpg"));
  QVERIFY(png.isValid() && jpeg.isValid());
  const FileListModel* model = main->FileList()->Model();
  // The carved size must equal the picture's exact size, so the carver found where the file ends.
  QCOMPARE(+model->Item(png)->lStreamDataSize, png_.size());
  QVERIFY2(FileListModel::StarCount(model->Item(png)) > 0, "a validated picture is rated");

  // The preview reads the carved bytes like any entry's.
  main->findChild<QAction*>(QStringLiteral("act_vorschau"))->setChecked(true);
  QItemSelectionModel* selection = main->FileList()->ReportView()->selectionModel();
  selection->select(png, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  main->ShowFileDetails(true);
  QVERIFY(main->PreviewStream() != nullptr);
  QCOMPARE(main->PreviewStream()->size(), qint64{png_.size()});
  // The preview decodes in the background; after at most 15 s it must hold the 160 by 120 picture
  // drawn by PictureBytes.
  QVERIFY(QTest::qWaitFor([main] { return !main->Preview()->Busy(); }, 15000));
  QCOMPARE(main->Preview()->PictureView()->Picture().size(), QSize(160, 120));
  guitest::SaveScreenshot(main, QStringLiteral("carved-tree"));

  const QString target = QString::fromStdString(testsupport::ScratchDir("gui-carve-recovered").string());
  QSignalSpy recovered(main, &TfmMain::recoveryFinished);
  // Both helpers are armed before the trigger because the folder dialog and the message box are
  // modal; their timers fire inside the nested event loops.
  ChooseFolderWhenAsked(target);
  AnswerNextMessage(QMessageBox::Ok);
  main->findChild<QAction*>(QStringLiteral("btn_recover"))->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(recovered.count(), 1, 30000);
  // Exactly one file is written, with the original picture's bytes.
  const QStringList written = QDir(target).entryList(QDir::Files);
  QCOMPARE(written.size(), 1);
  QCOMPARE(ReadFile(target + '/' + written.first()), png_);
}

void CarveTest::carvedTreeInGerman() {
  // The guard puts English back even when a QVERIFY below returns early.
  SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("DE"));
  const auto english =
      qScopeGuard([] { SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("EN")); });
  ScanWithCarving(reformatted_, false);
  // The same tree under its German names.
  const QModelIndex pictures = SelectCategory(QStringLiteral("Nach Inhalt gefunden"), QStringLiteral("Bilder"));
  QVERIFY2(pictures.isValid(), qPrintable(guitest::RowTexts(program_->MainWindow()->TreeModel(), {}).join(", ")));
  QVERIFY(ListedFile(QStringLiteral(".png")).isValid());
  guitest::SaveScreenshot(program_->MainWindow(), QStringLiteral("carved-tree-de"));
}

// A drive without a file system is searched by content instead of being refused; a stop keeps the
// files found before it.
void CarveTest::stopKeepsWhatWasFoundOnADiskWithoutFileSystem() {
  program_.reset();
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  QCOMPARE(program_->Start({QStringLiteral("retrievo"), QStringLiteral("--image"), bare_}),
           RetrievoProgram::kRunEventLoop);
  Tfmnewscan* wizard = program_->Wizard();
  QTRY_VERIFY(wizard->isVisible());
  auto* carve = wizard->findChild<QCheckBox*>(QStringLiteral("chk_carve"));
  QVERIFY(carve->isVisible());
  // On a disk with no file system the search by content is checked and cannot be unchecked.
  QVERIFY2(carve->isChecked() && !carve->isEnabled(), "the only search there is");
  bool refused = false;
  // Sets refused when the "msg_unsupported" window shows at any point of the scan.
  auto* watch = new QTimer(wizard);
  connect(watch, &QTimer::timeout, [&refused] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == QStringLiteral("msg_unsupported") && window->isVisible()) refused = true;
    }
  });
  watch->start(10);

  // Stopped as soon as the first picture is found: the one at the disk's end is never reached.
  auto* label = wizard->findChild<QLabel*>(QStringLiteral("lbl_scanprogress"));
  bool stopped = false;
  auto* stopper = new QTimer(wizard);
  connect(stopper, &QTimer::timeout, [&] {
    // Clicks cancel once, as soon as the progress label reports one found file.
    if (stopped || !label->text().contains(QStringLiteral("Files found: 1"))) return;
    stopped = true;
    guitest::SaveScreenshot(wizard, QStringLiteral("carve-progress"));
    QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("btn_cancel2")), Qt::LeftButton);
  });
  stopper->start(5);
  QSignalSpy finished(wizard, &Tfmnewscan::finished);
  QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("btn_start")), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
  // Both timers capture locals by reference, so they are stopped before those locals go away.
  stopper->stop();
  watch->stop();
  QVERIFY(!refused);
  QVERIFY2(stopped, "the search ended before the test could stop it");
  QCOMPARE(finished.at(0).at(0).toInt(), static_cast<int>(Tfmnewscan::mrOk));
  // No file system volume was opened, only the carving one.
  QVERIFY(wizard->FVolume == 0);
  QVERIFY(wizard->FCarveVolume != 0);

  TfmMain* main = program_->MainWindow();
  QTRY_VERIFY(main->isVisible());
  // The tree holds exactly these two top rows.
  QCOMPARE(guitest::RowTexts(main->TreeModel(), {}),
           QStringList({QStringLiteral("All deleted Files"), QStringLiteral("Carved Files")}));
  QVERIFY(SelectCategory(QStringLiteral("Carved Files"), QStringLiteral("Pictures")).isValid());
  // Only the picture near the start was found before the stop.
  QCOMPARE(main->FileList()->Model()->ItemCount(), 1);
  const QModelIndex png = ListedFile(QStringLiteral(".png"));
  QVERIFY(png.isValid());
  QCOMPARE(+main->FileList()->Model()->Item(png)->lStreamDataSize, png_.size());
}

void CarveTest::undeleteDeepScanListsAndRestoresACarvedFile() {
  // The RetrievoProgram of the earlier test is closed before the undelete program starts.
  program_.reset();
  UndeleteProgram program(guitest::LibraryPath());
  QCOMPARE(program.Start({QStringLiteral("undelete"), QStringLiteral("--image"), reformatted_}),
           UndeleteProgram::kRunEventLoop);
  TfmNewScan* scan = program.ScanWindow();
  QTRY_VERIFY(scan->isVisible());
  // The deep scan is what adds carved files in the undelete program.
  scan->findChild<QCheckBox*>(QStringLiteral("chk_deepscan"))->setChecked(true);
  TfmUndeleteMain* main = program.MainWindow();
  QSignalSpy searched(main, &TfmUndeleteMain::searched);
  QTest::mouseClick(scan->findChild<QPushButton*>(QStringLiteral("btn_next")), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(searched.count(), 1, 120000);
  QVERIFY(scan->FCarveVolume != 0);

  const DeletedFilesModel* model = main->Model();
  const QStringList names = guitest::RowTexts(model, {}, DeletedFilesModel::colName);
  // The last row whose name ends in ".png" is kept.
  int row = -1;
  for (int i = 0; i < names.size(); ++i) {
    if (names[i].endsWith(QStringLiteral(".png"))) row = i;
  }
  QVERIFY2(row >= 0, qPrintable(names.join(", ")));
  // Carved files are listed under the scanned drive's letter, in "X:\Carved Files\Pictures".
  QCOMPARE(model->index(row, DeletedFilesModel::colFolder).data().toString(),
           QStringLiteral("%1:\\Carved Files\\Pictures").arg(scan->FCurrentDrive));
  main->FileList()->selectionModel()->select(model->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  guitest::SaveScreenshot(main, QStringLiteral("undelete-carved"));

  const QString destination = QString::fromStdString(testsupport::ScratchDir("gui-carve-undelete").string());
  // The folder chooser returns destination without a dialog, and the opener does nothing, so no
  // folder window opens after the restore.
  main->SetFolderChooser([&](QWidget*, const QString&) { return destination; });
  main->SetFolderOpener([](const QString&) {});
  QSignalSpy restored(main, &TfmUndeleteMain::restored);
  AnswerNextMessage(QMessageBox::Ok);
  QTest::mouseClick(main->findChild<QPushButton*>(QStringLiteral("btn_recover")), Qt::LeftButton);
  QTRY_COMPARE(restored.count(), 1);
  // The restored signal's first argument must be 1, for the single selected row.
  QCOMPARE(restored.at(0).at(0).toInt(), 1);
  // The restored file keeps its listed name and holds the original picture's bytes.
  QCOMPARE(ReadFile(destination + '/' + names[row]), png_);
}

void CarveTest::cleanupTestCase() {
  // The program is closed before the scratch folder, with its images, is removed.
  program_.reset();
  if (!work_.isEmpty()) QDir(work_).removeRecursively();
}

RETRIEVO_GUI_TEST_MAIN(CarveTest, "carve")

#include "carve_test.moc"
