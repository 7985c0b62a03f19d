// The protocol switch: an NMEA-style text command with the command-mode word,
// then the binary message that sets the UART to 57600 baud.
#include <link/cmd_msg.h>

#include <plat/machine.h>

#include <cstdio>
#include <string>

// Built once, on the first call, into a function-local static, so the returned pointer stays
// valid. The checksum is the XOR of the word's characters, written as two uppercase hex digits.
const char* LoginText() {
  static const std::string text = [] {
    const char word[] = "QVTX815";
    uint8_t sum = 0;
    for (const char* c = word; *c; ++c) sum ^= uint8_t(*c);
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%s*%02X\r\n", word, sum);
    return std::string(buf);
  }();
  return text.c_str();
}

// Two start bytes, a big-endian length 0x0031 = 49, the payload, a two-byte checksum and two end
// bytes: 4 + 49 + 2 + 2 = 57.
const std::array<uint8_t, 57>& LoginUartMessage() {
  static const std::array<uint8_t, 57> message = [] {
    std::array<uint8_t, 57> m{};
    m[0] = 0xA0;
    m[1] = 0xA2;
    m[2] = 0x00;
    m[3] = 0x31;
    uint8_t* payload = &m[4];
    payload[0] = 0xA5;
    const uint8_t port0[12] = {0x00, 0x04, 0x04, 0x00, 0x00, 0xE1, 0x00, 0x08, 0x01, 0x00, 0x00, 0x00};
    for (int i = 0; i < 12; ++i) payload[1 + i] = port0[i];
    // The payload is one id byte and four 12-byte blocks, 1 + 48 = 49. Blocks 1 to 3 set three
    // bytes each and keep the rest zero.
    for (int block = 1; block < 4; ++block) {
      payload[1 + 12 * block] = 0xFF;
      payload[2 + 12 * block] = 0x05;
      payload[3 + 12 * block] = 0x05;
    }
    uint32_t sum = 0;
    for (int i = 0; i < 49; ++i) sum += payload[i];
    // The sum of the 49 payload bytes is kept to 15 bits and stored high byte first.
    sum &= 0x7FFF;
    m[53] = uint8_t(sum >> 8);
    m[54] = uint8_t(sum);
    m[55] = 0xB0;
    m[56] = 0xB3;
    return m;
  }();
  return message;
}

uint32_t CMDMsg::Login() {
  if (!link_) return kResultWriteFailed;
  const auto& uart = LoginUartMessage();
  // Each round sends the text and then the binary message; the first failed write ends the call.
  for (uint32_t i = 0; i < kLoginRepeats; ++i) {
    if (link_->WriteText(LoginText()) != 0) return kResultWriteFailed;
    if (link_->WriteRaw(uart.data(), uint32_t(uart.size())) != 0) return kResultWriteFailed;
    plat::Sleep(kLoginPauseMs);
  }
  return kResultOk;
}
