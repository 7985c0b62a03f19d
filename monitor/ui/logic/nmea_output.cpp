/*
 * Builds the commands that set the receiver's NMEA output. For NMEA mode it makes one $PSRF103
 * rate sentence per sentence kind, plus a $PSRF100 baud sentence when the baud changes. For binary
 * mode it makes the message-129 payload that switches to NMEA with the same rates. Both paths take
 * their rates from effective_rate, so they agree.
 */
#include <monitor/logic/nmea_output.h>

#include <algorithm>

#include <monitor/logic/reset_command.h>
#include <monitor/logic/text_format.h>

namespace merrow {
namespace {

constexpr uint8_t kSwitchToNmeaMessage = 129;
constexpr uint8_t kKeepDebugMode = 2;  // "do not change" for the debug messages

}  // namespace

int NmeaOutputConfig::effective_rate(int sentence) const {
  // An index outside the table, or a disabled sentence, gives rate 0; other rates are clamped to
  // 0..kMaxSentenceRate.
  if (sentence < 0 || sentence >= kNmeaSentenceKinds || !enabled[static_cast<size_t>(sentence)]) return 0;
  return std::clamp(rate[static_cast<size_t>(sentence)], 0, kMaxSentenceRate);
}

std::vector<std::string> nmea_output_sentences(const NmeaOutputConfig& config, uint32_t currentBaud) {
  std::vector<std::string> sentences;
  for (int i = 0; i < kNmeaSentenceKinds; ++i)
    sentences.push_back(with_nmea_checksum(format_text("$PSRF103,%02d,00,%02d,01", i, config.effective_rate(i))));
  if (config.baud != currentBaud)
    sentences.push_back(with_nmea_checksum(format_text("$PSRF100,1,%u,8,1,0", config.baud)));
  return sentences;
}

uint32_t switch_to_nmea_baud(const NmeaOutputConfig& config, uint32_t fallbackBaud) {
  // The binary payload holds the baud in two bytes, so a rate above 65535 falls back.
  return config.baud <= 0xFFFF ? config.baud : fallbackBaud;
}

std::array<uint8_t, kSwitchToNmeaSize> switch_to_nmea_payload(const NmeaOutputConfig& config,
                                                              uint32_t fallbackBaud) {
  std::array<uint8_t, kSwitchToNmeaSize> payload{};
  payload[0] = kSwitchToNmeaMessage;
  payload[1] = kKeepDebugMode;
  // Rate and checksum flag of GGA GLL GSA GSV RMC VTG, then MSS, EPE and ZDA off.
  for (int i = 0; i < kNmeaSentenceKinds; ++i) {
    payload[static_cast<size_t>(2 + 2 * i)] = static_cast<uint8_t>(config.effective_rate(i));
    payload[static_cast<size_t>(3 + 2 * i)] = 1;
  }
  // Bytes 14..19 keep rate 0 for the three trailing sentences and set their checksum flags at
  // bytes 15, 17 and 19.
  for (size_t i = 14; i < 20; i += 2) payload[i + 1] = 1;
  const uint32_t baud = std::min<uint32_t>(switch_to_nmea_baud(config, fallbackBaud), 0xFFFF);
  // The baud is stored big-endian: 38400 (0x9600) gives 0x96 in byte 22 and 0x00 in byte 23.
  payload[22] = static_cast<uint8_t>(baud >> 8);
  payload[23] = static_cast<uint8_t>(baud);
  return payload;
}

}  // namespace merrow
