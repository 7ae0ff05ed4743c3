// The program in German: every text of the wizard and of the main window after a scan is the German
// one of the translation table.
#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>

#include "frmrecycleoptions.h"
#include "gui_test_support.h"
#include "help.h"
#include "retrievo_program.h"
#include "shell_info.h"
#include "size_text.h"
#include "support/test_images.h"

namespace {

// English → German, from the table the translations are made from.
QHash<QString, QString> GermanTable() {
  // Only lines with exactly two tab-separated parts become entries, so blank lines and the empty
  // piece after the last newline are skipped. A file that cannot be opened yields an empty table,
  // which initTestCase turns into a failure rather than a test that checks nothing.
  QHash<QString, QString> table;
  QFile file(QStringLiteral(RETRIEVO_SOURCE_DIR "/data/translations/german.tsv"));
  if (!file.open(QIODevice::ReadOnly)) return table;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> parts = line.split('\t');
    if (parts.size() == 2) table.insert(QString::fromUtf8(parts.at(0)), QString::fromUtf8(parts.at(1)));
  }
  return table;
}

// findChildren walks the whole subtree, so hidden widgets are checked as well as shown ones.
// Header texts come from each header view's model, and header views without a model are skipped.
QStringList VisibleTexts(QWidget* window) {
  QStringList texts;
  for (const QLabel* label : window->findChildren<QLabel*>()) texts.append(label->text());
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) texts.append(button->text());
  for (const QAction* action : window->findChildren<QAction*>()) texts.append(action->text());
  for (const QTabBar* bar : window->findChildren<QTabBar*>()) {
    for (int tab = 0; tab < bar->count(); ++tab) texts.append(bar->tabText(tab));
  }
  for (const QHeaderView* header : window->findChildren<QHeaderView*>()) {
    if (header->model() == nullptr) continue;
    for (int section = 0; section < header->count(); ++section) {
      texts.append(header->model()->headerData(section, header->orientation()).toString());
    }
  }
  texts.append(window->windowTitle());
  return texts;
}

}  // namespace

// QTest runs the private slots in declaration order, and they share one running program.
// mainWindowSpeaksGerman clicks the wizard that wizardSpeaksGerman checked, and germanThroughout
// uses the main window that this scan opened, so reordering the slots breaks the later ones.
class GermanTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void wizardSpeaksGerman();
  void mainWindowSpeaksGerman();
  void germanThroughout();
  void cleanupTestCase();

 private:
  void CheckTranslated(QWidget* window);

  QHash<QString, QString> german_;
  std::unique_ptr<RetrievoProgram> program_;
};

void GermanTest::initTestCase() {
  if (!RetrievoProgram::IsAdministrator()) QSKIP("the program refuses to start without root; run the tests as root");
  german_ = GermanTable();
  QVERIFY(!german_.isEmpty());
  // The language is set before the program is constructed, so the program comes up in German; the
  // Language() check below confirms that the setting took.
  SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("DE"));
  const auto image = testsupport::FixtureImage("ntfs-basic");
  QVERIFY(image.has_value());
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  QCOMPARE(program_->Start({"retrievo", "--image", QString::fromStdString(image->string())}),
           RetrievoProgram::kRunEventLoop);
  QCOMPARE(program_->Language(), QStringLiteral("DE"));
}

// A text fails only when it is a key of the table and its German differs from it. Texts absent
// from the table, such as file names, pass, and so do texts spelled alike in both languages. The
// first English text found ends the test and is named in the message.
void GermanTest::CheckTranslated(QWidget* window) {
  for (const QString& text : VisibleTexts(window)) {
    const auto german = german_.constFind(text);
    if (german != german_.constEnd() && *german != text) QFAIL(qPrintable(QStringLiteral("English text: ") + text));
  }
}

void GermanTest::wizardSpeaksGerman() {
  Tfmnewscan* wizard = program_->Wizard();
  QTRY_VERIFY(wizard->isVisible());
  QCOMPARE(wizard->windowTitle(), QStringLiteral("Neuer Scan"));
  QCOMPARE(wizard->findChild<QAbstractButton*>(QStringLiteral("btn_start"))->text(), QStringLiteral("Scan &starten"));
  QVERIFY(wizard->LanguageFlags()->GermanShown());
  CheckTranslated(wizard);
  guitest::SaveScreenshot(wizard, QStringLiteral("wizard-de"));
}

