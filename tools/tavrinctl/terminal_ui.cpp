/*
 * Shows the connection manager's Connecting wait and password question on a terminal. Begin starts
 * a watcher thread that shows elapsed seconds on standard error and calls cancel once the
 * interrupt pipe is readable. End wakes the watcher with a byte on closePipe_ and joins it.
 * TerminalPrompt answers with the given digits, or reads hidden digits from a terminal while
 * KeepAliveTimer calls keepAlive every 2000 ms. The timer is stopped and joined before answer is
 * called.
 */
#include "terminal_ui.h"

#include "interrupt.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace tavrinctl {

TerminalWait::TerminalWait() {
  // With no pipe, Watch returns at once: no progress line and no Ctrl-C cancel.
  if (::pipe2(closePipe_, O_CLOEXEC | O_NONBLOCK) != 0) closePipe_[0] = closePipe_[1] = -1;
}

TerminalWait::~TerminalWait() {
  End();
  for (int fd : closePipe_)
    if (fd >= 0) ::close(fd);
}

void TerminalWait::Begin(std::function<void()> cancel) {
  // Ends any running watcher first; assigning over a joinable std::thread would terminate the
  // process.
  End();
  char drain[16];
  // Drains the byte left by the previous End, or the new watcher would stop at once; a read on the
  // empty non-blocking pipe fails and ends the loop.
  while (closePipe_[0] >= 0 && ::read(closePipe_[0], drain, sizeof drain) > 0) {
  }
  // The attempt runs on the link's owner while this thread drains its
  // results; the line and Ctrl-C are watched beside them.
  watcher_ = std::thread([this, cancel = std::move(cancel)] { Watch(cancel); });
}

void TerminalWait::End() {
  // A no-op without a running watcher, so End twice, or the destructor after End, is harmless.
  if (!watcher_.joinable()) return;
  const char byte = 1;
  if (closePipe_[1] >= 0) {
    [[maybe_unused]] ssize_t n = ::write(closePipe_[1], &byte, 1);
  }
  watcher_.join();
}

void TerminalWait::Watch(const std::function<void()>& cancel) {
  const bool showProgress = ::isatty(STDERR_FILENO);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (closePipe_[0] < 0) break;  // no pipe: nothing to wait on
    // poll ignores a negative descriptor, so before the handler is installed only closePipe_ is
    // watched.
    pollfd fds[2] = {{closePipe_[0], POLLIN, 0}, {InterruptFd(), POLLIN, 0}};
    // The 250 ms timeout sets how often the progress line is redrawn.
    int n = ::poll(fds, 2, 250);
    // Close is checked first: when both are ready, End wins and cancel is not called.
    if (n > 0 && (fds[0].revents & POLLIN)) break;
    if (n > 0 && (fds[1].revents & POLLIN)) {
      if (cancel) cancel();
      break;
    }
    if (showProgress) {
      auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::steady_clock::now() - start).count();
      // \r redraws the same line; after 3 s it reads "... 3s".
      std::fprintf(stderr, "\rConnecting: Waiting ... %llds (Ctrl-C to cancel)",
                   static_cast<long long>(seconds));
    }
  }
  // Erases the progress line so later output starts on a clean line.
  if (showProgress) std::fprintf(stderr, "\r\033[K");
}

namespace {

// Sends the keep-alive every 2000 ms until stopped; stops before Ask returns.
class KeepAliveTimer {
 public:
  explicit KeepAliveTimer(const std::function<void()>& tick)
      : thread_([this, tick] {
          std::unique_lock<std::mutex> hold(lock_);
          // The predicate makes wait_for return false only on timeout, so the first tick comes
          // 2000 ms after start and none comes once stop_ is set.
          while (!wake_.wait_for(hold, std::chrono::milliseconds(2000), [this] { return stop_; })) {
            // The lock is released during tick, so the destructor can set stop_ while a tick runs.
            hold.unlock();
            tick();
            hold.lock();
          }
        }) {}
  ~KeepAliveTimer() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    // After the join no tick can run, so keepAlive never runs after answer.
    thread_.join();
  }

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

// Reads one line with echo off, keeping what the dialog's field keeps: digits
// only, at most four. False on Ctrl-C or end of input.
bool ReadHiddenDigits(std::string* digits) {
  termios saved{};
  const bool haveTermios = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (haveTermios) {
    termios quiet = saved;
    // Only echo is turned off; canonical mode stays, so bytes arrive after Enter and are read one
    // at a time.
    quiet.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::fprintf(stderr, "Enter Password: ");
  std::fflush(stderr);
  bool ok = false;
  digits->clear();
  for (;;) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {InterruptFd(), POLLIN, 0}};
    // A poll failure, such as EINTR from the handler, is retried; the interrupt then shows up on
    // fds[1].
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents & POLLIN) break;
    char c = 0;
    // A read of 0 at end of input returns false, the same as Ctrl-C.
    if (::read(STDIN_FILENO, &c, 1) != 1) break;
    if (c == '\n' || c == '\r') {
      ok = true;
      break;
    }
    // Non-digits and digits past the fourth are dropped, so typing 12a345 gives 1234.
    if (c >= '0' && c <= '9' && digits->size() < 4) digits->push_back(c);
  }
  // TCSAFLUSH also discards any input not yet read.
  if (haveTermios) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  std::fprintf(stderr, "\n");
  return ok;
}

}  // namespace

void TerminalPrompt::Ask(std::function<void()> keepAlive,
                         std::function<void(bool ok, const std::string& digits)> answer) {
  // Digits from the command line are used without asking, even when stdin is not a terminal.
  if (given_) return answer(true, *given_);
  if (!::isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "tavrinctl: the receiver is password protected; give --password\n");
    return answer(false, {});
  }
  std::string digits;
  bool ok = false;
  {
    // The block ends the timer before answer is called, so no keep-alive overlaps the answer.
    KeepAliveTimer timer(keepAlive);
    ok = ReadHiddenDigits(&digits);
  }
  answer(ok, digits);
}

}  // namespace tavrinctl
