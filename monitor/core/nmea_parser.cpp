// The NMEA half of FixParser: sentence scan, fields and the six sentences.
#include <algorithm>
#include <cmath>
#include <optional>

#include <monitor/fix_parser.h>
#include <monitor/local_time.h>
#include <monitor/text_number.h>

namespace merrow {
namespace {

// NMEA allows 82 characters; longer known sentences are taken as garbage.
constexpr size_t kMaxSentenceLength = 255;
constexpr size_t kMaxFieldLength = 32;
constexpr int kMaxPrn = 32;

std::optional<Sentence> sentence_type(std::string_view type) {
  if (type == "GGA") return Sentence::Gga;
  if (type == "GSA") return Sentence::Gsa;
  if (type == "GSV") return Sentence::Gsv;
  if (type == "RMC") return Sentence::Rmc;
  if (type == "GLL") return Sentence::Gll;
  if (type == "VTG") return Sentence::Vtg;
  return std::nullopt;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Many talkers may leave out the checksum, and older receivers do. A sentence
// ending in "*hh" is taken only when the XOR of the characters between '$'
// and '*' equals hh; one without any '*' is taken as it is; a '*' anywhere
// else means a damaged sentence.
bool has_checksum(std::string_view sentence) {
  return sentence.size() >= 4 && sentence[sentence.size() - 3] == '*';
}

bool checksum_ok(std::string_view sentence) {
  if (!has_checksum(sentence)) return sentence.find('*') == std::string_view::npos;
  const int high = hex_digit(sentence[sentence.size() - 2]);
  const int low = hex_digit(sentence[sentence.size() - 1]);
  if (high < 0 || low < 0) return false;
  unsigned sum = 0;
  for (size_t i = 1; i < sentence.size() - 3; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
  return sum == static_cast<unsigned>(high * 16 + low);
}

bool southern_or_western(std::string_view hemisphere) {
  return !hemisphere.empty() && (hemisphere[0] == 'S' || hemisphere[0] == 'W');
}

int32_t coordinate(std::string_view value, std::string_view hemisphere, int degreeDigits) {
  const int32_t micro = read_coordinate(value, degreeDigits);
  return southern_or_western(hemisphere) ? -micro : micro;
}

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// hhmmss(.sss): the first three pairs of characters and up to three digits
// of a fraction; an empty field gives 0.
TimeOfDay read_time(std::string_view text) {
  auto pair = [&](size_t at) { return at < text.size() ? static_cast<int>(read_int(text.substr(at, 2))) : 0; };
  TimeOfDay t;
  t.hour = std::clamp(pair(0), 0, 99);
  t.minute = std::clamp(pair(2), 0, 99);
  t.second = std::clamp(pair(4), 0, 99);
  if (text.size() > 7 && text[6] == '.') {
    int scale = 100;
    for (size_t i = 7; i < text.size() && i < 10 && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
      t.millisecond += (text[i] - '0') * scale;
  }
  return t;
}

uint16_t tenths(std::string_view text) {
  return cut_to<uint16_t>(std::round(read_double(text) * 10.0), 0, 65535);
}

}  // namespace

void FixParser::parse_nmea(const char* block, size_t length) {
  if (block == nullptr) return;
  std::lock_guard lock(mutex_);
  size_t i = 0;
  while (i < length) {
    if (block[i] != '$') {
      ++i;
      continue;
    }
    if (length - i < 6) return;
    const auto type = sentence_type(std::string_view(block + i + 3, 3));
    if (!type) {
      ++i;
      continue;
    }
    const uint32_t now = ticks_();
    lastDataTick_.store(now);
    seen_[static_cast<int>(*type)].store(true);
    // The sentence ends at CR or LF. A '$' or the end of the block first means
    // it was cut off; the next '$' is scanned again.
    size_t end = i + 1;
    while (end < length && block[end] != '\r' && block[end] != '\n' && block[end] != '$') ++end;
    if (end == length || block[end] == '$') {
      i = end;
      continue;
    }
    const std::string_view sentence(block + i, end - i);
    i = end;
    if (sentence.size() > kMaxSentenceLength || !checksum_ok(sentence)) continue;
    binaryMode_.store(false);
    record_interval(*type, now);
    take_sentence(*type, sentence);
    message_taken();
  }
}

void FixParser::record_interval(Sentence type, uint32_t now) {
  const int t = static_cast<int>(type);
  const uint32_t elapsed = now - lastSentenceTick_[t];
  if (sentenceCounted_[t]) {
    // The several GSV sentences of one epoch count as one.
    if (type == Sentence::Gsv && elapsed <= 900) return;
    interval_[t].store(elapsed);
  }
  sentenceCounted_[t] = true;
  lastSentenceTick_[t] = now;
}

void FixParser::take_sentence(Sentence type, std::string_view sentence) {
  // "$GPxxx," then the fields up to the '*' or the end.
  const std::string_view body = has_checksum(sentence) ? sentence.substr(0, sentence.size() - 3) : sentence;
  if (body.size() > 6 && body[6] != ',') return;
  Fields fields;
  size_t start = 1;
  while (fields.count < kMaxFields) {
    size_t comma = body.find(',', start);
    if (comma == std::string_view::npos) comma = body.size();
    const std::string_view field = body.substr(start, comma - start);
    if (field.size() > kMaxFieldLength) return;
    fields.text[fields.count++] = field;
    if (comma == body.size()) break;
    start = comma + 1;
  }
  switch (type) {
    case Sentence::Gga: parse_gga(fields); break;
    case Sentence::Gll: parse_gll(fields); break;
    case Sentence::Gsa: parse_gsa(fields); break;
    case Sentence::Gsv: parse_gsv(fields); break;
    case Sentence::Rmc: parse_rmc(fields); break;
    case Sentence::Vtg: parse_vtg(fields); break;
  }
}

void FixParser::store_local_time(int hour, int minute, int second, int millisecond, bool withDate) {
  model_.millisecond = clamp_to<uint16_t>(millisecond, 0, 999);
  CivilTime local;
  if (withDate && utc_to_local({model_.year, model_.month, model_.day, hour, minute, second}, local)) {
    model_.year = clamp_to<uint16_t>(local.year);
    model_.month = clamp_to<uint8_t>(local.month);
    model_.day = clamp_to<uint8_t>(local.day);
  } else {
    shift_time_of_day(hour, minute, second, biasSeconds_);
    local.hour = hour;
    local.minute = minute;
    local.second = second;
  }
  model_.hour = clamp_to<uint8_t>(local.hour);
  model_.minute = clamp_to<uint8_t>(local.minute);
  model_.second = clamp_to<uint8_t>(local.second);
}

void FixParser::parse_gga(const Fields& f) {
  if (!rmcSeen_) {
    const TimeOfDay t = read_time(f[1]);
    store_local_time(t.hour, t.minute, t.second, t.millisecond, false);
  }
  model_.latitude = coordinate(f[2], f[3], 2);
  model_.longitude = coordinate(f[4], f[5], 3);
  model_.fixQuality = clamp_to<uint16_t>(read_int(f[6]));
  model_.satellitesUsed = clamp_to<uint8_t>(read_int(f[7]), 0, kSlotCount);
  model_.hdop = tenths(f[8]);
  model_.altitude = cut_to<int16_t>(read_double(f[9]));
}

void FixParser::parse_gll(const Fields& f) {
  if (rmcSeen_) return;
  model_.latitude = coordinate(f[1], f[2], 2);
  model_.longitude = coordinate(f[3], f[4], 3);
  const TimeOfDay t = read_time(f[5]);
  // GLL comes only before any RMC, so no date is known yet.
  store_local_time(t.hour, t.minute, t.second, t.millisecond, false);
}

void FixParser::parse_rmc(const Fields& f) {
  rmcSeen_ = true;
  const TimeOfDay t = read_time(f[1]);
  model_.fixValid = (!f[2].empty() && f[2][0] == 'A') ? 1 : 0;
  model_.latitude = coordinate(f[3], f[4], 2);
  model_.longitude = coordinate(f[5], f[6], 3);
  model_.speed = cut_to<uint16_t>(read_double(f[7]) * 185.2, 0, 65535);
  model_.course = cut_to<uint16_t>(read_double(f[8]), 0, 65535);
  const std::string_view date = f[9];
  if (date.empty()) {
    model_.day = model_.month = 0;
    model_.year = 0;
  } else {
    auto pair = [&](size_t at) { return at < date.size() ? read_int(date.substr(at, 2)) : 0; };
    model_.day = clamp_to<uint8_t>(pair(0), 0, 99);
    model_.month = clamp_to<uint8_t>(pair(2), 0, 99);
    model_.year = clamp_to<uint16_t>(pair(4) + 2000, 2000, 2099);
  }
  store_local_time(t.hour, t.minute, t.second, t.millisecond, model_.year != 0);
}

// Taken only while no RMC came; the speed is kept in hundredths of km/h like
// the RMC speed, so that the display reads one unit in NMEA mode.
void FixParser::parse_vtg(const Fields& f) {
  if (rmcSeen_) return;
  model_.course = cut_to<uint16_t>(read_double(f[1]), 0, 65535);
  model_.speed = cut_to<uint16_t>(std::round(read_double(f[7]) * 100.0), 0, 65535);
}

void FixParser::parse_gsa(const Fields& f) {
  const int64_t mode = read_int(f[2]);
  model_.fixMode = (mode >= 1 && mode <= 3) ? static_cast<uint8_t>(mode) : 0;
  // The used count covers every filled slot, so that a PRN listed after an
  // empty slot is still scanned.
  int scanned = 0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const int64_t prn = read_int(f[3 + slot]);
    model_.usedPrns[slot] = (prn >= 1 && prn <= kMaxPrn) ? static_cast<uint8_t>(prn) : 0;
    if (model_.usedPrns[slot] != 0) scanned = slot + 1;
  }
  model_.satellitesUsed = static_cast<uint8_t>(scanned);
  model_.pdop = tenths(f[15]);
  model_.hdop = tenths(f[16]);
  model_.vdop = tenths(f[17]);
}

void FixParser::parse_gsv(const Fields& f) {
  const int64_t message = read_int(f[2]);
  const int inView = clamp_to<int>(read_int(f[3]), 0, kSlotCount);
  for (int slot = inView; slot < kSlotCount; ++slot) model_.inView[slot] = {};
  if (message < 1 || message > 3) return;
  const int first = static_cast<int>(message - 1) * 4;
  for (int group = 0; group < 4; ++group) {
    const int slot = first + group;
    if (slot >= inView) break;
    const int at = 4 + group * 4;
    SatelliteInView& sat = model_.inView[slot];
    const int64_t prn = read_int(f[at]);
    sat.prn = (prn >= 0 && prn <= 255) ? static_cast<uint8_t>(prn) : 0;
    sat.elevation = clamp_to<uint8_t>(read_int(f[at + 1]), 0, 90);
    sat.azimuth = clamp_to<uint16_t>(read_int(f[at + 2]), 0, 359);
    sat.signal = clamp_to<uint8_t>(read_int(f[at + 3]), 0, 99);
  }
}

}  // namespace merrow
