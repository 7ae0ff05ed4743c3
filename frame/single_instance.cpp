#include "single_instance.h"

#include <QLocalSocket>

#include <unistd.h>

namespace {

constexpr int kTimeoutMilliseconds = 1000;
constexpr char kLineBreak[] = "\r\n";

}  // namespace

TInstanceChannel::TInstanceChannel(const QString& program, QObject* parent)
    : QObject(parent), FName(ServerName(program)) {
  FServer.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&FServer, &QLocalServer::newConnection, this, &TInstanceChannel::Receive);
}

QString TInstanceChannel::ServerName(const QString& program) {
  return QStringLiteral("Velinto.%1.%2").arg(program).arg(geteuid());
}

bool TInstanceChannel::SendToRunningInstance(const QString& program, const QStringList& parameters) {
  QLocalSocket socket;
  socket.connectToServer(ServerName(program));
  if (!socket.waitForConnected(kTimeoutMilliseconds)) return false;
  socket.write(parameters.join(QLatin1String(kLineBreak)).toUtf8());
  socket.waitForBytesWritten(kTimeoutMilliseconds);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kTimeoutMilliseconds);
  return true;
}

bool TInstanceChannel::Listen() {
  if (FServer.listen(FName)) return true;
  // A socket left behind by an instance that did not end cleanly: nobody answered on it.
  QLocalServer::removeServer(FName);
  return FServer.listen(FName);
}

void TInstanceChannel::Receive() {
  while (QLocalSocket* socket = FServer.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readChannelFinished, this, [this, socket] {
      const QString text = QString::fromUtf8(socket->readAll());
      emit parametersReceived(text.split(QLatin1String(kLineBreak)));
    });
  }
}
