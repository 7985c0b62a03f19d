/*
 * Builds one JSON object as text: each setter appends a key and a value to body_ in call order,
 * and Text wraps them in braces. Duplicate keys are written as given.
 */
#include "json_writer.h"

#include <cmath>
#include <cstdio>

namespace tavrinctl {

std::string JsonString(std::string_view bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
      out += escape;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

void JsonObject::Key(std::string_view key) {
  // A comma goes before every key except the first.
  if (!body_.empty()) body_ += ',';
  body_ += JsonString(key);
  body_ += ':';
}

JsonObject& JsonObject::Number(std::string_view key, int64_t value) {
  Key(key);
  body_ += std::to_string(value);
  return *this;
}

JsonObject& JsonObject::Real(std::string_view key, double value, int significantDigits) {
  Key(key);
  if (!std::isfinite(value)) {
    body_ += "null";
    return *this;
  }
  char text[32];
  // %g gives valid JSON numbers, for example 0.1 as 0.1 and 1e20 as 1e+20; NaN and infinity are
  // excluded above because JSON has no literal for them.
  std::snprintf(text, sizeof text, "%.*g", significantDigits, value);
  body_ += text;
  return *this;
}

JsonObject& JsonObject::Bool(std::string_view key, bool value) {
  Key(key);
  body_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::String(std::string_view key, std::string_view value) {
  Key(key);
  body_ += JsonString(value);
  return *this;
}

JsonObject& JsonObject::Null(std::string_view key) {
  Key(key);
  body_ += "null";
  return *this;
}

JsonObject& JsonObject::Object(std::string_view key, const JsonObject& value) {
  Key(key);
  // The nested object's text is copied now, so later changes to it are not included.
  body_ += value.Text();
  return *this;
}

}  // namespace tavrinctl
