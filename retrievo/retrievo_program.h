// The life of the recovery program from start to exit: library, settings, language, the checks before
// any window, the splash window, the drives given on the command line, the windows and the deferred
// first scan.
#pragma once

#include <QStringList>
#include <QTranslator>

#include <memory>

#include "frmmain.h"
#include "fsengine/filesystemDllLoader.h"
#include "globalvars_retrievo.h"
#include "new_scan.h"
#include "single_instance.h"
#include "welcome_mutex.h"

class TRetrievoProgram : public QObject {
  Q_OBJECT
 public:
  // Start went on to the windows: run the event loop.
  static constexpr int kRunEventLoop = -1;

  explicit TRetrievoProgram(QString libraryPath = {});
  ~TRetrievoProgram() override;

  // Runs the start-up in order; returns kRunEventLoop or the exit code.
  int Start(const QStringList& arguments);
  // The windows and the deferred first scan (the last start step, also used by the tests).
  void CreateWindows();

  // "--image [X=]PATH" and "--image=[X=]PATH": the images, in order.
  static QStringList ImageArguments(const QStringList& arguments);
  static bool IsAdministrator();

  const fse::FileSystemLibrary* Library() const { return FLibrary; }
  TGlobalConfig* Config() { return &FConfig; }
  TfmMain* MainWindow() const { return FMain.get(); }
  Tfmnewscan* Wizard() const { return FWizard.get(); }
  TInstanceChannel* Channel() const { return FChannel; }
  [[nodiscard]] QString Language() const { return FLanguage; }

 private:
  bool LoadLibrary();
  void LoadLanguage();
  void AddImages(const QStringList& arguments);
  static void ShowError(const QString& text);

  QString FLibraryPath;
  const fse::FileSystemLibrary* FLibrary = nullptr;
  TGlobalConfig FConfig;
  QString FLanguage = QStringLiteral("EN");
  QTranslator FTranslator;
  QTranslator FQtTranslator;
  std::unique_ptr<TWelcomeMutex> FMutex;
  TInstanceChannel* FChannel = nullptr;
  QChar FFirstImageDrive;
  // The wizard holds the volume, which the main window closes when it goes: the main window goes first.
  std::unique_ptr<Tfmnewscan> FWizard;
  std::unique_ptr<TfmMain> FMain;
};
