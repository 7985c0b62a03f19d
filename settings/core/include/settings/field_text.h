// Numbers in edit fields: how the pages write them, read them, and check the
// fields that carry a range.
#pragma once

#include <string>

namespace settings {

// "%d" and "%.2f", the formats every page writes its fields with.
std::string FormatInt(int value);
std::string FormatDecimal(double value);

// The reading of a field as the pages do it: the leading number of the text,
// 0 when there is none. Whole numbers past the range of int are clamped
// rather than left undefined.
int ReadInt(const std::string& text);
double ReadDecimal(const std::string& text);

// A field whose text must be a number within a range.
struct RangeField {
  enum class Kind { kDecimal, kWhole };
  int id = 0;
  Kind kind = Kind::kDecimal;
  double min = 0.0;
  double max = 0.0;
};

// 1 when the whole text (blanks around it aside) is a number of the field's
// kind within its range; otherwise 0 and *message says what to type.
int CheckRangeField(const RangeField& field, const std::string& text, std::string* message);

}  // namespace settings
