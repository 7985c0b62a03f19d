// Ctrl-C and SIGTERM. The handler only sets a flag and writes a byte to a
// pipe; the waits poll that pipe. A command where Ctrl-C is its Stop button
// reads Interrupted() or polls InterruptFd() itself and finishes as it sees
// fit. For every other command the watch below ends the run within half a
// second: it aborts the link's I/O, so that the command returns at once,
// and main logs out and leaves; a run that does not manage that in time is
// ended by the watch itself.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace tavrinctl {

// Installs the SIGINT/SIGTERM handler; false when the pipe cannot be made.
bool InstallInterruptHandler();
// The read end to poll; readable once an interrupt came. -1 before install.
int InterruptFd();
bool Interrupted();
// 130 after SIGINT, 143 after SIGTERM (128 + the signal), 0 before either.
int InterruptExitStatus();

inline constexpr int kInterruptDeadlineMs = 450;

class InterruptWatch {
 public:
  // abort: stops the running command's I/O (safe from any thread).
  // lastWords: what must happen even when the run is cut short (removing the
  // run's own device map entry); it must be safe without unwinding.
  InterruptWatch(std::function<void()> abort, std::function<void()> lastWords);
  // Main is done: the watch stops without ending the process.
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Main saw the interrupt itself: waits (briefly) until the watch has
  // aborted, so that an abort cannot land on main's own logout.
  void AwaitAbort() const;

 private:
  void Watch();

  std::function<void()> abort_;
  std::function<void()> lastWords_;
  std::atomic<bool> aborted_{false};
  int donePipe_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace tavrinctl
