// The program in German: every text of the wizard and of the main window after a scan is the German
// one of the translation table.
#include <QAbstractButton>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>

#include "gui_test_support.h"
#include "retrievo_program.h"
#include "support/test_images.h"

namespace {

// English → German, from the table the translations are made from.
QHash<QString, QString> GermanTable() {
  QHash<QString, QString> table;
  QFile file(QStringLiteral(RETRIEVO_SOURCE_DIR "/data/translations/german.tsv"));
  if (!file.open(QIODevice::ReadOnly)) return table;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> parts = line.split('\t');
    if (parts.size() == 2) table.insert(QString::fromUtf8(parts.at(0)), QString::fromUtf8(parts.at(1)));
  }
  return table;
}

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

class GermanTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void wizardSpeaksGerman();
  void mainWindowSpeaksGerman();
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
  SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("DE"));
  const auto image = testsupport::FixtureImage("ntfs-basic");
  QVERIFY(image.has_value());
  program_ = std::make_unique<RetrievoProgram>(guitest::LibraryPath());
  QCOMPARE(program_->Start({"retrievo", "--image", QString::fromStdString(image->string())}),
           RetrievoProgram::kRunEventLoop);
  QCOMPARE(program_->Language(), QStringLiteral("DE"));
}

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
  QTest::mouseClick(wizard->findChild<QAbstractButton*>(QStringLiteral("btn_start")), Qt::LeftButton);
  TfmMain* main = program_->MainWindow();
  QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 60000);
  QCOMPARE(guitest::RowTexts(main->TreeModel(), {}).first(), QStringLiteral("Alle gelöschten Dateien"));
  QCOMPARE(guitest::RowTexts(main->TreeModel(), {}).last(), QStringLiteral("Unbekannte Dateien und Ordner"));
  QCOMPARE(guitest::RowTexts(main->FileList()->Model(), {}), QStringList({QStringLiteral("Gelöscht")}));
  QVERIFY2(main->StatusText(0).contains(QStringLiteral(" gelöscht")), qPrintable(main->StatusText(0)));
  CheckTranslated(main);
  main->FolderTree()->expand(main->TreeModel()->TopLevelIndex(nt_regular));
  const QModelIndex docs = guitest::FindRow(main->TreeModel(), main->TreeModel()->TopLevelIndex(nt_regular), "docs");
  main->FolderTree()->setCurrentIndex(docs);
  QCOMPARE(guitest::RowTexts(main->FileList()->Model(), {}),
           QStringList({QStringLiteral("Gelöscht"), QStringLiteral("Nicht gelöscht")}));
  guitest::SaveScreenshot(main, QStringLiteral("main-window-de"));
}

void GermanTest::cleanupTestCase() {
  program_.reset();
  SetLanguageCode(QCoreApplication::applicationFilePath(), QStringLiteral("EN"));
}

RETRIEVO_GUI_TEST_MAIN(GermanTest, "german")
#include "german_test.moc"
