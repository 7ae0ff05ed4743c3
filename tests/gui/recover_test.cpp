// Recovery as a user does it: select files or a folder of a scanned fixture image, choose the target
// in the folder chooser, answer the windows that come up, and compare what was written with the
// fixture's manifest.
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimeZone>
#include <QTimer>

#include <functional>

#include "gui_test_support.h"
#include "retrievo_program.h"
#include "support/run_command.h"
#include "support/sha256.h"
#include "support/test_images.h"

namespace {

// Runs action once on the first shown window of type T, as soon as the event loop gets to it (also
// inside the modal loops of dialogs and message boxes).
template <class T>
void WhenShown(std::function<void(T*)> action) {
  // The timer has no parent and polls every 10 ms. A QTimer also fires inside the nested event
  // loops of modal dialogs and message boxes, so the handler is reached while the command that
  // opened the window is still running.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* found = qobject_cast<T*>(window);
      if (found == nullptr || !found->isVisible()) continue;
      // Stopping the timer and deferring its deletion before calling action keeps action to one
      // run, even when action opens another modal loop in which the timer could fire again.
      // deleteLater, rather than delete, keeps this lambda and its captures alive until control is
      // back in the event loop.
      timer->stop();
      timer->deleteLater();
      action(found);
      return;
    }
  });
  timer->start();
}

// Every test arms the chooser handler before the command that opens the folder chooser, so it is
// already polling when the chooser's modal loop starts.
void ChooseFolder(const QString& folder) {
  WhenShown<QFileDialog>([folder](QFileDialog* dialog) {
    dialog->setDirectory(folder);
    static_cast<QDialog*>(dialog)->accept();
  });
}

// What the completion message said; its button is clicked after the screenshot, if one is asked for.
struct Message {
  QString text;
  QString details;
  bool shown = false;
};
// The text and informative text are copied before the click, because the box closes with it.
// message is written from the timer, so the caller's Message must stay alive until QTRY_VERIFY has
// seen shown. The box must offer button, since button() has nothing to click otherwise.
void AnswerMessage(Message* message, QMessageBox::StandardButton button, const QString& screenshot = {}) {
  WhenShown<QMessageBox>([message, button, screenshot](QMessageBox* box) {
    message->text = box->text();
    message->details = box->informativeText();
    message->shown = true;
    // The screenshot is taken while the box is still visible, before the click closes it.
    if (!screenshot.isEmpty()) guitest::SaveScreenshot(box, screenshot);
    box->button(button)->click();
  });
}

// Gives a hash string that the tests compare with ManifestHash, or with Sha256Hex of known bytes.
QString Sha256Of(const QString& path) {
  return QString::fromStdString(testsupport::Sha256OfFile(path.toStdString()));
}

// Files below folder by name (relative paths), recursively.
QStringList FilesBelow(const QString& folder) {
  // QDir::Hidden lets dot files count too. Only files are listed, so folders that stay empty never
  // appear in the result.
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files.append(QDir(folder).relativeFilePath(it.next()));
  // Sorting lets tests compare with fixed lists. '(' sorts before '.', so "notes(1).txt" comes
  // before "notes.txt", as the recycle test expects.
  files.sort();
  return files;
}

QString FreshFolder(const QString& name) {
  // The scratch folder's name is "gui-recover-" plus name. For example, "files" gives
  // ScratchDir("gui-recover-files").
  return QString::fromStdString(testsupport::ScratchDir("gui-recover-" + name.toStdString()).string());
}

// A folder nobody can create files in, not even root (the immutable attribute); empty when the file
// system has no such attribute. The attribute goes again with the returned guard.
struct LockedFolderGuard {
  QString path;
  // Only a folder that chattr +i actually locked is unlocked. An empty path means the attribute
  // was never set, so nothing is run.
  ~LockedFolderGuard() {
    if (!path.isEmpty()) testsupport::RunCommand({"chattr", "-i", path.toStdString()});
  }
};
std::unique_ptr<LockedFolderGuard> LockedFolder(const QString& name) {
  auto locked = std::make_unique<LockedFolderGuard>();
  const QString folder = FreshFolder(name);
  // path stays empty unless chattr exists and exits with 0. Callers treat the empty path as the
  // reason to skip.
  if (testsupport::HaveTool("chattr") && testsupport::RunCommand({"chattr", "+i", folder.toStdString()}).exitCode == 0)
    locked->path = folder;
  return locked;
}

}  // namespace

class RecoverTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void selectionDrivesTheCommands();
  void selectedFilesAreWrittenWithUniqueNames();
  void liveFolderAsksForTheSettings_data();
  void liveFolderAsksForTheSettings();
  void deletedFolderNeedsNoSettings();
  void cancelDuringTheFirstOfThreeItems();
  void unwritableTargetIsReported();
  void targetOnTheScannedVolumeWarns();
  void recycleBinFilesOfAnUnmountedImage();
  void germanWindowsAndMessages();
  void lowerCaseNameAndModifiedTimeKept();
  void cancelledRecoveryOfLargeFiles_data();
  void cancelledRecoveryOfLargeFiles();
  void fullDestinationLeavesNoCutOffFile_data();
  void fullDestinationLeavesNoCutOffFile();

 private:
  // path is the chain of folder names from the root. An empty list selects the root itself, as
  // StartOnLargeFilesImage does.
  QModelIndex SelectFolder(const QStringList& path);
  // Selects the named files of lv_File (in either group, names compared without case), nothing else.
  void SelectFiles(const QStringList& names);
  // The program in the language given (EN, DE), scanned the large-files image, its root listed.
  void StartOnLargeFilesImage(const QString& language);
  // Looks up the manifest by exact, case-sensitive backslash path. It returns an empty string when
  // no row matches, so a mistyped path makes the comparison fail.
  QString ManifestHash(const QString& path) const;

  // Shared by the test slots, which run in declaration order. The tests up to
  // unwritableTargetIsReported use the ntfs-basic scan from initTestCase. From
  // targetOnTheScannedVolumeWarns on, each test destroys the current instance and starts its own.
  std::unique_ptr<RetrievoProgram> program_;
  // Loaded once, for ntfs-basic only, so ManifestHash is meaningful only for files of that image.
  std::vector<testsupport::ManifestRow> manifest_;
};

void RecoverTest::initTestCase() {
  // A skip in initTestCase skips every slot of this class.
  if (!RetrievoProgram::IsAdministrator()) QSKIP("the program refuses to start without root; run the tests as root");
  manifest_ = testsupport::LoadManifest("ntfs-basic");
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  // An empty string means the start and the scan succeeded; anything else is the failure text.
  const QString failure = guitest::StartAndScanFixture(*program_, "ntfs-basic");
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QModelIndex RecoverTest::SelectFolder(const QStringList& path) {
  return guitest::SelectFolder(program_->MainWindow(), path);
}

void RecoverTest::SelectFiles(const QStringList& names) {
  // A name that matches no row is ignored without notice. This is why several tests check
  // SelectedItems().size() afterwards.
  FileListView* list = program_->MainWindow()->FileList();
  QItemSelectionModel* selection = list->ReportView()->selectionModel();
  // The previous selection is cleared, so repeated calls never add up.
  selection->clearSelection();
  const FileListModel* model = list->Model();
  const auto selectNamed = [&](const QModelIndex& index) {
    if (names.contains(index.data().toString(), Qt::CaseInsensitive))
      selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  // The list has at most two levels: plain top rows and the children of group rows. Group rows
  // themselves are never selected.
  for (int top = 0; top < model->rowCount(); ++top) {
    const QModelIndex index = model->index(top, 0);
    if (!model->IsGroupRow(index)) {
      selectNamed(index);
      continue;
    }
    // Selecting with Rows marks whole rows, which is what SelectedItems counts.
    for (int row = 0; row < model->rowCount(index); ++row) selectNamed(model->index(row, 0, index));
  }
}

QString RecoverTest::ManifestHash(const QString& path) const {
  for (const auto& row : manifest_) {
    if (QString::fromStdString(row.path) == path) return QString::fromStdString(row.sha256);
  }
  return {};
}

void RecoverTest::selectionDrivesTheCommands() {
  TfmMain* main = program_->MainWindow();
  auto* recover = main->findChild<QAction*>(QStringLiteral("btn_recover"));
  auto* listRecover = main->findChild<QAction*>(QStringLiteral("mnu_recover"));
  SelectFolder({QStringLiteral("docs")});
  // A listed folder with no file selected leaves the command disabled.
  QVERIFY(!recover->isEnabled());
  SelectFiles({QStringLiteral("notes.txt")});
  QVERIFY(recover->isEnabled());
  QVERIFY(listRecover->isEnabled());
  // Turning the preview on and showing the details makes the main window load the selected entry.
  // Its name uses the image's backslash path.
  main->findChild<QAction*>(QStringLiteral("act_vorschau"))->setChecked(true);
  main->ShowFileDetails(true);
  QVERIFY2(main->PreviewFileName().endsWith(QStringLiteral("\\docs\\notes.txt")), qPrintable(main->PreviewFileName()));
  QVERIFY(main->PreviewDeleted());
  QVERIFY(main->PreviewStream() != nullptr);
  // The preview stream of notes.txt holds 300 bytes.
  QCOMPARE(main->PreviewStream()->size(), 300);
  QVERIFY2(!main->findChild<QAction*>(QStringLiteral("act_save"))->isEnabled(), "Save waits for the hex view");

  // Listing another folder drops the selection and with it the commands.
  SelectFolder({QStringLiteral("photos")});
  QVERIFY(!recover->isEnabled());
  QVERIFY(!listRecover->isEnabled());
  QVERIFY(main->PreviewStream() == nullptr);

  // The tree menu: "Recover..." for folders, not for the node of lost entries.
  QMenu* treeMenu = main->TreeMenu();
  auto* folderRecover = main->findChild<QAction*>(QStringLiteral("mnu_folderrecycle"));
  // Emitting aboutToShow runs the menu's update of its actions without opening the menu.
  emit treeMenu->aboutToShow();
  QVERIFY(folderRecover->isEnabled());
  // The top-level node of lost entries is chosen, for which "Recover..." must be disabled.
  main->FolderTree()->setCurrentIndex(main->TreeModel()->TopLevelIndex(nt_unknownfolders));
  emit treeMenu->aboutToShow();
  QVERIFY(!folderRecover->isEnabled());
}

void RecoverTest::selectedFilesAreWrittenWithUniqueNames() {
  TfmMain* main = program_->MainWindow();
  // A file named notes.txt is put in the target first, so the recovered notes.txt must take the
  // name notes(1).txt and leave this file as it was.
  const QString target = FreshFolder(QStringLiteral("files"));
  QFile clash(target + QStringLiteral("/notes.txt"));
  QVERIFY(clash.open(QIODevice::WriteOnly));
  clash.write("already here");
  clash.close();
  SelectFolder({QStringLiteral("docs")});
  SelectFiles({QStringLiteral("notes.txt"), QStringLiteral("letter.txt"), QStringLiteral("report.txt")});
  Message message;
  ChooseFolder(target);
  AnswerMessage(&message, QMessageBox::Ok);
  // The spy must exist before the trigger, or the emission would be missed. Exactly one emission
  // is expected.
  QSignalSpy finished(main, &TfmMain::recoveryFinished);
  main->findChild<QAction*>(QStringLiteral("btn_recover"))->trigger();
  // QTRY_VERIFY keeps the event loop running, by default for up to 5 seconds, so the chooser and
  // message handlers get their turn.
  QTRY_VERIFY(message.shown);
  QVERIFY2(message.text.startsWith(QStringLiteral("Selected files have been recovered.")), qPrintable(message.text));
  QCOMPARE(finished.count(), 1);
  QVERIFY(!main->RecoverStatus()->isVisible());
  QCOMPARE(program_->Config()->lastRecycleDir, target);

  QCOMPARE(Sha256Of(target + QStringLiteral("/notes(1).txt")), ManifestHash(QStringLiteral("\\docs\\notes.txt")));
  // The pre-existing file still hashes as the 12 bytes of "already here", so nothing overwrote it.
  QCOMPARE(Sha256Of(target + QStringLiteral("/notes.txt")),
           QString::fromStdString(
               testsupport::Sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>("already here"), 12))));
  QCOMPARE(Sha256Of(target + QStringLiteral("/letter.txt")), ManifestHash(QStringLiteral("\\docs\\letter.txt")));
  QCOMPARE(Sha256Of(target + QStringLiteral("/report.txt")), ManifestHash(QStringLiteral("\\docs\\report.txt")));
  QVERIFY2(message.text.contains(QStringLiteral("files written.")), qPrintable(message.text));
  // The entry's modified time (the fixture's), not the time of the recovery.
  QCOMPARE(QFileInfo(target + QStringLiteral("/notes(1).txt")).lastModified(),
           QDateTime(QDate(2023, 5, 1), QTime(13, 0), QTimeZone::utc()));
}

