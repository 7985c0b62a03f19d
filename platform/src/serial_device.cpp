#include <plat/serial_device.h>

#include "open_failure_record.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace plat {
namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool BaudConstant(uint32_t baud, speed_t* out) {
  switch (baud) {
    case 1200: *out = B1200; return true;
    case 2400: *out = B2400; return true;
    case 4800: *out = B4800; return true;
    case 9600: *out = B9600; return true;
    case 19200: *out = B19200; return true;
    case 38400: *out = B38400; return true;
    case 57600: *out = B57600; return true;
    case 115200: *out = B115200; return true;
    case 230400: *out = B230400; return true;
    default: return false;
  }
}

constexpr int64_t kForever = -1;

}  // namespace

SerialDevice::SerialDevice() { wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

SerialDevice::~SerialDevice() {
  Close();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

int SerialDevice::Open(const std::string& path) {
  const int error = OpenDevice(path);
  // Kept for the message that explains a failure to the user.
  RecordOpenResult(path, error);
  return error;
}

int SerialDevice::OpenDevice(const std::string& path) {
  Close();
  ClearAbort();
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  // TIOCEXCL keeps other users out (root excepted); the advisory lock keeps
  // our own programs apart even when they run as root.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    return err;
  }
  if (isatty(fd)) {
    ioctl(fd, TIOCEXCL);
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
      cfmakeraw(&tio);
      tio.c_cflag |= CLOCAL | CREAD;
      tio.c_cflag &= ~(CRTSCTS | CSTOPB | PARENB);
      tio.c_iflag &= ~(IXON | IXOFF | IXANY);
      // VMIN 1 makes an empty non-blocking read say EAGAIN, so that 0 means hang-up.
      tio.c_cc[VMIN] = 1;
      tio.c_cc[VTIME] = 0;
      tcsetattr(fd, TCSANOW, &tio);
    }
  }
  fd_ = fd;
  return 0;
}

int SerialDevice::Close() {
  if (fd_ < 0) return 0;
  // Received bytes are of no use any more; bytes still queued for sending
  // after the drain would make close() wait on the driver (up to its
  // closing wait, 30 s, on a UART whose flow stopped), so they go too.
  if (isatty(fd_)) {
    const bool sent = WaitUntilSent(kCloseDrainMs);
    tcflush(fd_, sent ? TCIFLUSH : TCIOFLUSH);
  }
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

// tcdrain() takes no deadline and a stopped line would hold it for ever, so
// the output queue is polled instead.
bool SerialDevice::WaitUntilSent(int timeoutMs) {
  if (fd_ < 0 || !isatty(fd_)) return true;
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    int queued = 0;
    if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
    if (NowMs() >= deadline) return false;
    timespec pause{0, 2 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

int SerialDevice::SetLine(uint32_t baud) {
  if (fd_ < 0) return EBADF;
  speed_t speed;
  if (!BaudConstant(baud, &speed)) return EINVAL;
  termios tio{};
  if (tcgetattr(fd_, &tio) != 0) return errno;
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
  tio.c_cflag |= CS8;
  if (tcsetattr(fd_, TCSANOW, &tio) != 0) return errno;
  return 0;
}

// Waits until the port is ready for `events` or the deadline (kForever: no
// deadline) passes. Returns 0 when ready, ETIMEDOUT, ECANCELED or EIO.
int SerialDevice::WaitFor(short events, int64_t deadlineMs) {
  for (;;) {
    if (aborted_.load()) return ECANCELED;
    pollfd fds[2] = {{fd_, events, 0}, {wakeFd_, POLLIN, 0}};
    int timeout = -1;
    if (deadlineMs != kForever) {
      int64_t left = deadlineMs - NowMs();
      if (left <= 0) return ETIMEDOUT;
      timeout = static_cast<int>(left);
    }
    int n = ::poll(fds, wakeFd_ >= 0 ? 2 : 1, timeout);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ETIMEDOUT;
    if (fds[1].revents & POLLIN) return ECANCELED;
    if (fds[0].revents & events) return 0;
    // A hang-up or error without data: the device went away.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return EIO;
  }
}

int SerialDevice::Read(void* buf, size_t count, size_t* got) {
  if (got) *got = 0;
  if (fd_ < 0) return EBADF;
  if (!buf || !got) return EINVAL;
  if (aborted_.load()) return ECANCELED;
  auto* out = static_cast<unsigned char*>(buf);
  const CommTimeouts& t = timeouts_;
  const bool returnAtOnce = t.readInterval == kMaxDword && t.readTotalMultiplier == 0 &&
                            t.readTotalConstant == 0;
  const bool noTotal = t.readTotalMultiplier == 0 && t.readTotalConstant == 0;
  int64_t deadline = kForever;
  if (returnAtOnce) {
    deadline = NowMs();
  } else if (!noTotal) {
    deadline = NowMs() + int64_t(t.readTotalMultiplier) * int64_t(count) + t.readTotalConstant;
  }
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd_, out + done, count - done);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n == 0) {
      // With VMIN 1 an empty read only happens when the other side is gone.
      *got = done;
      return EIO;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) {
      *got = done;
      return errno;
    }
    if (returnAtOnce) break;
    int64_t waitUntil = deadline;
    if (done > 0 && t.readInterval != 0 && t.readInterval != kMaxDword) {
      int64_t intervalEnd = NowMs() + t.readInterval;
      if (waitUntil == kForever || intervalEnd < waitUntil) waitUntil = intervalEnd;
    }
    int w = WaitFor(POLLIN, waitUntil);
    if (w == ETIMEDOUT) break;
    if (w != 0) {
      *got = done;
      return w;
    }
  }
  *got = done;
  return 0;
}