void GermanTest::mainWindowSpeaksGerman() {
  Tfmnewscan* wizard = program_->Wizard();
  // The wizard is still open from wizardSpeaksGerman. The scan of the image may take long, hence
  // the 60 second wait for the main window.
  QTest::mouseClick(wizard->findChild<QAbstractButton*>(QStringLiteral("btn_start")), Qt::LeftButton);
  TfmMain* main = program_->MainWindow();
  QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 60000);
  QCOMPARE(guitest::RowTexts(main->TreeModel(), {}).first(), QStringLiteral("Alle gelöschten Dateien"));
  QCOMPARE(guitest::RowTexts(main->TreeModel(), {}).last(), QStringLiteral("Unbekannte Dateien und Ordner"));
  QCOMPARE(guitest::RowTexts(main->FileList()->Model(), {}), QStringList({QStringLiteral("Gelöscht")}));
  QVERIFY2(main->StatusText(0).contains(QStringLiteral(" gelöscht")), qPrintable(main->StatusText(0)));
  CheckTranslated(main);
  // The regular node is expanded first so that its docs row can be found and selected.
  main->FolderTree()->expand(main->TreeModel()->TopLevelIndex(nt_regular));
  const QModelIndex docs = guitest::FindRow(main->TreeModel(), main->TreeModel()->TopLevelIndex(nt_regular), "docs");
  main->FolderTree()->setCurrentIndex(docs);
  QCOMPARE(guitest::RowTexts(main->FileList()->Model(), {}),
           QStringList({QStringLiteral("Gelöscht"), QStringLiteral("Nicht gelöscht")}));
  guitest::SaveScreenshot(main, QStringLiteral("main-window-de"));
}

// What Qt and the system supply follows the interface too: numbers, dates and the calendar, type names,
// Qt's own buttons; the paths of lost entries, the help's shortcuts and the recovery settings' title.
void GermanTest::germanThroughout() {
  TfmMain* main = program_->MainWindow();
  QVERIFY(main->isVisible());
  main->FolderTree()->setCurrentIndex(main->TreeModel()->TopLevelIndex(nt_unknownfolders));
  QVERIFY2(main->StatusText(1).contains(QStringLiteral("Unbekannte Dateien und Ordner")),
           qPrintable(main->StatusText(1)));
  QVERIFY2(!main->StatusText(1).contains(QStringLiteral("Unknown")), qPrintable(main->StatusText(1)));
  guitest::SaveScreenshot(main, QStringLiteral("main-de-status"));

  // 2918 / 1024 = 2.849…, rounded to two places and written with the German decimal comma, gives
  // "2,85 KB"; 71 stays in whole bytes.
  QCOMPARE(SizeText(2918), QStringLiteral("2,85 KB"));
  QCOMPARE(SizeText(71), QStringLiteral("71 Byte"));
  // This date edit is made here, outside the program, to show that the German locale reaches plain
  // Qt widgets: day first with dots, and German month and weekday names in the popup calendar.
  QDateEdit date(QDate(2026, 12, 14));
  date.setCalendarPopup(true);
  QVERIFY2(date.text().startsWith(QStringLiteral("14.12.")), qPrintable(date.text()));
  QCOMPARE(date.calendarWidget()->locale().monthName(12), QStringLiteral("Dezember"));
  QCOMPARE(date.calendarWidget()->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("Mo."));

  // The type name comes back in strTypeName as a wide string, which the caller releases with
  // FreeWideString after copying it.
  char16 name[] = u"brief.txt";
  _ItemData text{};
  text.strFileName = name;
  text.iIconIndex = -1;
  ShellInfo::Instance().Fetch(&text);
  const QString type = QString::fromUtf16(text.strTypeName);
  FreeWideString(text.strTypeName);
  QVERIFY2(!type.isEmpty() && type != QStringLiteral("plain text document"), qPrintable(type));

  // The standard buttons carry Qt's own texts, so these checks show that Qt's translations are
  // loaded as well as the program's table.
  QMessageBox question(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  QCOMPARE(question.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
  QCOMPARE(question.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
  QCOMPARE(question.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));

  // Ctrl+N starts a new scan, and the German help says so.
  QCOMPARE(main->findChild<QAction*>(QStringLiteral("btn_scan"))->shortcut(), QKeySequence(QKeySequence::New));
  QFile help(frame::HelpFileFor(QStringLiteral("DE")));
  QVERIFY(help.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(help.readAll());
  QVERIFY(page.contains(QStringLiteral("<kbd>Strg</kbd>+<kbd>N</kbd> – neuer Scan")));

  TformRecycleOptions options(main);
  options.show();
  const auto* title = options.Header()->findChild<QLabel*>(QStringLiteral("lbl_title"));
  QCOMPARE(title->text(), QStringLiteral("Wiederherstellungsoptionen"));
  // The title label must be at least as wide as its size hint, so that the long German word is not
  // cut off.
  QVERIFY2(title->width() >= title->sizeHint().width(), qPrintable(QString::number(title->width())));
  guitest::SaveScreenshot(&options, QStringLiteral("recovery-settings-de"));
}

void GermanTest::cleanupTestCase() {
  // The program is destroyed before the language code is set back to EN.
  program_.reset();
  SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("EN"));
}

RETRIEVO_GUI_TEST_MAIN(GermanTest, "german")
#include "german_test.moc"
