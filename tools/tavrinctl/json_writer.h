// Just enough JSON for tavrinctl's output: one object, keys in the order
// written, nested objects, and strings that may hold any bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrinctl {

// The bytes as a JSON string: quote and backslash escaped, control
// characters and every byte outside ASCII as \u00xx (a receiver's name is
// untrusted bytes, not text in a known encoding).
std::string JsonString(std::string_view bytes);

class JsonObject {
 public:
  JsonObject& Number(std::string_view key, int64_t value);
  // A value that is not finite becomes null. A float carries 7 digits.
  JsonObject& Real(std::string_view key, double value, int significantDigits = 9);
  JsonObject& Bool(std::string_view key, bool value);
  JsonObject& String(std::string_view key, std::string_view value);
  JsonObject& Null(std::string_view key);
  JsonObject& Object(std::string_view key, const JsonObject& value);
  std::string Text() const { return "{" + body_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string body_;
};

}  // namespace tavrinctl
