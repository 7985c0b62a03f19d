// NMEA 0183 sentences made from one datalog record: GSA, GGA, RMC, GLL and
// VTG. Each builder replaces *sentence with the sentence and its checksum
// ("*" and two upper-case hexadecimal digits), without a line end: the
// caller adds the one its medium needs. Result 1, or 0 with nothing written
// when the record or the sentence is missing, or when the record's position
// is not a number.
#pragma once

#include <datalog/datalog_record.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace datalog {

int BuildGSA(const DatalogRecord* record, std::string* sentence);
int BuildGGA(const DatalogRecord* record, std::string* sentence);
int BuildRMC(const DatalogRecord* record, std::string* sentence);
int BuildGLL(const DatalogRecord* record, std::string* sentence);
int BuildVTG(const DatalogRecord* record, std::string* sentence);

// The speed in knots that RMC and VTG carry, from the record's km/h.
double KnotsFromKmh(float kmh);

// XOR of every character after the leading '$'.
uint8_t NmeaChecksum(std::string_view sentence);

// The sentences that follow GSA, in the order they are written.
enum SentenceFlag : unsigned {
  kSentenceGGA = 1u << 0,
  kSentenceRMC = 1u << 1,
  kSentenceGLL = 1u << 2,
  kSentenceVTG = 1u << 3,
  kSentencesAll = kSentenceGGA | kSentenceRMC | kSentenceGLL | kSentenceVTG,
};

// GSA and then the chosen ones, each followed by `lineEnd`, appended to *out.
// 0 when the record gives no sentence.
int AppendSentences(const DatalogRecord& record, unsigned sentences, std::string_view lineEnd,
                    std::string* out);

}  // namespace datalog
