#include "preview_office.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

TOfficeConverter::TOfficeConverter(QObject* parent) : QObject(parent) {
  FTimeout.setSingleShot(true);
  connect(&FTimeout, &QTimer::timeout, this, [this] {
    FProcess.kill();
    auto done = std::move(FDone);
    FDone = nullptr;
    if (done) done({});
  });
  connect(&FProcess, &QProcess::finished, this, &TOfficeConverter::Finished);
  connect(&FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) Finished();
  });
}

QString TOfficeConverter::Program() {
  for (const char* name : {"soffice", "libreoffice"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return {};
}

void TOfficeConverter::Convert(const QString& file, const QString& outputFolder,
                               std::function<void(const QString& pdf)> done) {
  Cancel();
  const QString program = Program();
  if (program.isEmpty() || !QDir().mkpath(outputFolder)) {
    done({});
    return;
  }
  FDone = std::move(done);
  FExpected = outputFolder + u'/' + QFileInfo(file).completeBaseName() + QStringLiteral(".pdf");
  // A profile of its own, inside the private folder: a running office suite of the user is not involved.
  const QString profile = QUrl::fromLocalFile(outputFolder + QStringLiteral("/profile")).toString();
  FProcess.start(
      program, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), outputFolder, file});
  FTimeout.start(kTimeoutMs);
}

void TOfficeConverter::Cancel() {
  FDone = nullptr;
  FTimeout.stop();
  if (FProcess.state() != QProcess::NotRunning) {
    FProcess.kill();
    FProcess.waitForFinished(1000);
  }
}

void TOfficeConverter::Finished() {
  FTimeout.stop();
  auto done = std::move(FDone);
  FDone = nullptr;
  if (!done) return;
  const bool ok =
      FProcess.exitStatus() == QProcess::NormalExit && FProcess.exitCode() == 0 && QFileInfo(FExpected).isFile();
  done(ok ? FExpected : QString());
}
