// Number formatting for the writers, equal byte for byte to the C library's
// "%.Nd" and "%0W.Pf" (exact decimal value, ties to even) but without its
// format parsing and locale lookups: the conversion writes hundreds of
// thousands of numbers per datalog.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace datalog::text {

// "%.<minDigits>d"
inline void AppendInt(std::string& out, long long value, int minDigits = 1) {
  char digits[24];
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  const int count = static_cast<int>(end - digits);
  if (value < 0) out.push_back('-');
  if (count < minDigits) out.append(static_cast<size_t>(minDigits - count), '0');
  out.append(digits, end);
}

// "%.<precision>f", or "%0<width>.<precision>f" when width > 0.
inline void AppendFixed(std::string& out, double value, int precision, int width = 0) {
  // 309 integer digits at most for a double, plus sign, point and decimals.
  char digits[400];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
  const char* begin = digits;
  const char* end = result.ptr;
  const int count = static_cast<int>(end - begin);
  if (count >= width) {
    out.append(begin, end);
    return;
  }
  const size_t pad = static_cast<size_t>(width - count);
  if (!std::isfinite(value)) {  // the C library pads "nan" and "inf" with spaces
    out.append(pad, ' ');
    out.append(begin, end);
    return;
  }
  if (*begin == '-') {
    out.push_back('-');
    ++begin;
  }
  out.append(pad, '0');
  out.append(begin, end);
}

// The shortest decimal text (no exponent) that reads back as the same value.
inline void AppendShortest(std::string& out, double value) {
  char digits[400];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr);
}
inline void AppendShortest(std::string& out, float value) {
  char digits[400];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr);
}

}  // namespace datalog::text