void RecoverTest::liveFolderAsksForTheSettings_data() {
  QTest::addColumn<bool>("all");
  QTest::addColumn<QStringList>("expected");
  // Expected lists are given in sorted order, to match FilesBelow. With all files, plan.txt under
  // q1 comes before draft.txt under q2.
  QTest::newRow("Recover all Files") << true
                                     << QStringList{QStringLiteral("2023/q1/plan.txt"),
                                                    QStringLiteral("2023/q2/draft.txt")};
  QTest::newRow("Recover deleted Files only") << false << QStringList{QStringLiteral("2023/q2/draft.txt")};
}

void RecoverTest::liveFolderAsksForTheSettings() {
  QFETCH(bool, all);
  QFETCH(QStringList, expected);
  TfmMain* main = program_->MainWindow();
  const QString target = FreshFolder(all ? QStringLiteral("all") : QStringLiteral("deleted"));
  SelectFolder({QStringLiteral("docs"), QStringLiteral("2023")});
  // The tree has the focus, not the file list, when the folder command runs.
  main->FolderTree()->setFocus();
  // Starting from the opposite of the stored setting makes the check of preselectedAll fail if the
  // settings window never shows.
  bool preselectedAll = !program_->Config()->lastRecycleOptionAll;
  QString path;
  ChooseFolder(target);
  WhenShown<TformRecycleOptions>([&](TformRecycleOptions* options) {
    preselectedAll = options->rb_all->isChecked();
    path = options->findChild<QLabel*>(QStringLiteral("lb_path"))->text();
    (all ? options->rb_all : options->rb_deleted)->setChecked(true);
    options->btn_ok->click();
  });
  Message message;
  AnswerMessage(&message, QMessageBox::Ok);
  // The stored option is read before the command, because choosing in the settings window changes
  // it, as the later check with all shows.
  const bool stored = program_->Config()->lastRecycleOptionAll;
  main->mnu_folderrecycleClick();
  QTRY_VERIFY(message.shown);
  QCOMPARE(preselectedAll, stored);
  // The path label is accepted with or without a trailing backslash.
  QVERIFY2(path.endsWith(QStringLiteral("\\docs\\2023\\")) || path.endsWith(QStringLiteral("\\docs\\2023")),
           qPrintable(path));
  QCOMPARE(program_->Config()->lastRecycleOptionAll, all);
  QCOMPARE(FilesBelow(target), expected);
  // A folder recovery has no overall bar, only the per-item progress.
  QVERIFY2(!main->RecoverStatus()->pg_total->isVisible(), "a folder recovery has no total bar");
  QCOMPARE(Sha256Of(target + QStringLiteral("/2023/q2/draft.txt")),
           ManifestHash(QStringLiteral("\\docs\\2023\\q2\\draft.txt")));
}

