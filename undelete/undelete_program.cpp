#include "undelete_program.h"

#include <QApplication>

#include "help.h"
#include "language_choice.h"
#include "program_start.h"

TUndeleteProgram::TUndeleteProgram(QString libraryPath) : FLibraryPath(std::move(libraryPath)) {}

TUndeleteProgram::~TUndeleteProgram() = default;

int TUndeleteProgram::Start(const QStringList& arguments) {
  program_start::ChooseIconTheme();
  FLibrary = program_start::LoadLibrary(FLibraryPath);
  if (FLibrary == nullptr) return 1;
  LoadLanguage();
  QApplication::setApplicationDisplayName(tr("Retrievo"));
  FMutex = std::make_unique<TWelcomeMutex>();
  if (!program_start::IsAdministrator()) {
    program_start::ShowError(tr("This application requires Administrator Privileges!"));
    return 1;
  }
  if (TInstanceChannel::SendToRunningInstance(kChannelName, arguments.mid(1))) return 0;
  FChannel = new TInstanceChannel(kChannelName, this);
  FChannel->Listen();
  CreateWindows(program_start::AddImages(FLibrary, arguments));
  return kRunEventLoop;
}

void TUndeleteProgram::LoadLanguage() {
  FLanguage = LanguageCode(QCoreApplication::applicationFilePath()).toUpper();
  frame::SetCurrentLanguageCode(FLanguage);
  frame::SetApplicationHelpFile(frame::HelpFileFor(FLanguage));
  if (FLanguage != QLatin1String("DE")) return;
  if (FTranslator.load(QStringLiteral(":/i18n/undelete_de.qm"))) QCoreApplication::installTranslator(&FTranslator);
}

// The main window is made first and shown; it opens the scan window when it appears. A second start
// brings the running window to the front.
void TUndeleteProgram::CreateWindows(QChar preferredDrive) {
  FScan = std::make_unique<TfmNewScan>(FLibrary);
  FScan->DriveList()->SetPreferredDrive(preferredDrive.isNull() ? QLatin1Char('C') : preferredDrive);
  FMain = std::make_unique<TfmUndeleteMain>(FLibrary, FScan.get());
  connect(FChannel, &TInstanceChannel::parametersReceived, FMain.get(), [this] {
    FMain->raise();
    FMain->activateWindow();
  });
  FMain->show();
}
