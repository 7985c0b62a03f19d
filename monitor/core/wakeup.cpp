/*
 * Lets a signal handler or another thread cut short a poll. Wakeup wraps a nonblocking eventfd
 * whose counter signal raises and clear drains. wait_for polls it together with the caller's
 * descriptor. A pending wakeup wins over ready input or output, and it stays pending until clear,
 * so every later wait also returns Woken.
 */
#include <monitor/wakeup.h>

#include <cerrno>
#include <chrono>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace merrow {

// If eventfd fails, fd_ stays negative and signal and clear do nothing. poll ignores a negative
// descriptor, so waits then watch only the caller's one.
Wakeup::Wakeup() { fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

Wakeup::~Wakeup() {
  if (fd_ >= 0) ::close(fd_);
}

void Wakeup::signal() const {
  if (fd_ < 0) return;
  const uint64_t one = 1;
  // Only async-signal-safe calls here.
  [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
}

void Wakeup::clear() const {
  if (fd_ < 0) return;
  uint64_t value = 0;
  // The loop ends when the nonblocking read fails with EAGAIN; a single read already resets an
  // eventfd counter to zero.
  while (::read(fd_, &value, sizeof value) > 0) {
  }
}

namespace {

WaitResult wait_for(int fd, short events, const Wakeup& wake, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // A negative timeout waits without end: left stays -1 and the deadline goes unused.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    pollfd fds[2] = {{wake.fd(), POLLIN, 0}, {fd, events, 0}};
    int left = -1;
    if (timeoutMs >= 0) {
      // The remaining time is recomputed on each pass, so a retry after EINTR does not restart the
      // full timeout.
      const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      left = remaining > 0 ? static_cast<int>(remaining) : 0;
    }
    // A negative fd polls only the wakeup.
    const int n = ::poll(fds, fd >= 0 ? 2 : 1, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Nothing sensible to wait on; let the caller's read find the fault.
      return WaitResult::Ready;
    }
    if (fds[0].revents != 0) return WaitResult::Woken;
    if (n > 0) return WaitResult::Ready;
    return WaitResult::TimedOut;
  }
}

}  // namespace

WaitResult wait_for_input(int fd, const Wakeup& wake, int timeoutMs) { return wait_for(fd, POLLIN, wake, timeoutMs); }

WaitResult wait_for_output(int fd, const Wakeup& wake, int timeoutMs) {
  return wait_for(fd, POLLOUT, wake, timeoutMs);
}

}  // namespace merrow
