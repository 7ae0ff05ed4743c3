/*
 * Converts one file to PDF by running the office suite as a child process with a profile of its
 * own. Convert cancels any earlier run, then starts the process and a timeout. The process
 * finishing, failing to start or the timeout hands the result to the stored callback, which is
 * cleared first so that it runs only once.
 */
#include "preview_office.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

OfficeConverter::OfficeConverter(QObject* parent) : QObject(parent) {
  timeout_.setSingleShot(true);
  connect(&timeout_, &QTimer::timeout, this, [this] {
    // kill only asks the process to end. When finished arrives later, done_ is already empty and
    // Finished returns without a second call.
    process_.kill();
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done({});
  });
  connect(&process_, &QProcess::finished, this, &OfficeConverter::Finished);
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) Finished();
  });
}

QString OfficeConverter::Program() {
  for (const char* name : {"soffice", "libreoffice"}) {
    QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return {};
}

void OfficeConverter::Convert(const QString& file, const QString& outputFolder,
                              std::function<void(const QString& pdf)> done) {
  Cancel();
  const QString program = Program();
  if (program.isEmpty() || !QDir().mkpath(outputFolder)) {
    done({});
    return;
  }
  done_ = std::move(done);
  // The suite names its output after the input's complete base name: "a.b.docx" becomes "a.b.pdf"
  // in outputFolder.
  expected_ = outputFolder + u'/' + QFileInfo(file).completeBaseName() + QStringLiteral(".pdf");
  // A profile of its own, inside the private folder: a running office suite of the user is not involved.
  const QString profile = QUrl::fromLocalFile(outputFolder + QStringLiteral("/profile")).toString();
  process_.start(
      program, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), outputFolder, file});
  timeout_.start(kTimeoutMs);
}

void OfficeConverter::Cancel() {
  done_ = nullptr;
  timeout_.stop();
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    // Waiting up to a second lets the killed process end before the same QProcess is started
    // again.
    process_.waitForFinished(1000);
  }
}

void OfficeConverter::Finished() {
  timeout_.stop();
  auto done = std::move(done_);
  done_ = nullptr;
  if (!done) return;
  // Success needs a normal exit, exit code 0 and the expected PDF on disk; if any one is missing,
  // done gets an empty path.
  const bool ok =
      process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0 && QFileInfo(expected_).isFile();
  done(ok ? expected_ : QString());
}
