#include "single_instance.h"

#include <plat/machine.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kLockTimeoutMs = 5000;
const QByteArray kActivate = QByteArrayLiteral("activate\n");

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

QString SingleInstance::ServerName() {
  // The root path can be long; a digest keeps the socket name short.
  const QByteArray root = QByteArray::fromStdString(plat::MachineRoot().string());
  const QByteArray digest =
      QCryptographicHash::hash(root, QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("tavrin-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

bool SingleInstance::Claim() {
  // Two starts at the same moment must not both become the first: the check
  // and the listen happen under a lock file.
  QLockFile lock(QDir::temp().filePath(ServerName() + QStringLiteral(".lock")));
  lock.tryLock(kLockTimeoutMs);  // without the lock we still start rather than never

  if (AskOtherToActivate()) return false;

  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket left by an instance that crashed would make listen fail.
  QLocalServer::removeServer(ServerName());
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
  server_->listen(ServerName());
  return true;
}

bool SingleInstance::AskOtherToActivate() {
  QLocalSocket socket;
  socket.connectToServer(ServerName());
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  socket.write(kActivate);
  socket.waitForBytesWritten(kConnectTimeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kConnectTimeoutMs);
  return true;
}

void SingleInstance::OnNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Whatever the other start sent, it asked for this window; a client that
    // sends more than the word is not read further.
    connect(socket, &QLocalSocket::readyRead, socket, [socket] { socket->readAll(); });
    emit activationRequested();
  }
}
