/*
 * Keeps one fingerprint per device name as a string value under kFingerprintKey in the platform
 * registry, with a value name of "Device-" followed by the name in hex. The encoding has five
 * ';'-separated fields: the format "1", the count in decimal, the last record's bytes in hex, the
 * firmware in hex, and the time text. Decoding splits at the first four ';' only and refuses any
 * field out of shape. Loading yields nothing when the key, the value or the decoding fails.
 */
#include <datalog/log_fingerprint.h>

#include <plat/registry.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace datalog {
namespace {

// Value names are compared without regard to case and values are one line:
// the name and the firmware go in as lower-case hex, so that no two names
// meet and no character of theirs can break the store's syntax.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::optional<std::string> Unhex(const std::string& hex) {
  // Only lower-case digits are accepted, exactly as Hex writes them. An odd length fails, and an
  // empty text gives an empty string.
  if (hex.size() % 2) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int v = 0;
    for (size_t k = i; k < i + 2; ++k) {
      const char c = hex[k];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return std::nullopt;
      v = v * 16 + d;
    }
    out += char(v);
  }
  return out;
}

std::string ValueName(const std::string& deviceName) { return "Device-" + Hex(deviceName); }

}  // namespace

std::string FingerprintTime(const std::tm& t) {
  char text[64];
  // Example: a tm for 2:05:09 on the ninth day of the first month of year 124 gives "2024-01-09
  // 02:05:09".
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

std::string EncodeFingerprint(const LogFingerprint& f) {
  // "1;count;hex52;hexfirmware;when": the time last, it holds a space.
  return "1;" + std::to_string(f.count) + ";" +
         Hex(std::string(reinterpret_cast<const char*>(f.last.data()), f.last.size())) + ";" +
         Hex(f.firmware) + ";" + f.when;
}

std::optional<LogFingerprint> DecodeFingerprint(const std::string& deviceName, const std::string& text) {
  std::vector<std::string> parts;
  size_t at = 0;
  // Only the first four ';' split the text. The remainder, including any further ';', is the time.
  for (int i = 0; i < 4; ++i) {
    const size_t semi = text.find(';', at);
    if (semi == std::string::npos) return std::nullopt;
    parts.push_back(text.substr(at, semi - at));
    at = semi + 1;
  }
  parts.push_back(text.substr(at));
  // The count must be 1 to 10 decimal digits, and the time at most 64 characters.
  if (parts[0] != "1" || parts[1].empty() || parts[1].size() > 10 ||
      parts[1].find_first_not_of("0123456789") != std::string::npos || parts[4].size() > 64)
    return std::nullopt;
  LogFingerprint f;
  f.deviceName = deviceName;
  const unsigned long long count = std::strtoull(parts[1].c_str(), nullptr, 10);
  // Ten digits can exceed 32 bits: "9999999999" is refused here.
  if (count > 0xFFFFFFFFull) return std::nullopt;
  f.count = uint32_t(count);
  const auto last = Unhex(parts[2]);
  const auto firmware = Unhex(parts[3]);
  // The last record must decode to exactly kDatalogRecordSize bytes.
  if (!last || last->size() != kDatalogRecordSize || !firmware) return std::nullopt;
  std::copy(last->begin(), last->end(), f.last.begin());
  f.firmware = *firmware;
  f.when = parts[4];
  return f;
}

std::optional<LogFingerprint> LoadFingerprint(const std::string& deviceName) {
  auto key = plat::RegKey::Open(kFingerprintKey);
  if (!key) return std::nullopt;
  const auto text = key->QueryString(ValueName(deviceName));
  if (!text) return std::nullopt;
  return DecodeFingerprint(deviceName, *text);
}

bool SaveFingerprint(const LogFingerprint& f) {
  auto key = plat::RegKey::Create(kFingerprintKey);
  return key && key->SetString(ValueName(f.deviceName), EncodeFingerprint(f));
}

}  // namespace datalog
