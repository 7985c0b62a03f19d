/*
 * Opens a pseudo-terminal pair for the simulated receiver and puts both ends in raw 57600-baud
 * mode. Open first closes any earlier pair, then creates the master, unlocks it, opens the kept
 * slave descriptor and configures both ends. If any step fails, it closes what it opened and
 * returns that step's errno.
 */
#include "pty.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace sim {
namespace {

int MakeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return errno;
  cfmakeraw(&t);
  // CLOCAL ignores the modem-control lines and CREAD enables the receiver; cfmakeraw sets neither.
  t.c_cflag |= CLOCAL | CREAD;
  cfsetispeed(&t, B57600);
  cfsetospeed(&t, B57600);
  return tcsetattr(fd, TCSANOW, &t) == 0 ? 0 : errno;
}

}  // namespace

int Pty::Open() {
  Close();
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) return errno;
  char name[128];
  int err = 0;
  if (grantpt(master_) != 0 || unlockpt(master_) != 0 ||
      ptsname_r(master_, name, sizeof name) != 0) {
    err = errno;
  } else {
    slavePath_ = name;
    slaveKeep_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slaveKeep_ < 0) err = errno;
  }
  // Without raw mode the slave would echo our own output back to us.
  if (err == 0) err = MakeRaw(slaveKeep_);
  if (err == 0) err = MakeRaw(master_);
  if (err != 0) Close();
  return err;
}

void Pty::Close() {
  if (slaveKeep_ >= 0) ::close(slaveKeep_);
  if (master_ >= 0) ::close(master_);
  slaveKeep_ = master_ = -1;
}

}  // namespace sim
