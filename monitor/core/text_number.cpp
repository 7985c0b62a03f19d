#include <monitor/text_number.h>

#include <algorithm>
#include <charconv>

namespace merrow {
namespace {

constexpr int64_t kIntLimit = int64_t{1} << 53;

// Decimal digits at the front of text, saturating at kIntLimit.
int64_t leading_digits(std::string_view text, size_t* used) {
  int64_t value = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < kIntLimit) value = value * 10 + (text[i] - '0');
  }
  if (used) *used = i;
  return value < kIntLimit ? value : kIntLimit;
}

}  // namespace

int64_t read_int(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const int64_t value = leading_digits(text.substr(i), nullptr);
  return negative ? -value : value;
}

double read_double(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  double value = 0.0;
  // from_chars does not depend on the locale the window may have set.
  const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
  if (result.ec != std::errc{} || !std::isfinite(value)) return 0.0;
  return value;
}

int32_t read_coordinate(std::string_view text, int degreeDigits) {
  if (text.empty()) return 0;
  const size_t split = std::min(text.size(), static_cast<size_t>(degreeDigits));
  const int64_t degrees = read_int(text.substr(0, split));
  std::string_view minutes = text.substr(split);
  // Minutes in units of 1e-9, fraction digits past the ninth dropped.
  size_t used = 0;
  const int64_t whole = leading_digits(minutes, &used);
  int64_t nano = 0;
  int fractionDigits = 0;
  if (used < minutes.size() && minutes[used] == '.') {
    for (size_t i = used + 1; i < minutes.size() && minutes[i] >= '0' && minutes[i] <= '9'; ++i) {
      if (fractionDigits == 9) break;
      nano = nano * 10 + (minutes[i] - '0');
      ++fractionDigits;
    }
  }
  while (fractionDigits++ < 9) nano *= 10;
  // Whole minutes beyond any real coordinate are clamped before scaling.
  const int64_t wholeMinutes = std::min<int64_t>(whole, 1'000'000'000);
  const int64_t microFromMinutes = (wholeMinutes * 1'000'000'000 + nano) / 60'000;
  const int64_t micro = std::max<int64_t>(degrees, 0) * 1'000'000 + microFromMinutes;
  return clamp_to<int32_t>(micro);
}

}  // namespace merrow
