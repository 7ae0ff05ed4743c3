// Start-up and settings: the stored text forms, the language choice, a second start handing over its
// parameters, the refusal without root, what the main window keeps at exit.
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include "gui_test_support.h"
#include "language_flags.h"
#include "retrievo_program.h"
#include "support/test_images.h"

// Qt Test runs each private slot below as a test, in the order declared, and feeds a slot the rows
// of its _data partner; the helper functions under private: are not slots and are not run as
// tests.
class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void settingsTextForms_data();
  void settingsTextForms();
  void settingsWrittenAndReadBack();
  void mainWindowKeepsPreviewPane();
  void languageChoicePerProgram();
  void languagePictures_data();
  void languagePictures();
  void imageArguments();
  void secondInstanceHandsOverParameters();
  void nonRootStartRefused();
  void secondStartHandsTheImageOver();

 private:
  // Opens the native user-scope store under the organisation and application names the tests
  // expect TGlobalConfig to use; each call builds a new QSettings object, so Stored().clear() and
  // Stored().setValue() on separate temporaries reach the same store.
  static QSettings Stored() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Velinto", "Retrievo"); }
  const fse::FileSystemLibrary* Library();
};

// Loads the file-system library from guitest::LibraryPath(); on failure it logs the loader's error
// text and returns null, leaving the caller to fail the test with QVERIFY.
const fse::FileSystemLibrary* StartupTest::Library() {
  std::string error;
  const fse::FileSystemLibrary* library = fse::LoadFileSystemLibrary(error, guitest::LibraryPath().toStdString());
  if (library == nullptr) qWarning("%s", error.c_str());
  return library;
}

// Each row is one text stored under a property name and the value TGlobalConfig should read from
// it: booleans take "True", "TRUE" and "false" whatever their case, "no" leaves the default of
// true, and a width of "abc" reads as 0 rather than the default of 200.
void StartupTest::settingsTextForms_data() {
  QTest::addColumn<QString>("property");
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QVariant>("expected");
  QTest::newRow("True") << "LastPreviewVisible"
                        << "True" << QVariant(true);
  QTest::newRow("false in lower case") << "LastPreviewVisible"
                                       << "false" << QVariant(false);
  QTest::newRow("no keeps the default") << "LastPreviewVisible"
                                        << "no" << QVariant(true);
  QTest::newRow("decimal") << "LastPreviewWidth"
                           << "345" << QVariant(345);
  QTest::newRow("not a number reads 0") << "LastPreviewWidth"
                                        << "abc" << QVariant(0);
  QTest::newRow("string as it is") << "LastRecycleDir"
                                   << "/srv/rescue dir" << QVariant(QStringLiteral("/srv/rescue dir"));
  QTest::newRow("recover all") << "LastRecycleOption_ALL"
                               << "TRUE" << QVariant(true);
}

// The store is cleared first, so only this row's key is present and every other property loads its
// default.
void StartupTest::settingsTextForms() {
  QFETCH(QString, property);
  QFETCH(QString, stored);
  QFETCH(QVariant, expected);
  Stored().clear();
  Stored().setValue(property, stored);
  TGlobalConfig config;
  config.SetForceSave(false);
  config.LoadFromRegistry();
  // The value is read through QObject::property, so each row's name must be a property
  // TGlobalConfig declares; for a name it lacks, the result is an invalid QVariant and the compare
  // fails.
  QCOMPARE(config.property(property.toLatin1().constData()), expected);
}

// A cleared store loads the defaults. The inner block ends the first config's life, and afterwards
// the store holds text for all four keys, including the two never changed, so destruction writes
// every field in these text forms.
void StartupTest::settingsWrittenAndReadBack() {
  Stored().clear();
  {
    TGlobalConfig config;
    config.LoadFromRegistry();
    QCOMPARE(config.lastPreviewVisible, true);
    QCOMPARE(config.lastPreviewWidth, 200);
    QCOMPARE(config.lastRecycleOptionAll, false);
    QVERIFY(config.lastRecycleDir.isEmpty());
    config.lastPreviewWidth = 321;
    config.lastPreviewVisible = false;
  }
  QSettings settings = Stored();
  QCOMPARE(settings.value("LastPreviewWidth").toString(), QStringLiteral("321"));
  QCOMPARE(settings.value("LastPreviewVisible").toString(), QStringLiteral("False"));
  QCOMPARE(settings.value("LastRecycleOption_ALL").toString(), QStringLiteral("False"));
  QCOMPARE(settings.value("LastRecycleDir").toString(), QString());
  // A second config loads what the first one left, so the written texts must round-trip to 321 and
  // false.
  TGlobalConfig again;
  again.SetForceSave(false);
  again.LoadFromRegistry();
  QCOMPARE(again.lastPreviewWidth, 321);
  QCOMPARE(again.lastPreviewVisible, false);
}

