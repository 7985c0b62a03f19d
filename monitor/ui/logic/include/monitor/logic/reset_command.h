// The receiver's reset commands: the $PSRF104 sentence in NMEA mode and SiRF
// binary message 128 in binary mode, for a cold, warm or hot start. The
// on/off type of the TTFF test has no command.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace merrow {

// The order is the one the test settings store in tType.
enum class ResetType : int { Cold = 0, Warm = 1, Hot = 2, OnOff = 3 };

inline constexpr size_t kResetPayloadSize = 25;
using ResetPayload = std::array<uint8_t, kResetPayloadSize>;

// "$BODY" -> "$BODY*HH\r\n", HH the XOR of every character after '$' in
// upper-case hexadecimal.
std::string with_nmea_checksum(std::string_view sentence);

// The whole sentence with checksum and CR LF; empty for OnOff.
std::string reset_sentence(ResetType type);

// Message 128: ECEF X, Y, Z 0, clock drift 96000, time of week 0, week 0,
// 12 channels and the reset byte (0x34 cold, 0x32 warm, 0x31 hot).
// False for OnOff.
bool reset_payload(ResetType type, ResetPayload& payload);

const char* reset_type_name(ResetType type);  // "Cold", "Warm", "Hot", "OnOff"

}  // namespace merrow