void RecoverTest::deletedFolderNeedsNoSettings() {
  TfmMain* main = program_->MainWindow();
  const QString target = FreshFolder(QStringLiteral("deleted-folder"));
  SelectFolder({QStringLiteral("photos")});
  main->FolderTree()->setFocus();
  bool optionsShown = false;
  ChooseFolder(target);
  Message message;
  AnswerMessage(&message, QMessageBox::Ok);
  QTimer watch;
  // The flag is kept true once set, so a single sighting of the settings window during the command
  // fails the test.
  connect(&watch, &QTimer::timeout, this, [&] { optionsShown = optionsShown || main->RecycleOptions()->isVisible(); });
  watch.start(5);
  main->mnu_folderrecycleClick();
  QTRY_VERIFY(message.shown);
  QVERIFY(!optionsShown);
  QVERIFY2(FilesBelow(target).contains(QStringLiteral("photos/img_0001.raw")),
           qPrintable(FilesBelow(target).join(',')));
  // The thumbs subfolder is also written, so the folder recovery goes into subfolders.
  QCOMPARE(Sha256Of(target + QStringLiteral("/photos/thumbs/img_0001.thm")),
           ManifestHash(QStringLiteral("\\photos\\thumbs\\img_0001.thm")));
}

void RecoverTest::cancelDuringTheFirstOfThreeItems() {
  TfmMain* main = program_->MainWindow();
  const QString target = FreshFolder(QStringLiteral("cancel"));
  SelectFolder({QStringLiteral("photos")});
  SelectFiles({QStringLiteral("img_0001.raw"), QStringLiteral("img_0002.raw")});
  // Listing frag drops the photos selection, so only the three frag files count, which the next
  // check confirms.
  SelectFolder({QStringLiteral("frag")});
  SelectFiles({QStringLiteral("video-b.mpg"), QStringLiteral("backup.zip"), QStringLiteral("part-1.dat")});
  QCOMPARE(main->FileList()->SelectedItems().size(), 3);
  ChooseFolder(target);
  // "Cancel" is pressed at the first chance the running recovery gives once the window shows a size:
  // inside the first progress report.
  TfrmRecoverStatus* status = main->RecoverStatus();
  // A zero interval fires on each pass of the event loop. The handler waits until the status
  // window is visible and lb_size has text, and only then takes the screenshot and cancels.
  QTimer press;
  connect(&press, &QTimer::timeout, this, [&] {
    const auto* size = status->findChild<QLabel*>(QStringLiteral("lb_size"));
    if (!status->isVisible() || size->text().isEmpty()) return;
    press.stop();
    guitest::SaveScreenshot(status, QStringLiteral("recover-progress"));
    status->btn_cancel->click();
  });
  // The timer runs inside the modal loop of the recovery and stops itself after the first press.
  press.start(0);
  Message message;
  AnswerMessage(&message, QMessageBox::Ok);
  main->btn_recoverClick();
  QTRY_VERIFY(message.shown);
  // At least the share of the items done, more when the first item was the larger part.
  QVERIFY(main->RecoverStatus()->pg_total->value() >= 33);
  QVERIFY2(message.text.startsWith(QStringLiteral("The recovery was stopped.")), qPrintable(message.text));
  // The recovery was cancelled during the first item, so at most that one item can have reached
  // the target.
  QVERIFY2(FilesBelow(target).size() <= 1, qPrintable(FilesBelow(target).join(',')));
}

