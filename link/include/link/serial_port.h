// The lowest layer of the link to the receiver: one COM port with fixed
// time-outs and 8N1 framing. It knows nothing of frames.
#pragma once

#include <plat/serial_device.h>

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
  uint32_t Read(void* buffer, uint32_t count, uint32_t* bytesRead);
  uint32_t Write(const void* buffer, uint32_t count, uint32_t* bytesWritten);
  void PurgeReceive();

  // Makes a read or write blocked in another thread return at once with an
  // error (and every later one until the next Open). Used by Cancel.
  void AbortIo() { device_.Abort(); }

 private:
  plat::SerialDevice device_;
};
