/*
 * Gives each program and user a local socket. The first instance calls Listen and receives
 * parameters. A later start calls SendToRunningInstance, which connects, writes the parameters
 * joined by CR LF, and disconnects. Receive splits the text again once a client has closed its
 * side.
 */
#include "single_instance.h"

#include <QLocalSocket>

#include <unistd.h>

namespace {

constexpr int kTimeoutMilliseconds = 1000;
constexpr char kLineBreak[] = "\r\n";

}  // namespace

InstanceChannel::InstanceChannel(const QString& program, QObject* parent)
    : QObject(parent), name_(ServerName(program)) {
  // UserAccessOption limits access to the socket to the same user.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &InstanceChannel::Receive);
}

QString InstanceChannel::ServerName(const QString& program) {
  // The effective user id in the name gives each user their own channel and their own running
  // instance.
  return QStringLiteral("Velinto.%1.%2").arg(program).arg(geteuid());
}

bool InstanceChannel::SendToRunningInstance(const QString& program, const QStringList& parameters) {
  QLocalSocket socket;
  socket.connectToServer(ServerName(program));
  // If no server answers within one second, the caller is told that no instance took the
  // parameters.
  if (!socket.waitForConnected(kTimeoutMilliseconds)) return false;
  socket.write(parameters.join(QLatin1String(kLineBreak)).toUtf8());
  socket.waitForBytesWritten(kTimeoutMilliseconds);
  socket.disconnectFromServer();
  // The wait runs only if the disconnect did not finish at once, so the written bytes can leave
  // before the socket is destroyed.
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kTimeoutMilliseconds);
  return true;
}

bool InstanceChannel::Listen() {
  if (server_.listen(name_)) return true;
  // A socket left behind by an instance that did not end cleanly: nobody answered on it.
  QLocalServer::removeServer(name_);
  return server_.listen(name_);
}

void InstanceChannel::Receive() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Reading at readChannelFinished takes the whole message at once. An empty parameter list
    // arrives as a list holding one empty string.
    connect(socket, &QLocalSocket::readChannelFinished, this, [this, socket] {
      const QString text = QString::fromUtf8(socket->readAll());
      emit parametersReceived(text.split(QLatin1String(kLineBreak)));
    });
  }
}
