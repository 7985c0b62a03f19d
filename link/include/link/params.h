// The receiver's parameter blocks as they travel in frames, and the 92-byte
// block that GetAllParam returns. Encode/Decode give the exact wire bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct NavParam {
  static constexpr size_t kSize = 16;
  enum DopMaskType : uint8_t { kPdop = 1, kHdop = 2, kGdop = 3, kDopDisabled = 4 };
  uint8_t ggaRate = 0, gllRate = 0, gsaRate = 0, gsvRate = 0, rmcRate = 0, vtgRate = 0;
  uint8_t byte6 = 50;  // constant the receiver expects
  uint8_t byte7 = 0;
  int16_t elevationMaskTenths = 0;
  uint8_t dopMaskType = kPdop;  // as sent; 0 from the receiver reads as PDOP
  uint8_t gdopMask = 0, pdopMask = 0, hdopMask = 0;
  uint8_t degradedMode = 0;
  uint8_t sbas = 0;

  std::array<uint8_t, kSize> Encode() const;
  static NavParam Decode(const uint8_t* bytes);
};

struct PowerParam {
  static constexpr size_t kSize = 16;
  static constexpr uint8_t kManualMode = 3;
  uint8_t mode = 0;
  uint32_t onTimeMs = 0;
  uint32_t updatePeriodMs = 0;
  uint32_t constant = 1;

  std::array<uint8_t, kSize> Encode() const;
  static PowerParam Decode(const uint8_t* bytes);
};

struct DatalogParam {
  static constexpr size_t kSize = 24;
  uint32_t enabled = 0;
  uint32_t overwrite = 0;
  uint32_t noAltitude = 0;
  uint32_t timeIntervalS = 0;
  uint32_t distanceIntervalM = 0;
  float speedLimitKmh = 0.0f;

  std::array<uint8_t, kSize> Encode() const;
  static DatalogParam Decode(const uint8_t* bytes);
};

// Offsets of the 92-byte block.
inline constexpr size_t kAllParamSize = 92;
inline constexpr size_t kNameOffset = 0;
inline constexpr size_t kTextFieldSize = 15;
inline constexpr size_t kFirmwareOffset = 15;
inline constexpr size_t kPasswordOffset = 30;
inline constexpr size_t kBatteryOffset = 31;
inline constexpr size_t kProtocolOffset = 32;
inline constexpr size_t kPowerOffset = 36;
inline constexpr size_t kNavOffset = 52;
inline constexpr size_t kDatalogOffset = 68;

inline constexpr uint8_t kProtocolNmea = 1;
inline constexpr uint8_t kProtocolSirf = 2;

// A text field of the block: up to its first NUL, never past the field, even
// when the receiver filled all 15 bytes.
std::string TextField(const uint8_t* field, size_t size = kTextFieldSize);

struct AllParams {
  std::string deviceName;
  std::string firmwareVersion;
  bool passwordEnabled = false;
  bool batteryLow = false;
  bool nmea = true;  // byte 32 equals 1
  PowerParam power;
  NavParam nav;
  DatalogParam datalog;

  static AllParams Decode(const std::array<uint8_t, kAllParamSize>& block);
};

// Little-endian helpers shared by the encoders.
uint32_t ReadU32(const uint8_t* p);
uint16_t ReadU16(const uint8_t* p);
void WriteU32(uint8_t* p, uint32_t v);
void WriteU16(uint8_t* p, uint16_t v);
