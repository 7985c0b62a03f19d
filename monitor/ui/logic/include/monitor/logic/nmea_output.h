// The "NMEA Configuration" dialog's effect: which NMEA sentences the receiver
// sends, how often, and at which line rate. In NMEA mode it becomes SiRF's
// $PSRF103 rate sentences (and $PSRF100 for a new line rate); in binary mode
// one message 129, which switches the receiver back to NMEA with the rates.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace merrow {

inline constexpr int kNmeaSentenceKinds = 6;  // GGA GLL GSA GSV RMC VTG, SiRF's order
inline constexpr int kMaxSentenceRate = 5;
inline constexpr std::array<const char*, kNmeaSentenceKinds> kNmeaSentenceNames{"GGA", "GLL", "GSA",
                                                                                 "GSV", "RMC", "VTG"};
inline constexpr std::array<uint32_t, 8> kBaudRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

struct NmeaOutputConfig {
  uint32_t baud = 57600;
  int interval = 1;  // seconds; the rate a newly ticked sentence takes
  std::array<bool, kNmeaSentenceKinds> enabled{true, false, true, true, true, false};
  std::array<int, kNmeaSentenceKinds> rate{1, 0, 1, 1, 1, 0};  // seconds between outputs, 0 off

  // The rate sent for a sentence: 0 when its box is not ticked.
  int effective_rate(int sentence) const;
};

// $PSRF103 for every sentence, then $PSRF100 when the line rate changes.
std::vector<std::string> nmea_output_sentences(const NmeaOutputConfig& config, uint32_t currentBaud);

inline constexpr size_t kSwitchToNmeaSize = 24;
// Message 129. Its line-rate field has 16 bits; a rate that does not fit
// (115200) leaves the receiver at fallbackBaud.
std::array<uint8_t, kSwitchToNmeaSize> switch_to_nmea_payload(const NmeaOutputConfig& config, uint32_t fallbackBaud);
// The line rate message 129 asks for.
uint32_t switch_to_nmea_baud(const NmeaOutputConfig& config, uint32_t fallbackBaud);

}  // namespace merrow
