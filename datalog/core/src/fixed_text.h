// Number formatting for the writers, equal byte for byte to the C library's
// "%.Nd" and "%0W.Pf" (exact decimal value, ties to even) but without its
// format parsing and locale lookups: the conversion writes hundreds of
// thousands of numbers per datalog.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

namespace detail {

// The digits of round(|value| x 10^precision), ties to even, computed exactly
// from the double's mantissa and exponent; false when the value is outside
// what 128 bits hold (the caller then asks the library).
inline bool ScaledDigits(double value, int precision, char* out, int* count) {
  static constexpr uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  if (precision < 0 || precision > 6) return false;
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biased != 0) {
    mantissa |= uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  using U128 = unsigned __int128;
  U128 q = 0;
  if (exponent >= 0) {
    if (exponent > 50) return false;
    q = (static_cast<U128>(mantissa) << exponent) * kPow10[precision];
  } else {
    const int shift = -exponent;
    const U128 n = static_cast<U128>(mantissa) * kPow10[precision];
    if (shift < 128) {
      q = n >> shift;
      const U128 rest = n - (q << shift);
      const U128 half = static_cast<U128>(1) << (shift - 1);
      if (rest > half || (rest == half && (q & 1))) ++q;
    } else {
      // Below 2^-75: rounds to zero at six decimals, never to a tie.
      q = 0;
    }
  }
  if (q <= UINT64_MAX) {  // the usual case, without 128-bit division
    *count = static_cast<int>(std::to_chars(out, out + 48, static_cast<uint64_t>(q)).ptr - out);
    return true;
  }
  char reversed[48];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + static_cast<int>(q % 10));
    q /= 10;
  } while (q != 0);
  for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  *count = n;
  return true;
}

}  // namespace detail

// "%.<precision>f", or "%0<width>.<precision>f" when width > 0.
inline void AppendFixed(std::string& out, double value, int precision, int width = 0) {
  // 309 integer digits at most for a double, plus sign, point and decimals.
  char digits[400];
  const char* begin = digits;
  const char* end = nullptr;
  int scaledCount = 0;
  char scaled[48];
  if (std::isfinite(value) && detail::ScaledDigits(value, precision, scaled, &scaledCount)) {
    // Sign, integer digits (at least one), point, `precision` decimals.
    char* p = digits;
    if (std::signbit(value)) *p++ = '-';
    const int integerDigits = scaledCount > precision ? scaledCount - precision : 0;
    if (integerDigits == 0) {
      *p++ = '0';
    } else {
      std::memcpy(p, scaled, static_cast<size_t>(integerDigits));
      p += integerDigits;
    }
    if (precision > 0) {
      *p++ = '.';
      for (int i = scaledCount; i < precision; ++i) *p++ = '0';
      const int fractionDigits = scaledCount < precision ? scaledCount : precision;
      std::memcpy(p, scaled + scaledCount - fractionDigits, static_cast<size_t>(fractionDigits));
      p += fractionDigits;
    }
    end = p;
  } else {
    end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision).ptr;
  }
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
