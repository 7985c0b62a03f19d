/*
 * Catches SIGINT and SIGTERM and lets other threads notice them. The handler stores the first
 * signal and writes a byte into a non-blocking self-pipe. An InterruptWatch thread polls that pipe
 * and its own done pipe. On an interrupt it calls abort, then gives main kInterruptDeadlineMs to
 * signal done before it runs lastWords and calls _exit with 128 plus the signal.
 * InstallInterruptHandler must run before an InterruptWatch is built, or the watch polls only its
 * done pipe.
 */
#include "interrupt.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tavrinctl {
namespace {

// Only the first signal is kept, so SIGINT followed by SIGTERM still gives status 130.
std::atomic<int> caughtSignal{0};
// The handler writes to [1] and the waits poll [0]; nothing here reads [0], so it stays readable
// once written.
int pipeFds[2] = {-1, -1};

extern "C" void OnInterrupt(int signal) {
  int none = 0;
  caughtSignal.compare_exchange_strong(none, signal);
  if (pipeFds[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &byte, 1);
  }
}

// Waits for one of the descriptors until the deadline; the index of the
// readable one, or -1 at the deadline.
int WaitFor(const int* fds, int count, int timeoutMs) {
  // Room for two entries, so count must be 1 or 2.
  pollfd polled[2] = {};
  for (int i = 0; i < count; ++i) polled[i] = {fds[i], POLLIN, 0};
  for (;;) {
    const int n = ::poll(polled, nfds_t(count), timeoutMs);
    if (n < 0) continue;  // EINTR: our own handler ran
    if (n == 0) return -1;
    // The lowest readable index wins: when both pipes are ready, the done pipe is preferred.
    for (int i = 0; i < count; ++i)
      if (polled[i].revents) return i;
  }
}

}  // namespace

bool InstallInterruptHandler() {
  // The pipe is made once; later calls only reinstall the handlers.
  if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Without SA_RESTART, blocking calls such as poll fail with EINTR when the handler runs.
  action.sa_flags = 0;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  return true;
}

int InterruptFd() { return pipeFds[0]; }

bool Interrupted() { return caughtSignal.load() != 0; }

int InterruptExitStatus() {
  const int signal = caughtSignal.load();
  // SIGINT (2) gives 130.
  return signal ? 128 + signal : 0;
}

InterruptWatch::InterruptWatch(std::function<void()> abort, std::function<void()> lastWords)
    : abort_(std::move(abort)), lastWords_(std::move(lastWords)) {
  // Without a pipe there is no thread: the destructor only skips, and AwaitAbort returns at once.
  if (::pipe2(donePipe_, O_CLOEXEC) != 0) return;
  thread_ = std::thread([this] { Watch(); });
}

InterruptWatch::~InterruptWatch() {
  if (donePipe_[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(donePipe_[1], &byte, 1);
  }
  // The done byte wakes whichever wait Watch is in; the join comes before the descriptors close.
  if (thread_.joinable()) thread_.join();
  for (int fd : donePipe_)
    if (fd >= 0) ::close(fd);
}

void InterruptWatch::AwaitAbort() const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  // Checks every 1 ms for at most 100 ms, and returns early once abort_ has finished.
  while (thread_.joinable() && !aborted_.load() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void InterruptWatch::Watch() {
  const int both[2] = {donePipe_[0], InterruptFd()};
  // Index 1 is the interrupt pipe; with no handler installed, only the done pipe is polled.
  if (WaitFor(both, InterruptFd() >= 0 ? 2 : 1, -1) != 1) return;  // done first
  if (abort_) abort_();
  // Set only after abort_ returns, which AwaitAbort relies on.
  aborted_ = true;
  // Main logs out and returns; when it cannot within the deadline, the run
  // ends here without unwinding.
  if (WaitFor(both, 1, kInterruptDeadlineMs) == 0) return;
  // Reached only when main has not signalled done within the deadline; _exit runs no destructors.
  if (lastWords_) lastWords_();
  ::_exit(InterruptExitStatus());
}

}  // namespace tavrinctl
