// The life of the undelete program from start to exit: library, language, the administrator and
// single-instance checks, the drives given on the command line, then the main window, which opens the
// scan window as soon as it shows.
#pragma once

#include <QStringList>
#include <QTranslator>

#include <memory>

#include "fmUndelete.h"
#include "fmscan.h"
#include "fsengine/filesystemDllLoader.h"
#include "single_instance.h"
#include "welcome_mutex.h"

class UndeleteProgram : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRunEventLoop = -1;
  static constexpr char kChannelName[] = "Undelete";

  explicit UndeleteProgram(QString libraryPath = {});
  ~UndeleteProgram() override;

  // Runs the start-up in order; returns kRunEventLoop or the exit code.
  int Start(const QStringList& arguments);

  TfmUndeleteMain* MainWindow() const { return main_.get(); }
  TfmNewScan* ScanWindow() const { return scan_.get(); }
  [[nodiscard]] QString Language() const { return language_; }

 private:
  void LoadLanguage();
  void CreateWindows(QChar preferredDrive);

  QString libraryPath_;
  const fse::FileSystemLibrary* library_ = nullptr;
  QString language_ = QStringLiteral("EN");
  QTranslator translator_;
  QTranslator qtTranslator_;
  std::unique_ptr<WelcomeMutex> mutex_;
  InstanceChannel* channel_ = nullptr;
  std::unique_ptr<TfmNewScan> scan_;
  std::unique_ptr<TfmUndeleteMain> main_;
};
