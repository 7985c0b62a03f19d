// Helpers shared by the monitor's tests: sentences with their checksums,
// hand-built binary frames, a settable clock and a time zone for one test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace monitor_test {

// "$" + body + "*hh\r\n" with the XOR of the body.
inline std::string sentence(const std::string& body, const char* ending = "\r\n") {
  unsigned sum = 0;
  for (unsigned char c : body) sum ^= c;
  char check[4];
  std::snprintf(check, sizeof check, "%02X", sum);
  return "$" + body + "*" + check + ending;
}

inline void put_be16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

inline void put_be32(std::vector<uint8_t>& out, uint32_t v) {
  put_be16(out, v >> 16);
  put_be16(out, v & 0xFFFF);
}

// A0 A2, length, payload, checksum + checksumDelta, B0 B3.
inline std::vector<uint8_t> frame(const std::vector<uint8_t>& payload, int checksumDelta = 0) {
  unsigned sum = 0;
  for (uint8_t b : payload) sum += b;
  std::vector<uint8_t> out;
  out.reserve(payload.size() + 8);
  out.push_back(0xA0);
  out.push_back(0xA2);
  put_be16(out, static_cast<unsigned>(payload.size()));
  for (uint8_t b : payload) out.push_back(b);
  put_be16(out, ((sum & 0x7FFF) + checksumDelta) & 0xFFFF);
  out.push_back(0xB0);
  out.push_back(0xB3);
  return out;
}

inline uint32_t g_ticks = 0;
inline uint32_t fake_ticks() { return g_ticks; }

// Sets TZ for the life of the object; the parser reads it when created.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace monitor_test
