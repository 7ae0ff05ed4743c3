// Office documents become PDF through a headless office suite when one is installed; without one the
// conversion fails at once and the preview tries its next viewer.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <functional>

class OfficeConverter : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTimeoutMs = 60000;

  explicit OfficeConverter(QObject* parent = nullptr);
  // The office suite's program; empty when none is installed.
  [[nodiscard]] static QString Program();
  // Converts the file into a PDF in outputFolder and calls done with the PDF's path (empty on failure).
  // Arguments go to the program directly, never through a shell.
  void Convert(const QString& file, const QString& outputFolder, std::function<void(const QString& pdf)> done);
  // Ends a running conversion; its done is not called.
  void Cancel();

 private:
  void Finished();

  QProcess process_;
  QTimer timeout_;
  QString expected_;
  std::function<void(const QString& pdf)> done_;
};
