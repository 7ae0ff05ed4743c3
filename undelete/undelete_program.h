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

class TUndeleteProgram : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRunEventLoop = -1;
  static constexpr char kChannelName[] = "Undelete";

  explicit TUndeleteProgram(QString libraryPath = {});
  ~TUndeleteProgram() override;

  // Runs the start-up in order; returns kRunEventLoop or the exit code.
  int Start(const QStringList& arguments);

  TfmUndeleteMain* MainWindow() const { return FMain.get(); }
  TfmNewScan* ScanWindow() const { return FScan.get(); }
  [[nodiscard]] QString Language() const { return FLanguage; }

 private:
  void LoadLanguage();
  void CreateWindows(QChar preferredDrive);

  QString FLibraryPath;
  const fse::FileSystemLibrary* FLibrary = nullptr;
  QString FLanguage = QStringLiteral("EN");
  QTranslator FTranslator;
  std::unique_ptr<TWelcomeMutex> FMutex;
  TInstanceChannel* FChannel = nullptr;
  std::unique_ptr<TfmNewScan> FScan;
  std::unique_ptr<TfmUndeleteMain> FMain;
};
