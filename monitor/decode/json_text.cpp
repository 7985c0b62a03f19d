#include <monitor/json_text.h>

#include <cstdio>

namespace merrow {

JsonText& JsonText::fixed(int64_t value, int decimals) {
  if (decimals <= 0) return number(value);
  if (value < 0) out_ += '-';
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, magnitude / scale).ptr;
  out_.append(digits, end);
  out_ += '.';
  end = std::to_chars(digits, digits + sizeof digits, magnitude % scale).ptr;
  out_.append(static_cast<size_t>(decimals) - static_cast<size_t>(end - digits), '0');
  out_.append(digits, end);
  return *this;
}

JsonText& JsonText::general(double value, int precision) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, precision);
  if (result.ec != std::errc{}) {
    out_ += '0';
    return *this;
  }
  out_.append(digits, result.ptr);
  return *this;
}

JsonText& JsonText::string(std::string_view text) {
  out_ += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out_ += '\\';
      out_ += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out_ += escaped;
    } else {
      out_ += c;
    }
  }
  out_ += '"';
  return *this;
}

}  // namespace merrow
