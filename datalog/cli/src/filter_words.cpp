/*
 * Turns command words into Processing page settings: a clock time into hour and minute, a comma
 * list of sentence names into flag bits, and a filter name into its data type index.
 */
#include "filter_words.h"

#include <datalog/nmea_sentences.h>
#include <datalog/processing_settings.h>

#include <charconv>
#include <string>

namespace datalog::cli {

bool ParseClock(std::string_view text, int* hour, int* minute) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  auto number = [](std::string_view s, int limit, int* value) {
    // Each part has one or two digits. "7:5" gives 7 and 5; "24:00" and "123:0" fail, and "-1"
    // parses but is refused by the range check.
    if (s.empty() || s.size() > 2) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), *value);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && *value >= 0 && *value <= limit;
  };
  return number(text.substr(0, colon), 23, hour) && number(text.substr(colon + 1), 59, minute);
}

bool ParseSentences(std::string_view text, unsigned* flags) {
  *flags = 0;
  while (!text.empty()) {
    const auto comma = text.find(',');
    std::string name(text.substr(0, comma));
    // Only ASCII letters are lowered.
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (name == "gga") *flags |= kSentenceGGA;
    else if (name == "rmc") *flags |= kSentenceRMC;
    else if (name == "gll") *flags |= kSentenceGLL;
    else if (name == "vtg") *flags |= kSentenceVTG;
    else if (!name.empty()) return false;
    // A trailing comma leaves empty text and ends the loop. Empty text gives zero flags and true.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return true;
}

bool ParseFilterName(std::string_view text, int* dataType) {
  // kNames is indexed by t below kDataTypeCount, so the names stand in data-type order.
  static const char* const kNames[] = {"all", "time", "distance", "speeding", "overtime"};
  for (int t = 0; t < kDataTypeCount; ++t)
    if (text == kNames[t]) {
      *dataType = t;
      return true;
    }
  return false;
}

}  // namespace datalog::cli
