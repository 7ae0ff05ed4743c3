#include "retrievo_program.h"

#include <QApplication>
#include <QLibraryInfo>

#include "help.h"
#include "program_start.h"
#include "vl_splash.h"

namespace {

constexpr char kChannelName[] = "Retrievo";

}  // namespace

TRetrievoProgram::TRetrievoProgram(QString libraryPath) : FLibraryPath(std::move(libraryPath)) {}

TRetrievoProgram::~TRetrievoProgram() = default;

int TRetrievoProgram::Start(const QStringList& arguments) {
  program_start::ChooseIconTheme();
  FLibrary = program_start::LoadLibrary(FLibraryPath);
  if (FLibrary == nullptr) return 1;
  FConfig.LoadFromRegistry();
  LoadLanguage();
  FMutex = std::make_unique<TWelcomeMutex>();
  if (!IsAdministrator()) {
    program_start::ShowError(tr("This application requires Administrator Privileges!"));
    return 1;
  }
  if (TInstanceChannel::SendToRunningInstance(kChannelName, arguments.mid(1))) return 0;
  FChannel = new TInstanceChannel(kChannelName, this);
  FChannel->Listen();
  TSplashForm splash;
  if (!FMutex->AlreadyExisted()) splash.ShowSplash(FLanguage);
  FFirstImageDrive = program_start::AddImages(FLibrary, arguments);
  splash.CloseSplash();
  CreateWindows();
  return kRunEventLoop;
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
  return program_start::IsAdministrator();
}

QStringList TRetrievoProgram::ImageArguments(const QStringList& arguments) {
  return program_start::ImageArguments(arguments);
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
