#include "retrievo_program.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QRegularExpression>

#include <unistd.h>

#include <cstdio>

#include "help.h"
#include "vl_splash.h"

namespace {

constexpr int kTextCapacity = 512;

}  // namespace

TRetrievoProgram::TRetrievoProgram(QString libraryPath) : FLibraryPath(std::move(libraryPath)) {}

TRetrievoProgram::~TRetrievoProgram() = default;

int TRetrievoProgram::Start(const QStringList& arguments) {
  // File-type icons come from the icon theme; a session without one (root, a bare X server) gets Adwaita.
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
    QIcon::setThemeName(QStringLiteral("Adwaita"));
  }
  if (!LoadLibrary()) return 1;
  FConfig.LoadFromRegistry();
  LoadLanguage();
  FMutex = std::make_unique<TWelcomeMutex>();
  if (!IsAdministrator()) {
    ShowError(tr("This application requires Administrator Privileges!"));
    return 1;
  }
  if (TInstanceChannel::SendToRunningInstance(arguments.mid(1))) return 0;
  FChannel = new TInstanceChannel(this);
  FChannel->Listen();
  TSplashForm splash;
  if (!FMutex->AlreadyExisted()) splash.ShowSplash(FLanguage);
  AddImages(arguments);
  splash.CloseSplash();
  CreateWindows();
  return kRunEventLoop;
}

bool TRetrievoProgram::LoadLibrary() {
  std::string error;
  FLibrary = fse::LoadFileSystemLibrary(error, FLibraryPath.toStdString());
  if (FLibrary != nullptr) return true;
  ShowError(tr("The file-system library could not be loaded:\n%1").arg(QString::fromStdString(error)));
  return false;
}

void TRetrievoProgram::LoadLanguage() {
  FLanguage = LanguageCode(QCoreApplication::applicationFilePath()).toUpper();
  frame::SetCurrentLanguageCode(FLanguage);
  if (FLanguage != QLatin1String("DE")) return;
  if (FTranslator.load(QStringLiteral(":/i18n/retrievo_de.qm"))) QCoreApplication::installTranslator(&FTranslator);
  // Qt's own dialogs and buttons (the folder chooser, Yes/No/OK) in German too, where the system has them.
  if (FQtTranslator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&FQtTranslator);
}

bool TRetrievoProgram::IsAdministrator() {
  return geteuid() == 0;
}

void TRetrievoProgram::ShowError(const QString& text) {
  // Also on the terminal: a start from a shell without root shows the reason where the user looks.
  std::fprintf(stderr, "%s\n", qPrintable(text));
  QMessageBox::critical(nullptr, tr("Error"), text);
}

QStringList TRetrievoProgram::ImageArguments(const QStringList& arguments) {
  QStringList images;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    if (argument == QLatin1String("--image") && i + 1 < arguments.size()) {
      images.append(arguments.at(++i));
    } else if (argument.startsWith(QLatin1String("--image="))) {
      images.append(argument.mid(8));
    }
  }
  return images;
}

void TRetrievoProgram::AddImages(const QStringList& arguments) {
  static const QRegularExpression withLetter(QStringLiteral("^([A-Za-z])=(.+)$"));
  for (const QString& image : ImageArguments(arguments)) {
    const QRegularExpressionMatch match = withLetter.match(image);
    const QChar letter = match.hasMatch() ? match.captured(1).at(0).toUpper() : QChar();
    const QString path = QFileInfo(match.hasMatch() ? match.captured(2) : image).absoluteFilePath();
    char16 assigned = 0;
    std::array<char16, kTextCapacity> error{};
    if (FLibrary->AddImageDrive(path.toUtf8().constData(), letter.unicode(), &assigned, error.data(), error.size()) !=
        0) {
      QMessageBox::warning(nullptr, tr("Warning"),
                           tr("The disk image %1 cannot be scanned:\n%2").arg(path, QString::fromUtf16(error.data())));
      continue;
    }
    if (FFirstImageDrive.isNull()) FFirstImageDrive = QChar(assigned);
  }
}

void TRetrievoProgram::CreateWindows() {
  FMain = std::make_unique<TfmMain>(FLibrary, &FConfig, FLanguage);
  FWizard = std::make_unique<Tfmnewscan>(FLibrary, FMain.get(), FLanguage);
  FMain->SetWizard(FWizard.get());
  FWizard->DriveList()->SetPreferredDrive(FFirstImageDrive.isNull() ? QLatin1Char('C') : FFirstImageDrive);
  connect(FWizard.get(), &Tfmnewscan::languageChosen, FMain.get(), &TfmMain::LanguageChosen);
  if (FChannel != nullptr) connect(FChannel, &TInstanceChannel::parametersReceived, FMain.get(), &TfmMain::WMCopyData);
  QMetaObject::invokeMethod(FMain.get(), &TfmMain::WMAfterCreate, Qt::QueuedConnection);
}
