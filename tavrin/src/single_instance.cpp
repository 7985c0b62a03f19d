#include "single_instance.h"

#include <plat/machine.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace {

// A second start that finds the lock taken waits this long for the first to
// listen (it does so right after taking the lock), then starts anyway.
constexpr int kAskForMs = 5000;
constexpr int kAskEveryMs = 20;
const char kActivate[] = "activate\n";

bool SocketAddress(const QString& path, sockaddr_un* address) {
  const QByteArray bytes = QFile::encodeName(path);
  if (bytes.size() >= int(sizeof address->sun_path)) return false;
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, bytes.constData(), size_t(bytes.size()));
  return true;
}

// Whoever is at the other end of a local socket runs as this user.
bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

void PauseMs(int ms) {
  timespec pause{0, long(ms) * 1000 * 1000};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
  if (listenFd_ >= 0) ::close(listenFd_);
  // Only the holder of the lock removes the socket and the lock file, before
  // it lets the lock go: they are the ones it made.
  if (!socketPath_.isEmpty()) ::unlink(QFile::encodeName(socketPath_).constData());
  if (!lockPath_.isEmpty()) ::unlink(lockPath_.constData());
  if (lockFd_ >= 0) ::close(lockFd_);
}

QString SingleInstance::ServerName() {
  // The root path can be long; a digest keeps the name short.
  const QByteArray root = QByteArray::fromStdString(plat::MachineRoot().string());
  const QByteArray digest =
      QCryptographicHash::hash(root, QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("tavrin-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

QString SingleInstance::PathFor(const char* suffix) {
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::tempPath();
  return QDir(folder).filePath(ServerName() + QLatin1String(suffix));
}

int SingleInstance::TryLock(const QByteArray& path) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (lockFd_ < 0) lockFd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return -1;
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return 0;
      ::close(lockFd_);
      lockFd_ = -1;
      return -1;
    }
    // A first instance removes the file as it ends: the lock counts only on
    // the file the path names now.
    struct stat held, named;
    if (::fstat(lockFd_, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return 1;
    ::close(lockFd_);
    lockFd_ = -1;
  }
  return -1;
}

bool SingleInstance::Claim() {
  const QString socketPath = PathFor(".socket");
  const QByteArray lockPath = QFile::encodeName(PathFor(".lock"));
  // Two starts at the same moment cannot both take the lock: the one that
  // does is the first, whatever the socket file says.
  int locked = TryLock(lockPath);
  // Taken: the first instance listens right after taking it.
  for (int waited = 0; locked == 0; waited += kAskEveryMs) {
    if (AskOtherToActivate(socketPath)) return false;
    if (waited >= kAskForMs) {
      // A first instance that holds the lock but never answers: start
      // rather than never, without listening in its place.
      ::close(lockFd_);
      lockFd_ = -1;
      return true;
    }
    PauseMs(kAskEveryMs);
    locked = TryLock(lockPath);  // it may have ended meanwhile
  }
  // Without a lock (a folder we may not write) we still start; another
  // instance that listens is asked first.
  if (locked < 0 && AskOtherToActivate(socketPath)) return false;
  if (locked > 0) lockPath_ = lockPath;
  Listen(socketPath);
  return true;
}

bool SingleInstance::AskOtherToActivate(const QString& socketPath) {
  sockaddr_un address;
  if (!SocketAddress(socketPath, &address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && PeerIsThisUser(fd);
  if (connected) {
    [[maybe_unused]] ssize_t n = ::send(fd, kActivate, sizeof kActivate - 1, MSG_NOSIGNAL);
  }
  ::close(fd);
  return connected;
}

void SingleInstance::Listen(const QString& socketPath) {
  sockaddr_un address;
  if (!SocketAddress(socketPath, &address)) return;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  // A socket file left by an instance that crashed would make bind fail;
  // holding the lock, it can only be such a one.
  ::unlink(address.sun_path);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return;
  }
  listenFd_ = fd;
  if (!lockPath_.isEmpty()) socketPath_ = socketPath;
  notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::OnConnection);
}

void SingleInstance::OnConnection() {
  for (;;) {
    const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) return;
    // Whatever the other start sent, it asked for this window; it is not read.
    const bool ours = PeerIsThisUser(client);
    ::close(client);
    if (ours) emit activationRequested();
  }
}
