/*
 * Frames payloads as AA 55, a 16-bit little-endian length, the payload, an XOR checksum and 33 CC,
 * and reads such frames back one byte at a time through the SerialPort base. Results use the
 * link's codes: 0 for success, 1 for a time-out, and 3 for a bad argument, a bad frame or another
 * port failure. OpenPort and ClosePort record the port number and baud rate for callers.
 */
#include <link/framed_link.h>

#include <plat/device_map.h>
#include <plat/machine.h>
#include <plat/trace.h>

#include <cstdio>
#include <cstring>

// For example, the payload {0x01, 0x02, 0x04} gives 0x07.
uint8_t XorSum(const uint8_t* payload, uint16_t length) {
  if (!payload) return 3;
  if (length == 0) return 0;
  uint8_t sum = payload[0];
  for (uint16_t i = 1; i < length; ++i) sum ^= payload[i];
  return sum;
}

uint32_t CmdPayload::Append(const void* data, uint32_t count) {
  if (count == 0) return 0;
  // This check keeps fill_ at or below kCapacity, so the subtraction never wraps. A refused append
  // leaves the buffer unchanged.
  if (!data || count > kCapacity - fill_) return 3;
  std::memcpy(bytes_ + fill_, data, count);
  fill_ += count;
  return 0;
}

namespace {

// Maps the port layer's status to the link's: time-out 1, anything else 3.
uint32_t LinkStatus(uint32_t serialStatus) {
  if (serialStatus == kSpOk) return 0;
  return serialStatus == kSpTimeout ? 1 : 3;
}

}  // namespace

uint32_t FramedLink::OpenPort(uint32_t baud, int port) {
  if (port < 0) return 3;
  auto path = plat::DevicePathForCom(port);
  if (!path) {
    plat::Trace("Unable to open the port");
    return 3;
  }
  // The port number and rate are recorded only after a successful open, so a failed open keeps the
  // earlier values.
  if (Open(path->c_str(), baud) != kSpOk) return 3;
  portNumber_ = port;
  baudRate_ = baud;
  return 0;
}

uint32_t FramedLink::ClosePort() {
  if (Close() != kSpOk) return 3;
  portNumber_ = -1;
  baudRate_ = 0;
  return 0;
}

uint32_t FramedLink::ReadBytes(uint8_t* buffer, uint32_t count) {
  // The byte count is discarded; a short read comes back from the port as kSpTimeout and so gives
  // 1.
  if (!buffer || count > kMaxPayload) return 3;
  uint32_t got = 0;
  return LinkStatus(Read(buffer, count, &got));
}

uint32_t FramedLink::BinWrite(const uint8_t* payload, uint32_t length) {
  if (!payload || length > kMaxPayload) return 3;
  uint8_t frame[kMaxPayload + kFrameOverhead];
  frame[0] = 0xAA;
  frame[1] = 0x55;
  // The length goes low byte first: 17 gives 0x11 then 0x00.
  frame[2] = uint8_t(length & 0xFF);
  frame[3] = uint8_t(length >> 8);
  std::memcpy(frame + 4, payload, length);
  frame[4 + length] = XorSum(payload, uint16_t(length));
  frame[5 + length] = 0x33;
  frame[6 + length] = 0xCC;
  uint32_t put = 0;
  // The frame is kFrameOverhead bytes longer than the payload, so a 17-byte payload is sent as 24
  // bytes.
  return LinkStatus(Write(frame, length + kFrameOverhead, &put));
}

uint32_t FramedLink::BinRead(uint8_t* payload, uint32_t* length) {
  if (!payload || !length) return 3;
  readStart_ = plat::GetTickCount();
  // Look for AA 55. The byte after an AA is consumed with it, so AA AA 55 is
  // not a start.
  for (;;) {
    // The 2000 ms window runs from the start of this read, and unsigned subtraction keeps it right
    // across a tick wrap. A single byte read can still wait for its own port time-out.
    if (plat::GetTickCount() - readStart_ > kStartMarkWindowMs) {
      plat::Trace("**Bin Read TimeOut**\r\n");
      return 1;
    }
    uint8_t b = 0;
    if (uint32_t r = ReadBytes(&b, 1)) return r;
    if (b != 0xAA) continue;
    if (uint32_t r = ReadBytes(&b, 1)) return r;
    if (b == 0x55) break;
  }
  uint8_t lengthBytes[2];
  if (uint32_t r = ReadBytes(lengthBytes, 2)) {
    plat::Trace("**BinRead: GetDataLenValue Error**\r\n");
    return r;
  }
  const uint32_t n = uint32_t(lengthBytes[0]) | (uint32_t(lengthBytes[1]) << 8);
  // Only payload lengths from 2 to 256 are accepted.
  if (n < kMinReceivedPayload || n > kMaxPayload) {
    plat::Trace("**BinRead: Invalid data Len value**\r\n");
    return 3;
  }
  uint8_t body[kMaxPayload + 3];
  // The bytes read are the n payload bytes, the checksum and the two tail bytes, n + 3 in all.
  for (uint32_t i = 0; i < n + 3; ++i)
    if (uint32_t r = ReadBytes(body + i, 1)) return r;
  if (body[n + 1] != 0x33 || body[n + 2] != 0xCC) {
    char text[32];
    std::snprintf(text, sizeof text, "datalen = %u\r\n", n);
    plat::Trace("**BinRead: tail code error**\r\n");
    plat::Trace(text);
    plat::TraceBytes(body, n + 3);
    plat::Trace("End\n");
    return 3;
  }
  // The checksum covers the payload only, not the length bytes.
  if (body[n] != XorSum(body, uint16_t(n))) {
    plat::Trace("**BinRead: checksum error**\r\n");
    return 3;
  }
  // The caller's buffer is written only after every check has passed.
  std::memcpy(payload, body, n);
  *length = n;
  return 0;
}

uint32_t FramedLink::WriteRaw(const uint8_t* bytes, uint32_t count) {
  if (!bytes) return 3;
  uint32_t put = 0;
  return LinkStatus(Write(bytes, count, &put));
}

uint32_t FramedLink::WriteText(const char* text) {
  if (!text) return 3;
  // The bound of kMaxPayload + 1 lets an overlong text be refused without scanning it to the end.
  size_t length = strnlen(text, kMaxPayload + 1);
  if (length > kMaxPayload) return 3;
  std::lock_guard<std::mutex> hold(lock_);
  uint32_t put = 0;
  return LinkStatus(Write(text, uint32_t(length), &put));
}

uint32_t FramedLink::PurgeReceive() {
  // Always returns 0, since the port layer's purge returns nothing.
  SerialPort::PurgeReceive();
  return 0;
}
