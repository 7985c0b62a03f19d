// A descriptor that another thread, or a signal handler, makes readable to
// end a wait at once. The reader blocks in poll() on its source and on this,
// so it sleeps while the receiver is silent and still stops without delay.
#pragma once

#include <cstdint>

namespace merrow {

class Wakeup {
 public:
  Wakeup();
  ~Wakeup();
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Makes fd() readable until clear(). Safe from any thread and from a
  // signal handler.
  void signal() const;
  void clear() const;

 private:
  int fd_ = -1;
};

enum class WaitResult { Ready, Woken, TimedOut };

// Waits until fd has input (or has hung up: a read then says why), until
// wake is signalled, or until timeoutMs pass (-1: no limit). fd -1 waits on
// wake alone. A signalled wake wins over input.
WaitResult wait_for_input(int fd, const Wakeup& wake, int timeoutMs);
// The same for room to write (or a connection made or refused).
WaitResult wait_for_output(int fd, const Wakeup& wake, int timeoutMs);

}  // namespace merrow
