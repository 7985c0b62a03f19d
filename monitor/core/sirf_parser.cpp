// The binary half of FixParser: frames and messages 2, 4, 13, 16, 100, 255.
#include <algorithm>
#include <cmath>

#include <monitor/fix_parser.h>
#include <monitor/text_number.h>

namespace merrow {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 180.0 / kPi;
// Semi-major and semi-minor axes of the WGS-84 ellipsoid in metres, as to_geodetic needs them.
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84B = 6356752.3142;
// One unit of the binary velocity, 1/8 m/s, in km/h.
constexpr double kVelocityUnit = 0.45;

// The shifts are done on uint32_t so that a top byte of 80 or more cannot overflow int before the
// cast.
int32_t be32(const uint8_t* p) {
  return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
}
// Two bytes fit in int unsigned, and the cast gives the signed value, so FF FE gives -2.
int16_t be16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
uint16_t ube16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

struct Geodetic {
  double latitude = 0;   // radians
  double longitude = 0;  // radians
  double altitude = 0;   // metres above the ellipsoid
};

// ECEF to latitude, longitude and height on WGS-84, with one Bowring step.
Geodetic to_geodetic(double x, double y, double z) {
  const double a2 = kWgs84A * kWgs84A;
  const double b2 = kWgs84B * kWgs84B;
  // e2 and ep2 are the first and second eccentricity squared; theta is the first estimate that the
  // Bowring step below corrects.
  const double e2 = (a2 - b2) / a2;
  const double ep2 = (a2 - b2) / b2;
  const double p = std::hypot(x, y);
  const double theta = std::atan2(z * kWgs84A, p * kWgs84B);
  const double st = std::sin(theta);
  const double ct = std::cos(theta);
  Geodetic g;
  g.latitude = std::atan2(z + ep2 * kWgs84B * st * st * st, p - e2 * kWgs84A * ct * ct * ct);
  g.longitude = std::atan2(y, x);
  const double sl = std::sin(g.latitude);
  // This form of the height stays finite at the poles.
  g.altitude = p * std::cos(g.latitude) + z * sl - kWgs84A * std::sqrt(1.0 - e2 * sl * sl);
  return g;
}

}  // namespace

// The collector is fed under the parser lock. For each whole frame the output mode turns binary,
// the frame hook sees the payload before the model changes, and only then is the message
// dispatched.
void FixParser::parse_binary(const uint8_t* block, size_t length) {
  if (block == nullptr) return;
  std::lock_guard lock(mutex_);
  lastDataTick_.store(ticks_());
  collector_.push(block, length, [this](const uint8_t* payload, size_t size) {
    binaryMode_.store(true);
    if (frameHook_) frameHook_(payload, size);
    dispatch_frame(payload, size);
    message_taken();
  });
}

void FixParser::dispatch_frame(const uint8_t* payload, size_t length) {
  // The first payload byte is the message ID.
  switch (payload[0]) {
    case 2: take_navigation(payload, length); break;
    case 4: take_tracker(payload, length); break;
    case 13: take_visible_list(payload, length); break;
    // 16, 100 and the development text of 255 change nothing shown.
    default: break;
  }
}