void RecoverTest::unwritableTargetIsReported() {
  TfmMain* main = program_->MainWindow();
  SelectFolder({QStringLiteral("docs")});
  SelectFiles({QStringLiteral("notes.txt"), QStringLiteral("letter.txt")});
  // The folder is locked after the selection. The guard keeps it locked until the end of the test,
  // and a skip or failure still unlocks it.
  const auto locked = LockedFolder(QStringLiteral("locked"));
  if (locked->path.isEmpty()) QSKIP("no immutable folders on this file system (chattr +i)");
  ChooseFolder(locked->path);
  Message message;
  AnswerMessage(&message, QMessageBox::Ok, QStringLiteral("recover-done"));
  main->btn_recoverClick();
  QTRY_VERIFY(message.shown);
  // Nothing can be created in the immutable folder, so nothing is written.
  QVERIFY2(message.text.contains(QStringLiteral("0 files written.")), qPrintable(message.text));
  // Both files and the stream of the second one.
  QVERIFY2(message.text.contains(QStringLiteral("3 files could not be recovered:")), qPrintable(message.text));
  for (const QString& name : {QStringLiteral("\\docs\\notes.txt: "), QStringLiteral("\\docs\\letter.txt: ")})
    QVERIFY2(message.details.contains(name), qPrintable(message.details));
  // The program leaves the recycling state once the completion message is answered.
  QVERIFY(!main->IsRecycling());
}

// A copy of the image mounted read-write through a loop device: the target lies on the scanned volume.
void RecoverTest::targetOnTheScannedVolumeWarns() {
  if (!testsupport::HaveTool("losetup") || !testsupport::HaveTool("ntfs-3g")) QSKIP("needs losetup and ntfs-3g");
  // The shared instance scanned the fixture itself; it is destroyed before the copy is made and
  // mounted.
  program_.reset();
  const auto fixture = testsupport::FixtureImage("ntfs-basic");
  QVERIFY(fixture.has_value());
  const QString folder = FreshFolder(QStringLiteral("same-volume"));
  const QString image = folder + QStringLiteral("/copy.img");
  QVERIFY(QFile::copy(QString::fromStdString(fixture->string()), image));
  const auto loop = testsupport::RunCommand({"losetup", "--find", "--show", image.toStdString()});
  if (loop.exitCode != 0) QSKIP("no loop device could be set up");
  // losetup --show prints the device path on its first line; the text from the newline on is
  // dropped.
  const std::string device = loop.output.substr(0, loop.output.find('\n'));
  const QString mount = folder + QStringLiteral("/mnt");
  QDir().mkpath(mount);
  // The scope guard does not exist yet at this point, so the loop device is detached here before
  // skipping.
  if (testsupport::RunCommand({"ntfs-3g", device, mount.toStdString()}).exitCode != 0) {
    testsupport::RunCommand({"losetup", "-d", device});
    QSKIP("ntfs-3g could not mount the loop device");
  }
  // The program is destroyed before the unmount and the detach, so it is gone before its image's
  // volume goes away.
  const auto cleanup = qScopeGuard([&] {
    program_.reset();
    testsupport::RunCommand({"umount", mount.toStdString()});
    testsupport::RunCommand({"losetup", "-d", device});
  });
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  const QString failure = guitest::StartAndScan(*program_, image);
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  const QString inside = mount + QStringLiteral("/recovered");
  QDir().mkpath(inside);
  // With No, the recovery must write nothing. With Yes, it runs and reports completion. Each round
  // selects and arms its handlers anew.
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    SelectFolder({QStringLiteral("docs")});
    SelectFiles({QStringLiteral("notes.txt")});
    ChooseFolder(inside);
    Message warning;
    Message done;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      warning.text = box->text();
      warning.shown = true;
      // The completion handler is armed from inside the warning's handler, so it cannot pick up
      // the warning box itself. By its first tick, 10 ms later, the click has closed the warning.
      if (answer == QMessageBox::Yes) AnswerMessage(&done, QMessageBox::Ok);
      box->button(answer)->click();
    });
    program_->MainWindow()->btn_recoverClick();
    QTRY_VERIFY(warning.shown);
    QVERIFY2(warning.text.startsWith(QStringLiteral("The destination folder is located on the same drive")),
             qPrintable(warning.text));
    if (answer == QMessageBox::No) {
      QVERIFY(FilesBelow(inside).isEmpty());
    } else {
      QTRY_VERIFY(done.shown);
      // Only notes.txt is in the folder after Yes, so the No round wrote nothing there.
      QCOMPARE(FilesBelow(inside), QStringList{QStringLiteral("notes.txt")});
    }
  }
}

