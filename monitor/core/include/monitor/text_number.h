// Numbers from receiver text. Everything here is untrusted: a malformed
// number reads as 0 and every result is clamped to the range of its field.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace merrow {

// Leading blanks, an optional sign and decimal digits, as atoi reads them;
// saturates instead of overflowing.
int64_t read_int(std::string_view text);
// A decimal number; anything unreadable, infinite or NaN reads as 0.
double read_double(std::string_view text);
// ddmm.mmmm (degreeDigits 2) or dddmm.mmmm (3) to micro-degrees, cut toward
// zero, computed in integers so that 4807.038 gives exactly 48117300.
int32_t read_coordinate(std::string_view text, int degreeDigits);

template <class T>
T clamp_to(int64_t value, int64_t low = std::numeric_limits<T>::min(),
           int64_t high = std::numeric_limits<T>::max()) {
  if (value < low) return static_cast<T>(low);
  if (value > high) return static_cast<T>(high);
  return static_cast<T>(value);
}

// Cuts toward zero, then clamps; NaN gives 0.
template <class T>
T cut_to(double value, int64_t low = std::numeric_limits<T>::min(),
         int64_t high = std::numeric_limits<T>::max()) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(low)) return static_cast<T>(low);
  if (value >= static_cast<double>(high)) return static_cast<T>(high);
  return static_cast<T>(static_cast<int64_t>(value));
}

}  // namespace merrow