// Message 2, measured navigation data.
void FixParser::take_navigation(const uint8_t* p, size_t n) {
  constexpr size_t kFixedPart = 29;
  // ID, three 4-byte positions, three 2-byte velocities, mode1, HDOP, mode2, week, time of week
  // and the satellite count make 29 bytes; the PRN list follows them.
  if (n < kFixedPart) return;
  for (int axis = 0; axis < 3; ++axis) {
    binary_.ecef[axis] = be32(p + 1 + axis * 4);
    // A raw 80, that is 10 m/s, gives 36 km/h.
    binary_.ecefVelocity[axis] = be16(p + 13 + axis * 2) * kVelocityUnit;
  }
  const double x = binary_.ecef[0], y = binary_.ecef[1], z = binary_.ecef[2];
  double north = 0, east = 0;
  if (x != 0 || y != 0 || z != 0) {
    const Geodetic g = to_geodetic(x, y, z);
    model_.latitude = cut_to<int32_t>(g.latitude * kRadToDeg * 1e6);
    model_.longitude = cut_to<int32_t>(g.longitude * kRadToDeg * 1e6);
    model_.altitude = cut_to<int16_t>(g.altitude);
    const auto& v = binary_.ecefVelocity;
    const double sinLat = std::sin(g.latitude), cosLat = std::cos(g.latitude);
    const double sinLon = std::sin(g.longitude), cosLon = std::cos(g.longitude);
    // The ECEF velocity is turned into local east and north components at this position, for the
    // course below.
    east = -sinLon * v[0] + cosLon * v[1];
    north = -sinLat * cosLon * v[0] - sinLat * sinLon * v[1] + cosLat * v[2];
  } else {
    // No position yet: the receiver sends zeros, which are no place on earth.
    model_.latitude = model_.longitude = 0;
    model_.altitude = 0;
  }
  const auto& v = binary_.ecefVelocity;
  // The speed is the full 3-D magnitude, vertical motion included: components 3, 4 and 0 give 5.
  model_.speed = cut_to<uint16_t>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 0, 65535);
  double course = 0;
  if (v[0] != 0 || v[1] != 0 || v[2] != 0) {
    // atan2(east, north) runs clockwise from north, so due west gives -90, which becomes 270. With
    // no position east and north stay 0 and the course is 0.
    course = std::atan2(east, north) * kRadToDeg;
    if (course < 0) course += 360.0;
  }
  model_.course = cut_to<uint16_t>(course, 0, 359);

  binary_.mode1 = p[19];
  // The HDOP byte counts in steps of 0.2, so a raw 6 is 1.2.
  binary_.hdop = p[20] * 0.2;
  binary_.mode2 = p[21];
  model_.binaryHdop = static_cast<float>(binary_.hdop);
  // Only the low three bits of mode1 hold the fix type.
  switch (binary_.mode1 & 0x07) {
    case 0: model_.fixMode = 0; model_.fixQuality = 0; break;
    case 1: case 2: case 3: case 5: model_.fixMode = 2; break;
    case 4: case 6: model_.fixMode = 3; break;
    default: break;  // dead reckoning keeps the mode it had
  }
  model_.week = ube16(p + 22);
  // The field counts hundredths of a second; the division keeps whole seconds, so 12345678 becomes
  // 123456.
  model_.timeOfWeek = static_cast<uint32_t>(be32(p + 24)) / 100;

  // The list is held to the sent count, the slot count and the bytes actually present: a count of
  // 12 in a 35-byte payload lists 6.
  const size_t listed = std::min<size_t>({p[28], kSlotCount, n - kFixedPart});
  binary_.satellitesInFix = p[28];
  model_.satellitesUsed = static_cast<uint8_t>(listed);
  for (size_t i = 0; i < kSlotCount; ++i) model_.usedPrns[i] = i < listed ? p[kFixedPart + i] : 0;
}

// Message 4, measured tracker data: 15 bytes per channel from byte 8.
void FixParser::take_tracker(const uint8_t* p, size_t n) {
  constexpr size_t kFirst = 8, kChannelSize = 15;
  if (n < kFirst) return;
  // As with message 2, the channels are held to the sent count, the slot count and the whole
  // 15-byte records present.
  const size_t channels = std::min<size_t>({p[7], kSlotCount, (n - kFirst) / kChannelSize});
  for (size_t i = 0; i < kSlotCount; ++i) {
    TrackerChannel& ch = binary_.channels[i];
    const uint8_t* c = p + kFirst + i * kChannelSize;
    // Slots past the channel count or with PRN 0 are emptied, so no stale satellite stays shown.
    if (i >= channels || c[0] == 0) {
      ch = {};
      continue;
    }
    ch.prn = c[0];
    // Azimuth comes in steps of 1.5 degrees and elevation in half degrees: raw 100 and 60 give 150
    // and 30.
    ch.azimuth = static_cast<uint16_t>(std::min(c[1] * 3 / 2, 359));
    ch.elevation = static_cast<uint8_t>(std::min(c[2] / 2, 90));
    ch.state = ube16(c + 3);
    // The signal shown is the strongest of the ten bytes at offsets 5 to 14.
    ch.signal = *std::max_element(c + 5, c + 15);
    // Only elevation and azimuth are copied into the satellite list; its PRN and signal are left
    // as they are.
    model_.inView[i].elevation = ch.elevation;
    model_.inView[i].azimuth = ch.azimuth;
  }
}

// Message 13, visible list: 5 bytes per satellite from byte 2.
void FixParser::take_visible_list(const uint8_t* p, size_t n) {
  constexpr size_t kFirst = 2, kEntrySize = 5;
  if (n < kFirst) return;
  const size_t count = std::min<size_t>({p[1], kSlotCount, (n - kFirst) / kEntrySize});
  // Slots past the listed count keep their earlier tracker data.
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = p + kFirst + i * kEntrySize;
    TrackerChannel& ch = binary_.channels[i];
    if (ch.prn != e[0]) ch = {};  // the levels belonged to another satellite
    ch.prn = e[0];
    // Here both angles are signed 16-bit whole degrees, unlike the scaled single bytes of message
    // 4.
    ch.azimuth = clamp_to<uint16_t>(be16(e + 1), 0, 359);
    ch.elevation = clamp_to<uint8_t>(be16(e + 3), 0, 90);
  }
}

}  // namespace merrow
