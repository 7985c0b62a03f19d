// What the last complete download saw of a receiver's log, kept in the
// registry per device name: enough to tell, at the next download, whether
// the log only grew since (its last record is still where it was) and so
// only the records after it need to cross the line.
#pragma once

#include <datalog/datalog_record.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace datalog {

// Under the program's options key; one string value per device name.
inline constexpr char kFingerprintKey[] = "SOFTWARE\\Tavrin\\Options\\LogFingerprint";

struct LogFingerprint {
  std::string deviceName;
  std::string firmware;
  // Records in the log at that download; the last is record `count` (block
  // count - 1). 0 after the log was deleted: everything is new.
  uint32_t count = 0;
  std::array<uint8_t, kDatalogRecordSize> last{};  // its 52 bytes as sent
  std::string when;  // the PC's local time of that download, "2026-12-08 10:20:30"

  bool operator==(const LogFingerprint&) const = default;
};

std::string FingerprintTime(const std::tm& localTime);

// The registry's text of a fingerprint and back; nullopt for a value that
// is not one (edited, truncated, of another version).
std::string EncodeFingerprint(const LogFingerprint& fingerprint);
std::optional<LogFingerprint> DecodeFingerprint(const std::string& deviceName, const std::string& text);

std::optional<LogFingerprint> LoadFingerprint(const std::string& deviceName);
bool SaveFingerprint(const LogFingerprint& fingerprint);

}  // namespace datalog
