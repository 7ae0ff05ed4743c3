// One running instance per user: a second start hands its command-line parameters (lines joined by
// CR LF) to the first one through a local socket and ends.
#pragma once

#include <QLocalServer>
#include <QStringList>

class TInstanceChannel : public QObject {
  Q_OBJECT
 public:
  explicit TInstanceChannel(QObject* parent);

  // The server name of this program for the current user.
  static QString ServerName();
  // True when a running instance took the parameters.
  static bool SendToRunningInstance(const QStringList& parameters);
  // Becomes the running instance; false when the channel cannot be opened.
  bool Listen();

 signals:
  void parametersReceived(const QStringList& parameters);

 private:
  void Receive();

  QLocalServer FServer;
};