// The recycle bin of an image that is not mounted is read through the volume; a second copy of a file
// into the same folder gets "(1)" before its extension.
void RecoverTest::recycleBinFilesOfAnUnmountedImage() {
  // The previous instance is destroyed before the recycle-bin image is scanned by a new one.
  program_.reset();
  const QString image = guitest::RecycleFixture(QStringLiteral("ntfs-recycle"));
  QVERIFY2(!image.isEmpty(), "ntfs-recycle missing");
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  const QString failure = guitest::StartAndScan(*program_, image);
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  TfmMain* main = program_->MainWindow();
  // The top-level recycle-bin node is listed, so SelectFiles finds notes.txt among its entries.
  main->FolderTree()->setCurrentIndex(main->TreeModel()->TopLevelIndex(nt_bitbucket));
  const QString target = FreshFolder(QStringLiteral("recycle"));
  // The same file is recovered twice into one folder. The second round must produce notes(1).txt
  // instead of replacing the first copy.
  for (int round = 0; round < 2; ++round) {
    SelectFiles({QStringLiteral("notes.txt")});
    QCOMPARE(main->FileList()->SelectedItems().size(), 1);
    ChooseFolder(target);
    Message message;
    AnswerMessage(&message, QMessageBox::Ok);
    main->btn_recoverClick();
    QTRY_VERIFY(message.shown);
    QVERIFY2(message.text.startsWith(QStringLiteral("Selected files have been recovered.")), qPrintable(message.text));
  }
  QCOMPARE(FilesBelow(target), (QStringList{QStringLiteral("notes(1).txt"), QStringLiteral("notes.txt")}));
  // tar -O writes the archived file to standard output, and its bytes give the reference hash for
  // both recovered copies.
  const auto tree =
      testsupport::RunCommand({"tar", "-xzOf", RETRIEVO_SOURCE_DIR "/tests/fixtures/recycle/ntfs-recycle.tree.tar.gz",
                               "./$Recycle.Bin/S-1-5-21-1111111111-2222222222-3333333333-1001/$RAB12CD.txt"});
  QCOMPARE(tree.exitCode, 0);
  const QString original = QString::fromStdString(
      testsupport::Sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(tree.output.data()), tree.output.size())));
  QCOMPARE(Sha256Of(target + QStringLiteral("/notes.txt")), original);
  QCOMPARE(Sha256Of(target + QStringLiteral("/notes(1).txt")), original);
}

// The progress window, "Recovery Settings" and a completion message with a failure and its reasons, in
// German.
void RecoverTest::germanWindowsAndMessages() {
  program_.reset();
  // The language is set for the test program's path before the new instance is created. The guard
  // sets EN again on any exit, including the QSKIP below.
  SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("DE"));
  const auto restore =
      qScopeGuard([] { SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("EN")); });
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  const QString failure = guitest::StartAndScanFixture(*program_, "ntfs-basic");
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  TfmMain* main = program_->MainWindow();

  SelectFolder({QStringLiteral("docs")});
  main->FolderTree()->setFocus();
  ChooseFolder(FreshFolder(QStringLiteral("settings-de")));
  QString title;
  // Cancel is clicked in the settings window, so the folder recovery must not start.
  WhenShown<TformRecycleOptions>([&title](TformRecycleOptions* options) {
    title = options->windowTitle();
    guitest::SaveScreenshot(options, QStringLiteral("recover-settings-de"));
    options->btn_cancel->click();
  });
  main->mnu_folderrecycleClick();
  QCOMPARE(title, QStringLiteral("Wiederherstellungsoptionen"));
  // Cancel leaves the settings window hidden.
  QVERIFY(!main->RecycleOptions()->isVisible());

  SelectFiles({QStringLiteral("notes.txt"), QStringLiteral("letter.txt")});
  const auto locked = LockedFolder(QStringLiteral("locked-de"));
  // The locked folder is needed only for the second half. Without it, the title check above has
  // already run.
  if (locked->path.isEmpty()) QSKIP("no immutable folders on this file system (chattr +i)");
  ChooseFolder(locked->path);
  Message message;
  AnswerMessage(&message, QMessageBox::Ok, QStringLiteral("recover-done-de"));
  main->btn_recoverClick();
  QTRY_VERIFY(message.shown);
  QVERIFY2(message.text.contains(QStringLiteral("konnten nicht wiederhergestellt werden")), qPrintable(message.text));
  // The library's reason in German too: "<target> kann nicht angelegt werden: Vorgang nicht zulässig".
  QVERIFY2(!message.details.contains(QStringLiteral("cannot")), qPrintable(message.details));
  QVERIFY2(message.details.contains(QStringLiteral("/notes.txt kann nicht angelegt werden: ")),
           qPrintable(message.details));
}

// mtools writes "letter.txt" and "filler.bin" as short names with the lowercase flags: the list shows
// them in lower case (and "_IDEO1.MP4" in capitals). The recovered letter has the time it had.
void RecoverTest::lowerCaseNameAndModifiedTimeKept() {
  StartOnLargeFilesImage(QStringLiteral("EN"));
  TfmMain* main = program_->MainWindow();
  const FileListModel* model = main->FileList()->Model();
  QStringList names;
  // Names are gathered from both levels of the list, so grouped rows count too.
  for (int top = 0; top < model->rowCount(); ++top) {
    const QModelIndex index = model->index(top, 0);
    if (!model->IsGroupRow(index)) names.append(index.data().toString());
    // The IsGroupRow condition keeps this inner loop from running for plain rows.
    for (int row = 0; model->IsGroupRow(index) && row < model->rowCount(index); ++row)
      names.append(model->index(row, 0, index).data().toString());
  }
  for (const char* name : {"letter.txt", "filler.bin", "_IDEO1.MP4"})
    QVERIFY2(names.contains(QString::fromLatin1(name)), qPrintable(names.join(", ")));
  guitest::SaveScreenshot(main, QStringLiteral("main-lower-case-names"));

  SelectFiles({QStringLiteral("letter.txt")});
  const QString target = FreshFolder(QStringLiteral("times"));
  ChooseFolder(target);
  Message message;
  AnswerMessage(&message, QMessageBox::Ok);
  main->btn_recoverClick();
  // The larger image gets a 60-second timeout instead of the 5-second default.
  QTRY_VERIFY_WITH_TIMEOUT(message.shown, 60000);
  QFile letter(target + QStringLiteral("/letter.txt"));
  QVERIFY(letter.open(QIODevice::ReadOnly));
  QCOMPARE(letter.readAll(), QByteArray(guitest::kLetterText));
  // The time is compared in whole seconds since the epoch with the value the image was built with.
  QCOMPARE(QFileInfo(letter).lastModified().toSecsSinceEpoch(), guitest::kLetterModified);
}

