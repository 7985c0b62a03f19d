/*
 * Out-of-line JsonText writers for values that need more than a single to_chars. fixed and general
 * check room() once for the longest text they can write and then write straight into the buffer,
 * so their value appears whole or not at all. string goes through put piece by piece, which drops
 * each piece that does not fit.
 */
#include <monitor/json_text.h>

#include <cstdio>

namespace merrow {

JsonText& JsonText::fixed(int64_t value, int decimals) {
  // Decimals outside 1..18 fall back to a plain integer; up to 18, scale stays within uint64_t.
  if (decimals <= 0 || decimals > 18) return number(value);
  if (room() < 48) return *this;
  if (value < 0) *p_++ = '-';
  // Negating in unsigned also covers INT64_MIN, whose magnitude does not fit in int64_t.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  p_ = std::to_chars(p_, end(), magnitude / scale).ptr;
  *p_++ = '.';
  char digits[24];
  const char* last = std::to_chars(digits, digits + sizeof digits, magnitude % scale).ptr;
  const auto length = static_cast<size_t>(last - digits);
  // Leading zeros of the fraction are padded in: -5 with 3 decimals gives "-0.005".
  for (size_t i = length; i < static_cast<size_t>(decimals); ++i) *p_++ = '0';
  std::memcpy(p_, digits, length);
  p_ += length;
  return *this;
}

JsonText& JsonText::general(double value, int precision) {
  if (room() < 40) return *this;
  const auto result = std::to_chars(p_, end(), value, std::chars_format::general, precision);
  // On a conversion error a lone 0 keeps the JSON valid.
  if (result.ec != std::errc{}) {
    *p_++ = '0';
    return *this;
  }
  p_ = result.ptr;
  return *this;
}

JsonText& JsonText::string(std::string_view text) {
  put('"');
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      put('\\');
      put(c);
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      put(escaped, 6);
    } else {
      put(c);
    }
  }
  put('"');
  return *this;
}

}  // namespace merrow