// A stored width of "abc" loads as 0. The test still expects the shown pane to be 100 wide, and
// after the window is destroyed at the end of the inner block it expects the config to hold that
// width and the pane hidden by the toggled action.
void StartupTest::mainWindowKeepsPreviewPane() {
  const fse::FileSystemLibrary* library = Library();
  QVERIFY(library != nullptr);
  Stored().clear();
  Stored().setValue("LastPreviewWidth", "abc");
  TGlobalConfig config;
  config.SetForceSave(false);
  config.LoadFromRegistry();
  {
    // wizard is declared after main, so it is destroyed first at the block's end, while main still
    // exists.
    TfmMain main(library, &config, QStringLiteral("EN"));
    Tfmnewscan wizard(library, &main, QStringLiteral("EN"));
    main.SetWizard(&wizard);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(main.PreviewPane()->isVisible());
    // QTRY_COMPARE polls because the pane's width settles only after the window's layout events
    // have run.
    QTRY_COMPARE(main.PreviewPane()->width(), 100);
    main.findChild<QAction*>(QStringLiteral("act_vorschau"))->trigger();
    QVERIFY(!main.PreviewPane()->isVisible());
  }
  QCOMPARE(config.lastPreviewVisible, false);
  QCOMPARE(config.lastPreviewWidth, 100);
}

// The language is stored per program path: setting it for this test binary also changes what
// guitest::ProgramPath() reads, while an unrelated path keeps the default "EN". The test sets "EN"
// back at its end so later tests start in English.
void StartupTest::languageChoicePerProgram() {
  const QString self = QCoreApplication::applicationFilePath();
  QCOMPARE(LanguageCode(self), QStringLiteral("EN"));
  SetLanguageCode(self, QStringLiteral("DE"));
  QCOMPARE(LanguageCode(self), QStringLiteral("DE"));
  QCOMPARE(LanguageCode(guitest::ProgramPath()), QStringLiteral("DE"));
  QCOMPARE(LanguageCode(QStringLiteral("/elsewhere/retrievo")), QStringLiteral("EN"));
  SetLanguageCode(self, QStringLiteral("EN"));
  QCOMPARE(LanguageCode(guitest::ProgramPath()), QStringLiteral("EN"));
}

// German is chosen for "DE" in any mix of case; every other code, the empty one included, shows
// English.
void StartupTest::languagePictures_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<bool>("germanShown");
  QTest::newRow("DE") << "DE" << true;
  QTest::newRow("de") << "de" << true;
  QTest::newRow("dE") << "dE" << true;
  QTest::newRow("EN") << "EN" << false;
  QTest::newRow("none") << "" << false;
  QTest::newRow("other") << "FR" << false;
}

// Only one flag is visible at a time, and clicking it emits languageChosen once with the other
// language and swaps the flags. For "dE": German is shown, img_de is clicked, "EN" is emitted, and
// GermanShown() then reads false.
void StartupTest::languagePictures() {
  QFETCH(QString, code);
  QFETCH(bool, germanShown);
  LanguageFlagBar flags(code, nullptr);
  QCOMPARE(flags.GermanShown(), germanShown);
  QSignalSpy chosen(&flags, &LanguageFlagBar::languageChosen);
  auto* visible = flags.findChild<QLabel*>(germanShown ? QStringLiteral("img_de") : QStringLiteral("img_en"));
  QTest::mouseClick(visible, Qt::LeftButton);
  QCOMPARE(chosen.count(), 1);
  QCOMPARE(chosen.at(0).at(0).toString(), germanShown ? QStringLiteral("EN") : QStringLiteral("DE"));
  QCOMPARE(flags.GermanShown(), !germanShown);
}

// Only the values of --image are kept, in order: "a.img" from the separate form and "D=b.img" from
// the text after "--image=". "-x" and a final "--image" with nothing after it yield nothing.
void StartupTest::imageArguments() {
  QCOMPARE(RetrievoProgram::ImageArguments({"retrievo", "--image", "a.img", "-x", "--image=D=b.img", "--image"}),
           QStringList({"a.img", "D=b.img"}));
}

