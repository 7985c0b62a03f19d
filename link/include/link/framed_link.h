// The framed link: AA 55 | length u16 LE | payload | XOR | 33 CC.
#pragma once

#include <link/serial_port.h>

#include <cstddef>
#include <cstdint>
#include <mutex>

inline constexpr uint16_t kFrameStart = 0x55AA;  // AA 55 on the wire
inline constexpr uint16_t kFrameEnd = 0xCC33;    // 33 CC on the wire
inline constexpr uint32_t kMaxPayload = 256;
inline constexpr uint32_t kMinReceivedPayload = 2;
inline constexpr uint32_t kFrameOverhead = 7;
inline constexpr uint32_t kStartMarkWindowMs = 2000;

// XOR of the payload bytes. A null pointer gives 3, as the receiver code
// always had it; an empty payload gives 0 rather than reading a byte that is
// not there.
uint8_t XorSum(const uint8_t* payload, uint16_t length);

// Payload builder: command ID first, then the request fields. Append refuses
// (result 3) what would not fit instead of writing past the buffer.
class CmdPayload {
 public:
  static constexpr uint32_t kCapacity = 120;
  uint32_t Append(const void* data, uint32_t count);
  uint32_t AppendByte(uint8_t b) { return Append(&b, 1); }
  const uint8_t* Data() const { return bytes_; }
  uint32_t Size() const { return fill_; }

 private:
  uint8_t bytes_[kCapacity] = {};
  uint32_t fill_ = 0;
};

class FramedLink : public SerialPort {
 public:
  // Opens COM<port> through the device map at the given baud rate.
  uint32_t OpenPort(uint32_t baud, int port);
  uint32_t ClosePort();
  uint32_t ReadBytes(uint8_t* buffer, uint32_t count);
  uint32_t BinWrite(const uint8_t* payload, uint32_t length);
  // payload must hold kMaxPayload bytes.
  uint32_t BinRead(uint8_t* payload, uint32_t* length);
  uint32_t WriteRaw(const uint8_t* bytes, uint32_t count);
  uint32_t WriteText(const char* text);
  uint32_t PurgeReceive();

  int PortNumber() const { return portNumber_; }
  uint32_t BaudRate() const { return baudRate_; }

 private:
  std::mutex lock_;  // taken only by WriteText
  uint32_t readStart_ = 0;
  int portNumber_ = -1;
  uint32_t baudRate_ = 0;
};
