// A serial port on termios with the time-out model the programs were written
// for: a read or write is bounded by a total time-out (multiplier per byte
// plus a constant), or returns at once with what is there.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

inline constexpr uint32_t kMaxDword = 0xFFFFFFFFu;
// How long Close() lets written bytes drain: a command frame or two at any
// rate the receiver speaks, without letting a stopped line hold the close.
inline constexpr int kCloseDrainMs = 100;

// Same fields and meaning as the Win32 COMMTIMEOUTS the programs configure.
// readInterval == kMaxDword with both read totals 0: a read returns at once.
// All read fields 0: a read waits until every byte came (or the port fails).
struct CommTimeouts {
  uint32_t readInterval = 0;
  uint32_t readTotalMultiplier = 0;
  uint32_t readTotalConstant = 0;
  uint32_t writeTotalMultiplier = 0;
  uint32_t writeTotalConstant = 0;
};

class SerialDevice {
 public:
  SerialDevice();
  ~SerialDevice();
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  // Opens an existing device for reading and writing, exclusively (a second
  // open of the same device by any of our programs fails with EBUSY), raw 8N1.
  // Returns 0 or an errno value; a failure is also kept for LastOpenFailure()
  // (plat/open_failure.h), which words it for the user.
  int Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Lets what was written go out (WaitUntilSent with kCloseDrainMs), discards
  // what is still queued either way, then closes. 0 or an errno value;
  // closing a closed device is 0.
  int Close();
  // Waits until the output queue is empty, for at most timeoutMs. True when
  // it is (also for a device that has no output queue to ask about).
  bool WaitUntilSent(int timeoutMs);

  // Baud rate with 8 data bits, no parity, one stop bit. Returns 0 or an
  // errno value (EINVAL for a rate the driver does not know).
  int SetLine(uint32_t baud);
  void SetTimeouts(const CommTimeouts& t) { timeouts_ = t; }
  const CommTimeouts& Timeouts() const { return timeouts_; }

  // Reads up to count bytes under the time-outs. Returns 0 with *got bytes
  // (fewer than count means the time-out passed), or an errno value when the
  // port failed: EIO when the device went away, ECANCELED after Abort().
  int Read(void* buf, size_t count, size_t* got);
  // Reads what the port holds, up to count bytes, in one system call; waits
  // up to waitMs for the first byte when nothing is there. 0 with *got bytes
  // (0 when the wait passed), or an errno value as Read gives it.
  int ReadAvailable(void* buf, size_t count, int64_t waitMs, size_t* got);
  // Writes count bytes under the write time-out; 0 with *put bytes, or errno.
  int Write(const void* buf, size_t count, size_t* put);

  // Discards what is queued: received bytes, bytes not yet sent, or both.
  void Purge(bool receive, bool transmit);
  int SetDtr(bool on);
  int SetRts(bool on);

  // Ends a Read or Write blocked in another thread with ECANCELED, and every
  // later one until ClearAbort() or the next Open(). Safe from any thread.
  void Abort();
  void ClearAbort();
  bool Aborted() const { return aborted_.load(); }

  int fd() const { return fd_; }

 private:
  int OpenDevice(const std::string& path);
  int WaitFor(short events, int64_t deadlineMs);

  int fd_ = -1;
  int wakeFd_ = -1;  // eventfd that Abort() signals
  std::atomic<bool> aborted_{false};
  CommTimeouts timeouts_{};
};

}  // namespace plat
