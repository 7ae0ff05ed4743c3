/*
 * Start runs the start-up in a fixed order: it loads the library, then the language, then checks
 * administrator rights, and then tries to hand the arguments to an instance that is already
 * running. A failed step returns 1 and a handover returns 0. Only then does it listen on the
 * channel, add the command line's images and create the windows, returning kRunEventLoop.
 */
#include "undelete_program.h"

#include <QApplication>

#include <cstdio>

#include "help.h"
#include "language_choice.h"
#include "program_start.h"

UndeleteProgram::UndeleteProgram(QString libraryPath) : libraryPath_(std::move(libraryPath)) {}

UndeleteProgram::~UndeleteProgram() = default;

int UndeleteProgram::Start(const QStringList& arguments) {
  program_start::ChooseIconTheme();
  library_ = program_start::LoadLibrary(libraryPath_);
  if (library_ == nullptr) return 1;
  LoadLanguage();
  QApplication::setApplicationDisplayName(tr("Retrievo"));
  mutex_ = std::make_unique<WelcomeMutex>();
  if (!program_start::IsAdministrator()) {
    program_start::ShowError(tr("This application requires Administrator Privileges!"));
    return 1;
  }
  // arguments.mid(1) drops the program path. When a running instance accepts the rest, this start
  // ends with 0.
  if (InstanceChannel::SendToRunningInstance(kChannelName, arguments.mid(1))) {
    std::fprintf(stderr, "%s\n",
                 qPrintable(tr("Undelete is already running: the parameters were handed to the running program.")));
    return 0;
  }
  channel_ = new InstanceChannel(kChannelName, this);
  channel_->Listen();
  CreateWindows(program_start::AddImages(library_, arguments));
  return kRunEventLoop;
}

void UndeleteProgram::LoadLanguage() {
  language_ = LanguageCode(QCoreApplication::applicationFilePath()).toUpper();
  frame::SetCurrentLanguageCode(language_);
  frame::SetApplicationHelpFile(frame::HelpFileFor(language_));
  ApplyInterfaceLanguage(language_, qtTranslator_);
  // Only German loads the program's own translation from the resources; if the load fails, the
  // English texts stay.
  if (language_ != QLatin1String("DE")) return;
  if (translator_.load(QStringLiteral(":/i18n/undelete_de.qm"))) QCoreApplication::installTranslator(&translator_);
}

// The main window is made first and shown; it opens the scan window when it appears. A second start
// hands its parameters to the main window.
void UndeleteProgram::CreateWindows(QChar preferredDrive) {
  scan_ = std::make_unique<TfmNewScan>(library_);
  // When the command line names no drive letter, the scan window prefers C.
  scan_->DriveList()->SetPreferredDrive(preferredDrive.isNull() ? QLatin1Char('C') : preferredDrive);
  main_ = std::make_unique<TfmUndeleteMain>(library_, scan_.get());
  // Connected before the window shows, so parameters from a later start reach WMCopyData.
  connect(channel_, &InstanceChannel::parametersReceived, main_.get(), &TfmUndeleteMain::WMCopyData);
  main_->show();
}
