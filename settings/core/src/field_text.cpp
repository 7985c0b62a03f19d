/*
 * Text helpers for settings fields: formatting whole and two-decimal numbers for display, lenient
 * parsing for reading values back, and a strict range check that builds the translated warning for
 * a RangeField.
 */
#include <settings/field_text.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cctype>

#include <settings/texts.h>

namespace settings {
namespace {

// Accepts trailing blanks after a number, so "12 " parses while "12a" does not.
bool OnlyBlanksFrom(const char* p) {
  while (*p != '\0') {
    if (!std::isspace(static_cast<unsigned char>(*p))) return false;
    ++p;
  }
  return true;
}

// "%g" of a bound: 90 rather than 90.000000.
std::string Bound(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// Replaces only the first occurrence of marker; if the marker is absent, the text is left as it
// is.
void Substitute(std::string* text, const std::string& marker, const std::string& value) {
  const size_t at = text->find(marker);
  if (at != std::string::npos) text->replace(at, marker.size(), value);
}

}  // namespace

std::string FormatInt(int value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return buffer;
}

std::string FormatDecimal(double value) {
  // Large enough for any double in "%.2f" (about 310 digits at most).
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

// Lenient: leading blanks and trailing text are ignored, text without digits gives 0, and
// out-of-range values are clamped, so "3000000000" becomes INT_MAX.
int ReadInt(const std::string& text) {
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Also lenient: text without a number gives 0.0.
double ReadDecimal(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The whole text must parse: a whole field rejects "5.5" because ".5" is left over, and a decimal
// field also rejects infinity and NaN. Overflow is caught through errno.
int CheckRangeField(const RangeField& field, const std::string& text, std::string* message) {
  const char* start = text.c_str();
  char* end = nullptr;
  double value = 0.0;
  bool parsed = false;
  errno = 0;
  if (field.kind == RangeField::Kind::kWhole) {
    const long long whole = std::strtoll(start, &end, 10);
    parsed = end != start && errno == 0 && OnlyBlanksFrom(end);
    value = static_cast<double>(whole);
  } else {
    value = std::strtod(start, &end);
    parsed = end != start && errno == 0 && std::isfinite(value) && OnlyBlanksFrom(end);
  }
  const bool whole = field.kind == RangeField::Kind::kWhole;
  if (!parsed) {
    if (message) *message = Tr(whole ? kTextEnterInteger : kTextEnterNumber);
    return 0;
  }
  // Bounds are inclusive, so "90" passes with a max of 90; a whole value is compared as a double.
  if (value < field.min || value > field.max) {
    if (message) {
      std::string text = Tr(whole ? kTextIntegerBetween : kTextNumberBetween);
      // The translated text carries %1 and %2 markers for the bounds, each filled with the %g form
      // of the bound.
      Substitute(&text, "%1", Bound(field.min));
      Substitute(&text, "%2", Bound(field.max));
      *message = text;
    }
    return 0;
  }
  return 1;
}

}  // namespace settings
