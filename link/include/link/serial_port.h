// The lowest layer of the link to the receiver: one COM port with fixed
// time-outs and 8N1 framing. It knows nothing of frames.
//
// Reads go through a receive buffer: whatever the port holds (up to the
// buffer's size) comes in with one system call, and reads are served from
// it, with the time-outs a read straight from the port would have. A purge,
// an open and a close empty it along with the port's own input.
#pragma once

#include <plat/serial_device.h>

#include <array>
#include <cstddef>
#include <cstdint>

// Status codes of this layer.
enum SerialStatus : uint32_t {
  kSpOk = 0,
  kSpCannotOpen = 1,
  kSpNotOpen = 2,
  kSpTimeout = 3,  // fewer bytes moved than asked
  kSpError = 5,    // bad argument or system call failed
};

// The baud rates a user may choose, in the order the Connection page lists them.
inline constexpr uint32_t kBaudRates[6] = {4800, 9600, 19200, 38400, 57600, 115200};
// Index of a rate in kBaudRates, or -1.
int BaudRateIndex(uint32_t baud);

class SerialPort {
 public:
  SerialPort() = default;
  virtual ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  bool IsOpen() const { return device_.IsOpen(); }
  uint32_t Open(const char* path, uint32_t baud);
  uint32_t SetBaudRate(uint32_t baud);
  uint32_t Close();
  // count bytes within the total read time-out (5 ms a byte plus 2000 ms),
  // kSpTimeout with fewer.
  uint32_t Read(void* buffer, uint32_t count, uint32_t* bytesRead);
  uint32_t Write(const void* buffer, uint32_t count, uint32_t* bytesWritten);
  void PurgeReceive();

  // Makes a read or write blocked in another thread return at once with an
  // error (and every later one until the next Open). Used by Cancel.
  void AbortIo() { device_.Abort(); }

 private:
  size_t Buffered() const { return rxEnd_ - rxBegin_; }
  void DropBuffered() { rxBegin_ = rxEnd_ = 0; }
  // Moves up to count buffered bytes to out; how many it moved.
  uint32_t TakeBuffered(uint8_t* out, uint32_t count);

  plat::SerialDevice device_;
  // A burst of datalog blocks (the receiver sends up to 100 of 62 bytes
  // unasked) comes in a few reads.
  std::array<uint8_t, 4096> rx_{};
  size_t rxBegin_ = 0, rxEnd_ = 0;
};