void RecoverTest::StartOnLargeFilesImage(const QString& language) {
  // The old instance goes first. The language has to be set before the new instance starts.
  program_.reset();
  SetLanguageCode(QCoreApplication::applicationFilePath(), language);
  const QString image = guitest::LargeFilesImage();
  // A QSKIP or failure in this helper returns only from the helper. Its callers continue after it
  // returns.
  if (image.isEmpty()) QSKIP("needs mkfs.fat and mtools");
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  const QString failure = guitest::StartAndScan(*program_, image);
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  // An empty path selects the root, so the test starts with the root listed.
  QVERIFY(SelectFolder({}).isValid());
}

void RecoverTest::cancelledRecoveryOfLargeFiles_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<bool>("keep");
  QTest::addColumn<QString>("stopped");
  QTest::addColumn<QString>("left");
  QTest::addColumn<QString>("why");
  QTest::addColumn<QString>("screenshot");
  // The English row removes the cut-off file, and the message says so. The German row keeps it
  // with the .partial ending.
  QTest::newRow("removed") << "EN" << false << "The recovery was stopped.\n1 file had been recovered completely."
                           << "1 incomplete file was removed."
                           << "_IDEO2.MP4: the recovery was stopped;"
                           << "recover-cancelled";
  QTest::newRow("kept, German") << "DE" << true << "Die Wiederherstellung wurde abgebrochen."
                                << "1 unvollständige Datei wurde mit der Endung .partial behalten."
                                << "_IDEO2.MP4: die Wiederherstellung wurde abgebrochen;"
                                << "recover-cancelled-de";
}

// Two files of 64 MiB: the overall bar goes by bytes (half way through the first file is a quarter of
// the whole), and a recovery cancelled inside the second leaves no cut-off file under its own name.
void RecoverTest::cancelledRecoveryOfLargeFiles() {
  QFETCH(QString, language);
  QFETCH(bool, keep);
  QFETCH(QString, stopped);
  QFETCH(QString, left);
  QFETCH(QString, why);
  QFETCH(QString, screenshot);
  const auto english =
      qScopeGuard([] { SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("EN")); });
  StartOnLargeFilesImage(language);
  TfmMain* main = program_->MainWindow();
  // The toolbar action decides whether a cut-off file is removed or kept.
  // fullDestinationLeavesNoCutOffFile checks that it changes Config()->keepPartialFiles.
  main->findChild<QAction*>(QStringLiteral("tb_keeppartial"))->setChecked(keep);
  SelectFiles({QStringLiteral("_IDEO1.MP4"), QStringLiteral("_IDEO2.MP4")});
  QCOMPARE(main->FileList()->SelectedItems().size(), 2);
  const QString target = FreshFolder(QStringLiteral("large-") + language);
  ChooseFolder(target);
  TfrmRecoverStatus* status = main->RecoverStatus();
  const auto* file = status->findChild<QLabel*>(QStringLiteral("lb_file"));
  // -1 marks "not recorded yet". The overall value is taken once, at the first tick where the
  // first file is at 50% or more.
  int totalHalfWayThroughFirst = -1;
  QTimer press;
  connect(&press, &QTimer::timeout, this, [&] {
    if (!status->isVisible()) return;
    if (file->text() == QLatin1String("_IDEO1.MP4") && status->ProgressBar1->value() >= 50 &&
        totalHalfWayThroughFirst < 0) {
      totalHalfWayThroughFirst = status->pg_total->value();
    }
    // Cancel at 30% of the second file, so that file is cut off with data already written.
    if (file->text() == QLatin1String("_IDEO2.MP4") && status->ProgressBar1->value() >= 30) {
      press.stop();
      guitest::SaveScreenshot(status, QStringLiteral("recover-progress-total"));
      status->btn_cancel->click();
    }
  });
  press.start(0);
  Message message;
  AnswerMessage(&message, QMessageBox::Ok, screenshot);
  main->btn_recoverClick();
  QTRY_VERIFY_WITH_TIMEOUT(message.shown, 120000);
  // Half of the first of two 64 MiB files is 32 of 128 MiB, which is 25% overall. The range 20 to
  // 40 leaves room for when the tick comes.
  QVERIFY2(totalHalfWayThroughFirst >= 20 && totalHalfWayThroughFirst <= 40,
           qPrintable(QString::number(totalHalfWayThroughFirst)));
  QVERIFY2(message.text.startsWith(stopped), qPrintable(message.text));
  QVERIFY2(message.text.contains(left), qPrintable(message.text));
  // The cut-off file is listed once in the details, not once per failure.
  QCOMPARE(message.details.count(QStringLiteral("\\_IDEO2.MP4:")), 1);
  QVERIFY2(message.details.contains(why), qPrintable(message.details));
  // 64 << 20 is 67108864 bytes, so the first file was written in full.
  QCOMPARE(QFileInfo(target + QStringLiteral("/_IDEO1.MP4")).size(), qint64{64} << 20);
  const QString second = target + QStringLiteral("/_IDEO2.MP4");
  QVERIFY2(!QFileInfo::exists(second), "a cut-off file never keeps its own name");
  QCOMPARE(QFileInfo::exists(second + QStringLiteral(".partial")), keep);
  // A kept partial file holds the data written before the cancel, which is more than zero bytes.
  if (keep) QVERIFY(QFileInfo(second + QStringLiteral(".partial")).size() > 0);
}

