// Input the receiver understands while it streams: the Login switch (text
// and SiRF message 0xA5), $PSRF100/103/104, and SiRF messages 128 and 129.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "sim/receiver.h"

namespace sim {

struct StreamCommand {
  enum Kind { Ignore, Login, Reset, SetProtocol, SetRate, QueryOnce, SetRates } kind = Ignore;
  ResetKind reset = ResetKind::None;
  uint8_t protocol = 0;      // SetProtocol: kProtocolNmea / kProtocolSirf
  int sentence = 0;          // SetRate, QueryOnce: 0 GGA 1 GLL 2 GSA 3 GSV 4 RMC 5 VTG
  uint8_t rate = 0;          // SetRate
  std::array<uint8_t, 6> rates{};  // SetRates (message 129)
};

// line: "$...*HH" without CR LF. Lines with a wrong checksum are ignored.
StreamCommand ParseSentence(std::string_view line);
// payload: a SiRF message, ID first, frame already checked.
StreamCommand ParseSirfMessage(const Bytes& payload);

}  // namespace sim
