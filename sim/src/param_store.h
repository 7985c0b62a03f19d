// The receiver's settings and their wire layouts: the three parameter blocks
// and the 92-byte block that GetAllParam answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/receiver.h"

namespace sim {

inline constexpr size_t kPowerBlockSize = 16;
inline constexpr size_t kNavBlockSize = 16;
inline constexpr size_t kDatalogBlockSize = 24;
inline constexpr size_t kNameFieldSize = 15;

Bytes EncodePower(const PowerSettings& p);
Bytes EncodeNav(const NavSettings& n);
Bytes EncodeDatalog(const DatalogSettings& d);
// Decoders check ranges a receiver would refuse; nullopt means refused.
std::optional<PowerSettings> DecodePower(const uint8_t* p);
std::optional<NavSettings> DecodeNav(const uint8_t* p);
std::optional<DatalogSettings> DecodeDatalog(const uint8_t* p);

struct ParamStore {
  std::string name;
  std::string firmware;
  bool passwordEnabled = false;
  std::string password;
  bool batteryLow = false;
  uint8_t protocol = kProtocolNmea;
  PowerSettings power;
  NavSettings nav;
  DatalogSettings datalog;

  static ParamStore FromOptions(const ReceiverOptions& o);
  ParamBlock Block() const;
};

// name padded with NULs to 15 bytes (cut to 14 characters).
Bytes NameField(const std::string& name);

}  // namespace sim