void RecoverTest::fullDestinationLeavesNoCutOffFile_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<bool>("keep");
  QTest::addColumn<QString>("left");
  QTest::addColumn<QString>("why");
  QTest::addColumn<QString>("screenshot");
  QTest::newRow("removed") << "EN" << false << "1 incomplete file was removed."
                           << "filler.bin: No space left on device;"
                           << "recover-disk-full";
  QTest::newRow("kept, German") << "DE" << true << "1 unvollständige Datei wurde mit der Endung .partial behalten."
                                << "filler.bin: Kein freier Speicherplatz mehr auf dem Laufwerk;"
                                << "recover-disk-full-de";
}

// A destination of 2 MiB: the letter is written, the 13 MB filler is cut off and removed (or kept as
// filler.bin.partial when chosen), and the message counts it once and says what was left and why, in
// the language of the interface.
void RecoverTest::fullDestinationLeavesNoCutOffFile() {
  QFETCH(QString, language);
  QFETCH(bool, keep);
  QFETCH(QString, left);
  QFETCH(QString, why);
  QFETCH(QString, screenshot);
  const auto english =
      qScopeGuard([] { SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("EN")); });
  StartOnLargeFilesImage(language);
  TfmMain* main = program_->MainWindow();
  const QString target = FreshFolder(QStringLiteral("full-") + language);
  // A 2 MiB tmpfs is mounted over the scratch folder, so writing the filler runs out of space.
  if (testsupport::RunCommand({"mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", target.toStdString()}).exitCode != 0)
    QSKIP("a tmpfs cannot be mounted here");
  // The tmpfs is unmounted on any exit, including a failed check.
  const auto unmount = qScopeGuard([&] { testsupport::RunCommand({"umount", target.toStdString()}); });
  main->findChild<QAction*>(QStringLiteral("tb_keeppartial"))->setChecked(keep);
  // Toggling the action updates the setting at once.
  QCOMPARE(program_->Config()->keepPartialFiles, keep);
  SelectFiles({QStringLiteral("letter.txt"), QStringLiteral("filler.bin")});
  QCOMPARE(main->FileList()->SelectedItems().size(), 2);
  ChooseFolder(target);
  Message message;
  AnswerMessage(&message, QMessageBox::Ok, screenshot);
  main->btn_recoverClick();
  QTRY_VERIFY_WITH_TIMEOUT(message.shown, 60000);
  QVERIFY2(message.text.contains(left), qPrintable(message.text));
  QCOMPARE(message.details.count(QStringLiteral("filler.bin:"), Qt::CaseInsensitive), 1);
  QVERIFY2(message.details.contains(why, Qt::CaseInsensitive), qPrintable(message.details));
  QStringList written = FilesBelow(target);
  // Names are compared in lower case, so that any case used when writing does not change the
  // comparison.
  for (QString& name : written) name = name.toLower();
  // Both lists are in sorted order, as FilesBelow returns them: "filler.bin.partial" sorts before
  // "letter.txt".
  QCOMPARE(written, keep ? QStringList({QStringLiteral("filler.bin.partial"), QStringLiteral("letter.txt")})
                         : QStringList({QStringLiteral("letter.txt")}));
  // The counts are checked only for the English messages.
  if (language == QLatin1String("EN")) {
    QVERIFY2(message.text.contains(QStringLiteral("1 file written.")), qPrintable(message.text));
    QVERIFY2(message.text.contains(QStringLiteral("1 file could not be recovered:")), qPrintable(message.text));
  }
}

RETRIEVO_GUI_TEST_MAIN(RecoverTest, "recover")
#include "recover_test.moc"
