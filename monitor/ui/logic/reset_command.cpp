#include <monitor/logic/reset_command.h>

#include <monitor/logic/text_format.h>

namespace merrow {
namespace {

// Position and time fields of a reset; the receiver ignores them unless told
// to take them, so they stay as the monitor has always sent them.
constexpr char kResetPrefix[] = "$PSRF104,0,0,0,96000,237759,922,12,";
constexpr uint32_t kClockDrift = 96000;
constexpr uint8_t kChannels = 12;
constexpr uint8_t kInitializeMessage = 128;

struct ResetCodes {
  char sentenceDigit;
  uint8_t binaryByte;
};

bool codes_for(ResetType type, ResetCodes& codes) {
  switch (type) {
    case ResetType::Cold: codes = {'4', 0x34}; return true;
    case ResetType::Warm: codes = {'2', 0x32}; return true;
    case ResetType::Hot: codes = {'1', 0x31}; return true;
    case ResetType::OnOff: break;
  }
  return false;
}

}  // namespace

std::string with_nmea_checksum(std::string_view sentence) {
  uint8_t sum = 0;
  for (size_t i = 1; i < sentence.size(); ++i) sum ^= static_cast<uint8_t>(sentence[i]);
  return std::string(sentence) + format_text("*%02X\r\n", static_cast<unsigned>(sum));
}

std::string reset_sentence(ResetType type) {
  ResetCodes codes{};
  if (!codes_for(type, codes)) return {};
  return with_nmea_checksum(std::string(kResetPrefix) + codes.sentenceDigit);
}

bool reset_payload(ResetType type, ResetPayload& payload) {
  ResetCodes codes{};
  if (!codes_for(type, codes)) return false;
  payload.fill(0);
  payload[0] = kInitializeMessage;
  // Bytes 1..12: ECEF X, Y, Z, all zero.
  payload[13] = static_cast<uint8_t>(kClockDrift >> 24);
  payload[14] = static_cast<uint8_t>(kClockDrift >> 16);
  payload[15] = static_cast<uint8_t>(kClockDrift >> 8);
  payload[16] = static_cast<uint8_t>(kClockDrift);
  // Bytes 17..20 time of week, 21..22 week: zero.
  payload[23] = kChannels;
  payload[24] = codes.binaryByte;
  return true;
}

const char* reset_type_name(ResetType type) {
  switch (type) {
    case ResetType::Cold: return "Cold";
    case ResetType::Warm: return "Warm";
    case ResetType::Hot: return "Hot";
    case ResetType::OnOff: return "OnOff";
  }
  return "";
}

}  // namespace merrow
