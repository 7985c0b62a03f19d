#include "stream_commands.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "wire.h"

namespace sim {
namespace {

constexpr uint8_t kMsgSetUart = 0xA5;
constexpr uint8_t kMsgInitialize = 128;
constexpr uint8_t kMsgSwitchToNmea = 129;
constexpr uint8_t kUserProtocol = 4;  // the configuration protocol on a port block

std::vector<std::string> Fields(std::string_view line) {
  // "$NAME,a,b*HH" -> {"NAME", "a", "b"}
  std::string_view body = line.substr(1, line.size() - 4);
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t comma = body.find(',', start);
    out.emplace_back(body.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

bool ToInt(const std::string& s, long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  *out = std::strtol(s.c_str(), &end, 10);
  return *end == '\0';
}

// Reset configuration of $PSRF104 and message 128: bit 2 clears memory
// (cold), bit 1 clears ephemeris (warm), otherwise a hot start. A factory
// reset (bit 3) is taken as cold.
ResetKind ResetFromBits(unsigned bits) {
  if (bits & 0x0C) return ResetKind::Cold;
  if (bits & 0x02) return ResetKind::Warm;
  return ResetKind::Hot;
}

}  // namespace

StreamCommand ParseSentence(std::string_view line) {
  StreamCommand cmd;
  if (!wire::NmeaChecksumValid(line)) return cmd;
  std::vector<std::string> f = Fields(line);
  long a = 0, b = 0, c = 0;
  if (f[0] == "QVTX815" && f.size() == 1) {
    cmd.kind = StreamCommand::Login;
  } else if (f[0] == "PSRF104" && f.size() == 9 && ToInt(f[8], &a) && a > 0 && a < 16) {
    // lat, lon, alt, clock drift, time of week, week, channels, reset configuration
    cmd.kind = StreamCommand::Reset;
    cmd.reset = ResetFromBits(static_cast<unsigned>(a));
  } else if (f[0] == "PSRF100" && f.size() >= 2 && ToInt(f[1], &a) && (a == 0 || a == 1)) {
    // protocol (0 SiRF binary, 1 NMEA), baud, data bits, stop bits, parity;
    // the line rate of a pseudo-terminal does not matter.
    cmd.kind = StreamCommand::SetProtocol;
    cmd.protocol = a == 0 ? kProtocolSirf : kProtocolNmea;
  } else if (f[0] == "PSRF103" && f.size() >= 4 && ToInt(f[1], &a) && ToInt(f[2], &b) &&
             ToInt(f[3], &c) && a >= 0 && a <= 5 && c >= 0 && c <= 255) {
    // message (0 GGA ... 5 VTG), mode (0 set rate, 1 query once), rate in seconds
    cmd.sentence = static_cast<int>(a);
    if (b == 1) {
      cmd.kind = StreamCommand::QueryOnce;
    } else if (b == 0) {
      cmd.kind = StreamCommand::SetRate;
      cmd.rate = static_cast<uint8_t>(c);
    }
  }
  return cmd;
}

StreamCommand ParseSirfMessage(const Bytes& m) {
  StreamCommand cmd;
  if (m.empty()) return cmd;
  switch (m[0]) {
    case kMsgSetUart:
      // The Login's UART message puts port 0 on the user protocol.
      if (m.size() >= 13 && m[1] == 0 && m[2] == kUserProtocol && m[3] == kUserProtocol)
        cmd.kind = StreamCommand::Login;
      break;
    case kMsgInitialize:
      // ECEF X Y Z, clock drift, time of week, week, channels, reset configuration
      if (m.size() == 25) {
        cmd.kind = StreamCommand::Reset;
        cmd.reset = ResetFromBits(m[24] & 0x0F);
      }
      break;
    case kMsgSwitchToNmea:
      // mode, then rate and checksum flag of GGA GLL GSA GSV RMC VTG, ...
      if (m.size() >= 14) {
        cmd.kind = StreamCommand::SetRates;
        for (size_t i = 0; i < 6; ++i) cmd.rates[i] = m[2 + 2 * i];
      }
      break;
    default:
      break;
  }
  return cmd;
}

}  // namespace sim