int SerialDevice::ReadAvailable(void* buf, size_t count, int64_t waitMs, size_t* got) {
  if (got) *got = 0;
  if (fd_ < 0) return EBADF;
  if (!buf || !got) return EINVAL;
  if (count == 0) return 0;
  int64_t deadline = kForever;
  for (;;) {
    if (aborted_.load()) return ECANCELED;
    ssize_t n = ::read(fd_, buf, count);
    if (n > 0) {
      *got = size_t(n);
      return 0;
    }
    if (n == 0) return EIO;  // VMIN 1: the other side is gone
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return errno;
    if (deadline == kForever) deadline = NowMs() + std::max<int64_t>(waitMs, 0);
    int w = WaitFor(POLLIN, deadline);
    if (w == ETIMEDOUT) return 0;
    if (w != 0) return w;
  }
}

int SerialDevice::Write(const void* buf, size_t count, size_t* put) {
  if (put) *put = 0;
  if (fd_ < 0) return EBADF;
  if (!buf || !put) return EINVAL;
  if (aborted_.load()) return ECANCELED;
  const auto* in = static_cast<const unsigned char*>(buf);
  const CommTimeouts& t = timeouts_;
  int64_t deadline = kForever;
  if (t.writeTotalMultiplier != 0 || t.writeTotalConstant != 0)
    deadline = NowMs() + int64_t(t.writeTotalMultiplier) * int64_t(count) + t.writeTotalConstant;
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd_, in + done, count - done);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      *put = done;
      return errno;
    }
    int w = WaitFor(POLLOUT, deadline);
    if (w == ETIMEDOUT) break;
    if (w != 0) {
      *put = done;
      return w;
    }
  }
  *put = done;
  return 0;
}

void SerialDevice::Purge(bool receive, bool transmit) {
  if (fd_ < 0 || !isatty(fd_)) return;
  if (receive && transmit) tcflush(fd_, TCIOFLUSH);
  else if (receive) tcflush(fd_, TCIFLUSH);
  else if (transmit) tcflush(fd_, TCOFLUSH);
}

static int SetModemBit(int fd, int bit, bool on) {
  if (fd < 0) return EBADF;
  if (!isatty(fd)) return 0;
  // A pseudo-terminal has no modem lines; that is not an error for us.
  if (ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bit) != 0 && errno != EINVAL && errno != ENOTTY)
    return errno;
  return 0;
}

int SerialDevice::SetDtr(bool on) { return SetModemBit(fd_, TIOCM_DTR, on); }
int SerialDevice::SetRts(bool on) { return SetModemBit(fd_, TIOCM_RTS, on); }

void SerialDevice::Abort() {
  aborted_.store(true);
  if (wakeFd_ >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
  }
}

void SerialDevice::ClearAbort() {
  aborted_.store(false);
  if (wakeFd_ >= 0) {
    uint64_t value;
    while (::read(wakeFd_, &value, sizeof value) > 0) {
    }
  }
}

}  // namespace plat
