/*
 * Runs the start-up steps in a fixed order and, when all pass, builds the main window and the scan
 * wizard and connects them to each other and to the instance channel. Start returns 1 when the
 * library cannot be loaded or administrator rights are missing, 0 when a running instance took the
 * arguments, and kRunEventLoop once the windows exist.
 */
#include "retrievo_program.h"

#include <QApplication>

#include <cstdio>

#include "help.h"
#include "language_choice.h"
#include "program_start.h"
#include "splash_form.h"

namespace {

constexpr char kChannelName[] = "Retrievo";

}  // namespace

RetrievoProgram::RetrievoProgram(QString libraryPath) : libraryPath_(std::move(libraryPath)) {}

RetrievoProgram::~RetrievoProgram() = default;

int RetrievoProgram::Start(const QStringList& arguments) {
  program_start::ChooseIconTheme();
  library_ = program_start::LoadLibrary(libraryPath_);
  if (library_ == nullptr) return 1;
  config_.LoadFromRegistry();
  LoadLanguage();
  // Created before the instance check; whether it already existed later decides whether the splash
  // window is shown.
  mutex_ = std::make_unique<WelcomeMutex>();
  if (!IsAdministrator()) {
    program_start::ShowError(tr("This application requires Administrator Privileges!"));
    return 1;
  }
  // mid(1) drops the program path, so only the parameters go to the running instance.
  if (InstanceChannel::SendToRunningInstance(kChannelName, arguments.mid(1))) {
    std::fprintf(stderr, "%s\n",
                 qPrintable(tr("Retrievo is already running: the parameters were handed to the running program.")));
    return 0;
  }
  channel_ = new InstanceChannel(kChannelName, this);
  channel_->Listen();
  SplashForm splash;
  if (!mutex_->AlreadyExisted()) splash.ShowSplash(language_);
  firstImageDrive_ = program_start::AddImages(library_, arguments);
  splash.CloseSplash();
  CreateWindows();
  return kRunEventLoop;
}

void RetrievoProgram::LoadLanguage() {
  language_ = LanguageCode(QCoreApplication::applicationFilePath()).toUpper();
  frame::SetCurrentLanguageCode(language_);
  ApplyInterfaceLanguage(language_, qtTranslator_);
  // Only for DE is the program's own translation loaded; if loading fails, nothing is installed
  // and the texts stay untranslated.
  if (language_ != QLatin1String("DE")) return;
  if (translator_.load(QStringLiteral(":/i18n/retrievo_de.qm"))) QCoreApplication::installTranslator(&translator_);
}

bool RetrievoProgram::IsAdministrator() {
  return program_start::IsAdministrator();
}

QStringList RetrievoProgram::ImageArguments(const QStringList& arguments) {
  return program_start::ImageArguments(arguments);
}

void RetrievoProgram::CreateWindows() {
  main_ = std::make_unique<TfmMain>(library_, &config_, language_);
  wizard_ = std::make_unique<Tfmnewscan>(library_, main_.get(), language_);
  main_->SetWizard(wizard_.get());
  // When no command-line image named a drive, the wizard preselects C.
  wizard_->DriveList()->SetPreferredDrive(firstImageDrive_.isNull() ? QLatin1Char('C') : firstImageDrive_);
  connect(wizard_.get(), &Tfmnewscan::languageChosen, main_.get(), &TfmMain::LanguageChosen);
  if (channel_ != nullptr) connect(channel_, &InstanceChannel::parametersReceived, main_.get(), &TfmMain::WMCopyData);
  // Queued, so WMAfterCreate runs only once the event loop starts, after Start has returned
  // kRunEventLoop.
  QMetaObject::invokeMethod(main_.get(), &TfmMain::WMAfterCreate, Qt::QueuedConnection);
}
