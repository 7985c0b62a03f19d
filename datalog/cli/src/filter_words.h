// The words of the datalog commands for the Processing page's filter and
// working time, and the sentences after GSA.
#pragma once

#include <string_view>

namespace datalog::cli {

// "HH:MM" with hours 0..23 and minutes 0..59.
bool ParseClock(std::string_view text, int* hour, int* minute);
// A comma list of gga, rmc, gll, vtg (any case); empty items are ignored.
bool ParseSentences(std::string_view text, unsigned* flags);
// all, time, distance, speeding, overtime: the data type's index.
bool ParseFilterName(std::string_view text, int* dataType);

}  // namespace datalog::cli