// This process listens on the "Retrievo" channel itself, in place of a running program. The second
// process must find it, hand over its arguments without the program name, and exit with code 0
// within 20 s.
void StartupTest::secondInstanceHandsOverParameters() {
  if (!RetrievoProgram::IsAdministrator()) QSKIP("the program refuses to start without root; run the tests as root");
  InstanceChannel running(QStringLiteral("Retrievo"), nullptr);
  QVERIFY(running.Listen());
  QSignalSpy received(&running, &InstanceChannel::parametersReceived);
  QProcess second;
  second.start(guitest::ProgramPath(), {"--image", "E=/nowhere/disk.img", "second line"});
  QVERIFY(second.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  QTRY_COMPARE(received.count(), 1);
  QCOMPARE(received.at(0).at(0).toStringList(), QStringList({"--image", "E=/nowhere/disk.img", "second line"}));
}

// setpriv starts the program as user and group 65534 with no supplementary groups; the child gets
// root's environment except for the two changes below.
void StartupTest::nonRootStartRefused() {
  if (!RetrievoProgram::IsAdministrator()) QSKIP("starting the program as another user needs root");
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("XDG_RUNTIME_DIR");
  environment.insert("TMPDIR", "/tmp");
  program.setProcessEnvironment(environment);
  program.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", guitest::ProgramPath()});
  QVERIFY(program.waitForStarted());
  const QString message = QStringLiteral("This application requires Administrator Privileges!");
  QByteArray errors;
  // Each poll appends what stderr has newly produced, so a message split across reads still
  // matches. The wait ends on the message or on the process ending, and the check after it tells
  // the two apart.
  QTRY_VERIFY_WITH_TIMEOUT(
      (errors += program.readAllStandardError()).contains(message.toUtf8()) || program.state() == QProcess::NotRunning,
      20000);
  QVERIFY2(errors.contains(message.toUtf8()), errors.constData());
  QCOMPARE(program.state(), QProcess::Running);  // the message box waits for the user
  program.kill();
  program.waitForFinished();
}

// A second "retrievo --image" while one runs: it says so and ends; the running program adds the image
// and offers it in the wizard, or says why it cannot.
void StartupTest::secondStartHandsTheImageOver() {
  if (!RetrievoProgram::IsAdministrator()) QSKIP("the program refuses to start without root; run the tests as root");
  const auto other = testsupport::FixtureImage("fat16-basic");
  QVERIFY(other.has_value());
  // The program runs inside this test process; StartAndScanFixture returns an empty text on
  // success and otherwise the reason, which QVERIFY2 prints.
  RetrievoProgram program(guitest::LibraryPath());
  const QString failure = guitest::StartAndScanFixture(program, "ntfs-basic");
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  Tfmnewscan* wizard = program.Wizard();
  QVERIFY(!wizard->isVisible());

  // Runs the program binary as a second process and waits up to 20 s. Only an exit with code 0
  // returns its stderr; any other outcome returns a marker text without "already running", which
  // QVERIFY2 then prints.
  const auto startSecond = [](const QStringList& arguments) {
    QProcess second;
    second.start(guitest::ProgramPath(), arguments);
    if (!second.waitForStarted() || !second.waitForFinished(20000)) return QByteArray("<did not end>");
    return second.exitCode() == 0 ? second.readAllStandardError() : QByteArray("<failed>");
  };
  // The path handed over must come back as the source path of the drive the wizard selects.
  const QByteArray said = startSecond({"--image", QString::fromStdString(other->string())});
  QVERIFY2(said.contains("already running"), said.constData());
  QTRY_VERIFY_WITH_TIMEOUT(wizard->isVisible(), 10000);
  const _DriveDescription* offered = wizard->DriveList()->SelectedDrive();
  QVERIFY(offered != nullptr);
  QCOMPARE(QString::fromStdU16String(DRIVE_DESCRIPTION_TEXT(*offered, sourcePath)),
           QString::fromStdString(other->string()));
  guitest::SaveScreenshot(wizard, QStringLiteral("second-start"));
  // Esc closes the wizard as its close button does; the scanned volume stays.
  QTest::keyClick(wizard, Qt::Key_Escape);
  QTRY_VERIFY(!wizard->isVisible());
  QVERIFY(program.MainWindow()->isVisible());

  // The warning runs its own loop: a timer answers it from there.
  QString warning;
  QTimer answer;
  connect(&answer, &QTimer::timeout, [&warning] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      warning = box->text();
      box->accept();
    }
  });
  // Polls every 50 ms. The warning box is modal in this process, so the timer's slot fires from
  // inside the box's loop, records its text and accepts it.
  answer.start(50);
  // The image path does not exist, so the running program is expected to warn with that path in
  // the text and leave the wizard closed.
  QVERIFY(startSecond({"--image", "/nowhere/disk.img"}).contains("already running"));
  QTRY_VERIFY_WITH_TIMEOUT(!warning.isEmpty(), 10000);
  QVERIFY2(warning.contains(QStringLiteral("/nowhere/disk.img")), qPrintable(warning));
  QVERIFY(!wizard->isVisible());
}

RETRIEVO_GUI_TEST_MAIN(StartupTest, "startup")
#include "startup_test.moc"
