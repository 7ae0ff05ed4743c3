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

class RetrievoProgram : public QObject {
  Q_OBJECT
 public:
  // Start went on to the windows: run the event loop.
  static constexpr int kRunEventLoop = -1;

  explicit RetrievoProgram(QString libraryPath = {});
  ~RetrievoProgram() override;

  // Runs the start-up in order; returns kRunEventLoop or the exit code.
  int Start(const QStringList& arguments);
  // The windows and the deferred first scan (the last start step, also used by the tests).
  void CreateWindows();

  // "--image [X=]PATH" and "--image=[X=]PATH": the images, in order.
  static QStringList ImageArguments(const QStringList& arguments);
  static bool IsAdministrator();

  const fse::FileSystemLibrary* Library() const { return library_; }
  TGlobalConfig* Config() { return &config_; }
  TfmMain* MainWindow() const { return main_.get(); }
  Tfmnewscan* Wizard() const { return wizard_.get(); }
  InstanceChannel* Channel() const { return channel_; }
  [[nodiscard]] QString Language() const { return language_; }

 private:
  void LoadLanguage();

  QString libraryPath_;
  const fse::FileSystemLibrary* library_ = nullptr;
  TGlobalConfig config_;
  QString language_ = QStringLiteral("EN");
  QTranslator translator_;
  QTranslator qtTranslator_;
  std::unique_ptr<WelcomeMutex> mutex_;
  InstanceChannel* channel_ = nullptr;
  QChar firstImageDrive_;
  // The wizard holds the volume, which the main window closes when it goes: the main window goes first.
  std::unique_ptr<Tfmnewscan> wizard_;
  std::unique_ptr<TfmMain> main_;
};
