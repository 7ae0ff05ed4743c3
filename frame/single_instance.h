// One running instance of a program per user: a second start hands its command-line parameters (lines
// joined by CR LF) to the first one through a local socket and ends. Each program has its own channel.
#pragma once

#include <QLocalServer>
#include <QStringList>

class InstanceChannel : public QObject {
  Q_OBJECT
 public:
  InstanceChannel(const QString& program, QObject* parent);

  // The server name of the program for the current user.
  static QString ServerName(const QString& program);
  // True when a running instance of the program took the parameters.
  static bool SendToRunningInstance(const QString& program, const QStringList& parameters);
  // Becomes the running instance; false when the channel cannot be opened.
  bool Listen();

 signals:
  void parametersReceived(const QStringList& parameters);

 private:
  void Receive();

  QString name_;
  QLocalServer server_;
};
