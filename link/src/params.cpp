/*
 * Converts the receiver's parameter records between little-endian byte layouts and field structs.
 * Each Encode starts from a zeroed array, so bytes it does not set go out as zero. Each Decode
 * reads through a raw pointer with no length check, so the caller must supply every byte it reads.
 * AllParams::Decode cuts one block at fixed offsets and hands each slice to the matching Decode or
 * to TextField.
 */
#include <link/params.h>

#include <cstring>

// Little-endian: p[0] is the low byte, so the bytes 78 56 34 12 give 0x12345678.
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void WriteU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void WriteU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

std::array<uint8_t, NavParam::kSize> NavParam::Encode() const {
  std::array<uint8_t, kSize> b{};
  b[0] = ggaRate;
  b[1] = gllRate;
  b[2] = gsaRate;
  b[3] = gsvRate;
  b[4] = rmcRate;
  b[5] = vtgRate;
  b[6] = byte6;
  b[7] = byte7;
  // The signed mask travels as its 16-bit two's-complement pattern; -50 is written as CE FF, and
  // Decode restores it through int16_t.
  WriteU16(&b[8], uint16_t(elevationMaskTenths));
  b[10] = dopMaskType;
  b[11] = gdopMask;
  b[12] = pdopMask;
  b[13] = hdopMask;
  b[14] = degradedMode;
  b[15] = sbas;
  return b;
}

NavParam NavParam::Decode(const uint8_t* b) {
  NavParam p;
  p.ggaRate = b[0];
  p.gllRate = b[1];
  p.gsaRate = b[2];
  p.gsvRate = b[3];
  p.rmcRate = b[4];
  p.vtgRate = b[5];
  p.byte6 = b[6];
  p.byte7 = b[7];
  p.elevationMaskTenths = int16_t(ReadU16(&b[8]));
  p.dopMaskType = b[10];
  p.gdopMask = b[11];
  p.pdopMask = b[12];
  p.hdopMask = b[13];
  p.degradedMode = b[14];
  p.sbas = b[15];
  return p;
}

std::array<uint8_t, PowerParam::kSize> PowerParam::Encode() const {
  std::array<uint8_t, kSize> b{};
  // Bytes 1 to 3 stay zero; the 32-bit fields start at offset 4.
  b[0] = mode;
  WriteU32(&b[4], onTimeMs);
  WriteU32(&b[8], updatePeriodMs);
  WriteU32(&b[12], constant);
  return b;
}

PowerParam PowerParam::Decode(const uint8_t* b) {
  PowerParam p;
  p.mode = b[0];
  p.onTimeMs = ReadU32(&b[4]);
  p.updatePeriodMs = ReadU32(&b[8]);
  p.constant = ReadU32(&b[12]);
  return p;
}

std::array<uint8_t, DatalogParam::kSize> DatalogParam::Encode() const {
  std::array<uint8_t, kSize> b{};
  WriteU32(&b[0], enabled);
  WriteU32(&b[4], overwrite);
  WriteU32(&b[8], noAltitude);
  WriteU32(&b[12], timeIntervalS);
  WriteU32(&b[16], distanceIntervalM);
  uint32_t bits;
  // The float's bit pattern is copied rather than converted, so Decode's reverse memcpy gives back
  // the exact value.
  std::memcpy(&bits, &speedLimitKmh, 4);
  WriteU32(&b[20], bits);
  return b;
}

DatalogParam DatalogParam::Decode(const uint8_t* b) {
  DatalogParam p;
  p.enabled = ReadU32(&b[0]);
  p.overwrite = ReadU32(&b[4]);
  p.noAltitude = ReadU32(&b[8]);
  p.timeIntervalS = ReadU32(&b[12]);
  p.distanceIntervalM = ReadU32(&b[16]);
  uint32_t bits = ReadU32(&b[20]);
  std::memcpy(&p.speedLimitKmh, &bits, 4);
  return p;
}

// Stops at the first zero byte within size; a field with no zero yields all size bytes, so it need
// not be terminated.
std::string TextField(const uint8_t* field, size_t size) {
  const void* nul = std::memchr(field, 0, size);
  size_t length = nul ? size_t(static_cast<const uint8_t*>(nul) - field) : size;
  return std::string(reinterpret_cast<const char*>(field), length);
}

AllParams AllParams::Decode(const std::array<uint8_t, kAllParamSize>& block) {
  AllParams a;
  a.deviceName = TextField(&block[kNameOffset]);
  a.firmwareVersion = TextField(&block[kFirmwareOffset]);
  // The password flag needs exactly 1, while the battery flag takes any nonzero byte.
  a.passwordEnabled = block[kPasswordOffset] == 1;
  a.batteryLow = block[kBatteryOffset] != 0;
  a.nmea = block[kProtocolOffset] == kProtocolNmea;
  a.power = PowerParam::Decode(&block[kPowerOffset]);
  a.nav = NavParam::Decode(&block[kNavOffset]);
  a.datalog = DatalogParam::Decode(&block[kDatalogOffset]);
  return a;
}
