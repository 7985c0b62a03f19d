// The writers' own number formatting against the C library's printf.
#include "../../datalog/core/src/fixed_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// AppendFixed appends to the string it is given, so starting from an empty one yields just the
// formatted number.
std::string Ours(double v, int precision, int width) {
  std::string s;
  datalog::text::AppendFixed(s, v, precision, width);
  return s;
}

// printf's reference: a positive width gives zero padding through "%0*.*f"; 512 bytes hold 1e300
// with six decimals.
std::string Theirs(double v, int precision, int width) {
  char s[512];
  if (width > 0)
    std::snprintf(s, sizeof s, "%0*.*f", width, precision, v);
  else
    std::snprintf(s, sizeof s, "%.*f", precision, v);
  return s;
}

TEST(FixedText, MatchesPrintfOverEveryMagnitude) {
  // A fixed seed makes every run check the same 200000 values. The exponents from -80 to 80 scale
  // mantissas in (-1, 1) across about 48 decimal orders. The precision cycles through 0 to 6, and
  // every third value gets width 7.
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> exponent(-80, 80);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  for (int i = 0; i < 200000; ++i) {
    const double v = std::ldexp(mantissa(random), exponent(random));
    const int precision = i % 7;
    const int width = i % 3 == 0 ? 7 : 0;
    ASSERT_EQ(Ours(v, precision, width), Theirs(v, precision, width)) << v << " " << precision;
  }
}

TEST(FixedText, TiesSignsAndEdges) {
  // Exact binary halves test tie rounding, and the float-converted values carry the float's binary
  // error. The other values cover signed zero, huge and subnormal magnitudes, carries into a new
  // digit, and infinities and NaN.
  const double values[] = {0.5,    1.5,     2.5,        0.125,   0.375,    -0.125, 0.0625,  1e-7,
                           -1e-7,  -0.0,    0.0,        1e300,   -1e300,   DBL_MIN, DBL_TRUE_MIN,
                           2.5e15, 9.5e15,  1234567.5,  59.99995, 0.00005, 999999.9999995,
                           static_cast<double>(0.1f), static_cast<double>(100.15f), INFINITY, -INFINITY, NAN};
  for (double v : values)
    for (int precision = 0; precision <= 6; ++precision)
      for (int width : {0, 6, 7, 12}) EXPECT_EQ(Ours(v, precision, width), Theirs(v, precision, width)) << v;
}

TEST(FixedText, IntegersWithMinimumDigits) {
  // The most negative long long is included, whose negation does not fit.
  for (long long v : {0LL, 5LL, -5LL, 42LL, 255LL, -123456LL, 9223372036854775807LL, -9223372036854775807LL - 1}) {
    for (int digits : {1, 2, 3}) {
      std::string ours;
      datalog::text::AppendInt(ours, v, digits);
      char theirs[64];
      std::snprintf(theirs, sizeof theirs, "%.*lld", digits, v);
      EXPECT_EQ(ours, theirs);
    }
  }
}

}  // namespace
