/*
 * Converts settings between their structs and the configuration protocol's byte layouts. The
 * encoders write little-endian fields. The decoders read a fixed layout and return nullopt when
 * any value is out of range. ParamStore takes settings from receiver options. Block lays them out
 * in a fixed order: name, firmware, flags, protocol, padding, power, navigation, then datalog.
 */
#include "param_store.h"

#include <cmath>
#include <algorithm>
#include <cstring>

#include "wire.h"

namespace sim {

// The field is zero-filled and a name is cut to one byte short of it, so at least one zero byte
// always ends the name.
Bytes NameField(const std::string& name) {
  Bytes out(kNameFieldSize, 0);
  std::memcpy(out.data(), name.data(), std::min(name.size(), kNameFieldSize - 1));
  return out;
}

Bytes EncodePower(const PowerSettings& p) {
  // The mode byte and three zero bytes come first, then on-time, period and a constant 1 as u32
  // values, 16 bytes in all.
  Bytes out{p.mode, 0, 0, 0};
  wire::PutU32Le(out, p.onTimeMs);
  wire::PutU32Le(out, p.periodMs);
  wire::PutU32Le(out, 1);
  return out;
}

Bytes EncodeNav(const NavSettings& n) {
  // DecodeNav reads the rates back at offsets 0 to 5. It skips the 50 and 0 written next and finds
  // the elevation mask at offset 8.
  Bytes out(n.rates.begin(), n.rates.end());
  out.push_back(50);
  out.push_back(0);
  wire::PutU16Le(out, static_cast<uint16_t>(n.elevationMaskTenths));
  out.insert(out.end(), {n.dopMaskType, n.gdopMask, n.pdopMask, n.hdopMask, n.degradedMode, n.sbas});
  return out;
}

Bytes EncodeDatalog(const DatalogSettings& d) {
  Bytes out;
  wire::PutU32Le(out, d.enabled);
  wire::PutU32Le(out, d.overwriteWhenFull);
  wire::PutU32Le(out, d.withoutAltitude);
  wire::PutU32Le(out, d.intervalSeconds);
  wire::PutU32Le(out, d.intervalMetres);
  uint32_t bits;
  // The float's bit pattern goes out as a little-endian u32, and DecodeDatalog copies it back.
  std::memcpy(&bits, &d.speedLimitKmh, 4);
  wire::PutU32Le(out, bits);
  return out;
}

std::optional<PowerSettings> DecodePower(const uint8_t* p) {
  PowerSettings s;
  s.mode = p[0];
  s.onTimeMs = wire::GetU32Le(p + 4);
  s.periodMs = wire::GetU32Le(p + 8);
  // Mode 3 also needs an on-time of 200 to 900 ms and a period of 1000 to 10000 ms. For example,
  // 500 ms every 2000 ms passes, but 100 ms does not.
  if (s.mode > 4) return std::nullopt;
  if (s.mode == 3 && (s.onTimeMs < 200 || s.onTimeMs > 900 || s.periodMs < 1000 || s.periodMs > 10000))
    return std::nullopt;
  return s;
}

std::optional<NavSettings> DecodeNav(const uint8_t* p) {
  NavSettings s;
  for (size_t i = 0; i < 6; ++i) {
    if (p[i] > 5) return std::nullopt;
    s.rates[i] = p[i];
  }
  // Read as signed, so values above 0x7FFF turn negative and fail the 0 to 900 range check below.
  s.elevationMaskTenths = static_cast<int16_t>(wire::GetU16Le(p + 8));
  s.dopMaskType = p[10];
  s.gdopMask = p[11];
  s.pdopMask = p[12];
  s.hdopMask = p[13];
  s.degradedMode = p[14];
  s.sbas = p[15];
  if (s.elevationMaskTenths < 0 || s.elevationMaskTenths > 900) return std::nullopt;
  if (s.dopMaskType > 4 || s.degradedMode > 1 || s.sbas > 1) return std::nullopt;
  for (uint8_t mask : {s.gdopMask, s.pdopMask, s.hdopMask})
    if (mask < 1 || mask > 50) return std::nullopt;
  return s;
}

std::optional<DatalogSettings> DecodeDatalog(const uint8_t* p) {
  DatalogSettings s;
  s.enabled = wire::GetU32Le(p);
  s.overwriteWhenFull = wire::GetU32Le(p + 4);
  s.withoutAltitude = wire::GetU32Le(p + 8);
  s.intervalSeconds = wire::GetU32Le(p + 12);
  s.intervalMetres = wire::GetU32Le(p + 16);
  const uint32_t bits = wire::GetU32Le(p + 20);
  std::memcpy(&s.speedLimitKmh, &bits, 4);
  if (s.enabled > 1 || s.overwriteWhenFull > 1 || s.withoutAltitude > 1) return std::nullopt;
  // NaN, infinities and negative limits are refused. The two interval fields are taken unchecked.
  if (!std::isfinite(s.speedLimitKmh) || s.speedLimitKmh < 0.0f) return std::nullopt;
  return s;
}

ParamStore ParamStore::FromOptions(const ReceiverOptions& o) {
  ParamStore s;
  s.name = o.name.substr(0, kNameFieldSize - 1);
  s.firmware = o.firmware.substr(0, kNameFieldSize - 1);
  s.passwordEnabled = o.passwordEnabled;
  s.password = o.password;
  s.batteryLow = o.batteryLow;
  // Any protocol value other than SiRF falls back to NMEA.
  s.protocol = o.protocol == kProtocolSirf ? kProtocolSirf : kProtocolNmea;
  s.power = o.power;
  s.nav = o.nav;
  s.datalog = o.datalog;
  return s;
}

ParamBlock ParamStore::Block() const {
  Bytes b = NameField(name);
  Bytes fw = NameField(firmware);
  b.insert(b.end(), fw.begin(), fw.end());
  b.push_back(passwordEnabled ? 1 : 0);
  b.push_back(batteryLow ? 1 : 0);
  b.push_back(protocol);
  // Three zero bytes pad the header before the power settings.
  b.insert(b.end(), 3, 0);
  for (const Bytes& part : {EncodePower(power), EncodeNav(nav), EncodeDatalog(datalog)})
    b.insert(b.end(), part.begin(), part.end());
  ParamBlock block{};
  // Copies exactly the block's size, so b must be at least that long.
  std::memcpy(block.data(), b.data(), block.size());
  return block;
}

}  // namespace sim
