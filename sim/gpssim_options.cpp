/*
 * Turns the gpssim command line into Settings. A single table, kOptions, drives both Usage and
 * Parse. Each row holds a name, an argument placeholder, help text, an error prefix and an apply
 * function, and rows without a name are help headings. Parse matches each argument exactly, takes
 * the next argv entry as its value when the row has an argument, and returns the first error as
 * text, with an empty string meaning success. Limits that involve more than one option are checked
 * only after every argument has been applied. The helper parsers accept a whole string within an
 * inclusive range, or nothing.
 */
#include "gpssim_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace gpssim {
namespace {

// Accepts only a whole decimal number in [lo, hi], and *out is left untouched on failure. "12"
// gives 12, and strtol skips leading spaces, so " 12" and "+12" pass too. "12x", "" and values
// beyond long's range fail.
bool Long(const char* s, long lo, long hi, long* out) {
  if (s == nullptr || *s == '\0') return false;
  char* end = nullptr;
  // errno is reset because strtol sets it only on overflow, and a stale value would reject good
  // input.
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  if (*end != '\0' || errno != 0 || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool Double(const char* s, double lo, double hi, double* out) {
  if (s == nullptr || *s == '\0') return false;
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  // The test is written as a negation so that NaN, which fails every comparison, is rejected.
  // "inf" parses fully but falls outside any finite hi.
  if (*end != '\0' || !(v >= lo && v <= hi)) return false;
  *out = v;
  return true;
}

bool Text(const char* s, size_t maxLength, std::string* out) {
  // The length is counted in bytes. A null pointer fails, but an empty string passes.
  if (s == nullptr || std::strlen(s) > maxLength) return false;
  *out = s;
  return true;
}

// "B" or "B:N": a block index and a count (default 1).
bool BlockAndCount(const char* s, PlannedTransferFault* f) {
  if (s == nullptr) return false;
  const std::string text = s;
  const size_t colon = text.find(':');
  long block = 0, count = 1;
  // The block runs 0..kLogCapacity and the count 1..kLogCapacity. "7" gives block 7 with count 1,
  // and "7:3" gives count 3. "7:" fails because the empty count is rejected.
  if (!Long(text.substr(0, colon).c_str(), 0, sim::kLogCapacity, &block)) return false;
  if (colon != std::string::npos && !Long(text.substr(colon + 1).c_str(), 1, sim::kLogCapacity, &count)) return false;
  f->atBlock = static_cast<uint32_t>(block);
  f->count = static_cast<uint32_t>(count);
  return true;
}

bool AddTransferFault(Settings& s, const char* v, sim::TransferFault kind) {
  // Only the kind is set here, and the other members take their defaults until BlockAndCount fills
  // them. Nothing is pushed for a bad value.
  PlannedTransferFault f{kind};
  if (!BlockAndCount(v, &f)) return false;
  s.transfer.push_back(f);
  return true;
}

// "P" or "P:SEED": the chance of a fault at each block sent.
bool RandomFaults(Settings& s, const char* v) {
  if (v == nullptr) return false;
  const std::string text = v;
  const size_t colon = text.find(':');
  sim::RandomTransferFaults r;
  long seed = 1;
  // "0.05:42" gives perBlock 0.05 and seed 42. "0.05" keeps seed 1, and a chance above 1 fails.
  if (!Double(text.substr(0, colon).c_str(), 0, 1, &r.perBlock)) return false;
  if (colon != std::string::npos && !Long(text.substr(colon + 1).c_str(), 0, 0xFFFFFFFFL, &seed)) return false;
  r.seed = static_cast<uint32_t>(seed);
  // A fresh r would lose dropLink, so a flag set earlier by --random-drop-link is carried over.
  // This lets the two options be given in either order.
  r.dropLink = s.randomTransfer && s.randomTransfer->dropLink;
  s.randomTransfer = r;
  return true;
}

// "I:KIND": a record index and the odd value it holds.
bool OddRecordOf(Settings& s, const char* v) {
  // These are the accepted kind names, and the comparison below is exact and case-sensitive.
  static const std::pair<const char*, sim::OddValue> kKinds[] = {
      {"nan-alt", sim::OddValue::NanAltitude},     {"inf-speed", sim::OddValue::InfiniteSpeed},
      {"lat-range", sim::OddValue::LatitudeRange}, {"lon-range", sim::OddValue::LongitudeRange},
      {"year-100", sim::OddValue::Year100},
  };
  if (v == nullptr) return false;
  const std::string text = v;
  const size_t colon = text.find(':');
  long index = 0;
  // The colon is required and the index runs 0..kLogCapacity-1. "12:nan-alt" records index 12 with
  // NanAltitude, while "12" and "12:NaN" fail.
  if (colon == std::string::npos || !Long(text.substr(0, colon).c_str(), 0, sim::kLogCapacity - 1, &index))
    return false;
  const std::string kind = text.substr(colon + 1);
  for (const auto& [name, value] : kKinds) {
    if (kind == name) {
      // Repeats are kept, so the same index may appear more than once.
      s.receiver.oddRecords.push_back({static_cast<uint32_t>(index), value});
      return true;
    }
  }
  return false;
}

// One row serves both the help text and parsing. apply returns false to reject a value, and Parse
// then puts complaint in front of the value.
struct Option {
  const char* name;  // nullptr: a section heading in help
  const char* arg;   // nullptr: a switch
  const char* help;
  const char* complaint;
  bool (*apply)(Settings& s, const char* value);
};

using S = Settings;
const Option kOptions[] = {
    {nullptr, nullptr, "Starting values:", nullptr, nullptr},
    {"--name", "TEXT", "device name (at most 14 characters)", "bad name",
     [](S& s, const char* v) { return Text(v, 14, &s.receiver.name); }},
    {"--firmware", "TEXT", "firmware version (default 3.13.1.39)", "bad firmware version",
     [](S& s, const char* v) { return Text(v, 14, &s.receiver.firmware); }},
    {"--variant", "N", "answer to the variant query (default 4)", "bad variant",
     [](S& s, const char* v) {
       long n;
       // The comma expression stores the value and yields true only once Long has succeeded, so a
       // bad value leaves variant unchanged. The other numeric rows follow the same pattern.
       return Long(v, 0, 255, &n) && (s.receiver.variant = static_cast<uint8_t>(n), true);
     }},
    {"--password", "DIGITS", "four digits; turns password protection on", "the password is four digits",
     [](S& s, const char* v) {
       // strspn counts leading digits, so 4 digits in a 4-character string means every character
       // is a digit. "12a4" gives 2 and fails.
       if (v == nullptr || std::strlen(v) != 4 || std::strspn(v, "0123456789") != 4) return false;
       s.receiver.password = v;
       // A valid password also switches protection on, and no option sets protection without one.
       s.receiver.passwordEnabled = true;
       return true;
     }},
    {"--battery-low", nullptr, "report a low battery", nullptr,
     [](S& s, const char*) { return s.receiver.batteryLow = true; }},
    {"--sirf", nullptr, "stream SiRF binary instead of NMEA", nullptr,
     [](S& s, const char*) { return (s.receiver.protocol = sim::kProtocolSirf, true); }},
    {"--ttff-scale", "F", "time to first fix factor (1.0 = real seconds)", "bad TTFF scale",
     [](S& s, const char* v) { return Double(v, 0, 1000, &s.receiver.ttffScale); }},
    {"--no-fix", nullptr, "start without a fix (first fix after a cold TTFF)", nullptr,
     [](S& s, const char*) { return (s.receiver.startWithFix = false, true); }},
    {"--epoch-ms", "N", "length of one output second in ms (default 1000)", "bad epoch length",
     [](S& s, const char* v) {
       long n;
       return Long(v, 10, 60000, &n) && (s.receiver.epochMs = static_cast<uint32_t>(n), true);
     }},
    {"--pace", nullptr, "write no faster than 57600 baud (also the datalog stream)", nullptr,
     [](S& s, const char*) { return s.receiver.pace = true; }},
    {"--lat", "DEG", "start latitude", "bad latitude",
     [](S& s, const char* v) { return Double(v, -89, 89, &s.receiver.startLatitude); }},
    {"--lon", "DEG", "start longitude", "bad longitude",
     [](S& s, const char* v) { return Double(v, -180, 180, &s.receiver.startLongitude); }},
    {"--alt", "M", "start altitude", "bad altitude",
     [](S& s, const char* v) { return Double(v, -1000, 20000, &s.receiver.startAltitude); }},
    {"--speed", "KMH", "speed along the loop track (0 = standing)", "bad speed",
     [](S& s, const char* v) { return Double(v, 0, 500, &s.receiver.speedKmh); }},
    {nullptr, nullptr, "Datalog:", nullptr, nullptr},
    {"--records", "N", "records in the datalog memory, 0..65536 (default 0)", "bad record count",
     [](S& s, const char* v) {
       long n;
       // Parse checks the sum with --grow-log again at the end.
       return Long(v, 0, sim::kLogCapacity, &n) && (s.receiver.logRecords = static_cast<uint32_t>(n), true);
     }},
    {"--seed", "S", "which trip the log holds (default 1)", "bad seed",
     [](S& s, const char* v) {
       long n;
       return Long(v, 0, 0xFFFFFFFFL, &n) && (s.receiver.logSeed = static_cast<uint32_t>(n), true);
     }},
    {"--odd-record", "I:KIND", "record I holds nan-alt, inf-speed, lat-range, lon-range or year-100",
     "bad odd record", [](S& s, const char* v) { return OddRecordOf(s, v); }},
    {"--grow-log", "N", "N more records join the log when its first end block goes out", "bad record count",
     [](S& s, const char* v) {
       long n;
       // The value is at least 1. Whether it fits with --records is checked only after all options
       // are read, so the two may come in any order.
       return Long(v, 1, sim::kLogCapacity, &n) && (s.receiver.growLogRecords = static_cast<uint32_t>(n), true);
     }},
    {"--report-records", "N", "GetDatalogInfo reports N records whatever the log holds", "bad record count",
     [](S& s, const char* v) {
       long n;
       // This is stored outside receiver and checked against nothing, so it changes only the
       // reported count, not the log itself.
       return Long(v, 0, 0xFFFFFFFFL, &n) && (s.reportedRecords = static_cast<uint32_t>(n), true);
     }},
    {nullptr, nullptr, "Faults (N replies; a negative N means every reply):", nullptr, nullptr},
    {"--silent", nullptr, "neither stream nor answer", nullptr,
     [](S& s, const char*) { return s.replies.silent = true; }},
    {"--drop-replies", "N", "do not send N replies", "bad reply count",
     [](S& s, const char* v) { return Long(v, -1000000, 1000000, &s.replies.drop); }},
    {"--corrupt-checksum", "N", "send N replies with a wrong checksum", "bad reply count",
     [](S& s, const char* v) { return Long(v, -1000000, 1000000, &s.replies.corruptChecksum); }},
    {"--corrupt-endmark", "N", "send N replies with a wrong end mark", "bad reply count",
     [](S& s, const char* v) { return Long(v, -1000000, 1000000, &s.replies.corruptEndMark); }},
    {"--noise", "N", "send noise before N replies", "bad reply count",
     [](S& s, const char* v) { return Long(v, -1000000, 1000000, &s.replies.noise); }},
    {"--late", "MS", "answer every reply MS late", "bad delay",
     [](S& s, const char* v) { return Long(v, 0, 600000, &s.replies.lateMs); }},
    {"--drop-link-after", "S", "close the line after S seconds", "bad time",
     [](S& s, const char* v) { return Double(v, 0, 1e7, &s.replies.dropLinkAfterSeconds); }},
    {nullptr, nullptr, "Datalog stream faults (B = block index, N = blocks; each fires once, a short block N times):", nullptr, nullptr},
    {"--lose-blocks", "B[:N]", "never send N blocks from block B", "bad block",
     [](S& s, const char* v) { return AddTransferFault(s, v, sim::TransferFault::LoseBlocks); }},
    {"--stray-blocks", "B[:N]", "send N older blocks again before block B", "bad block",
     [](S& s, const char* v) { return AddTransferFault(s, v, sim::TransferFault::StrayBlocks); }},
    {"--corrupt-blocks", "B[:N]", "send N blocks from block B with a wrong checksum", "bad block",
     [](S& s, const char* v) { return AddTransferFault(s, v, sim::TransferFault::CorruptBlocks); }},
    {"--short-block", "B[:N]", "send block B with 20 of its 52 record bytes N times, then whole", "bad block",
     [](S& s, const char* v) { return AddTransferFault(s, v, sim::TransferFault::ShortBlocks); }},
    {"--stall-at", "B", "fall silent before block B until the next start", "bad block",
     [](S& s, const char* v) { return AddTransferFault(s, v, sim::TransferFault::Stall); }},
    {"--drop-link-at", "B", "drop the line before block B", "bad block",
     [](S& s, const char* v) { return AddTransferFault(s, v, sim::TransferFault::DropLink); }},
    {"--stray-end-block", nullptr, "the end block names the last block instead of the count", nullptr,
     [](S& s, const char*) {
       // No value is read, so only the kind is set. Giving the option twice adds two entries.
       s.transfer.push_back({sim::TransferFault::StrayEndBlock});
       return true;
     }},
    {"--random-transfer-faults", "P[:SEED]", "a fault at each block with chance P (no dropped link)",
     "bad chance", [](S& s, const char* v) { return RandomFaults(s, v); }},
    {"--random-drop-link", nullptr, "random transfer faults may drop the line too", nullptr,
     [](S& s, const char*) {
       // Creates the random settings with their defaults if --random-transfer-faults has not come
       // yet. That option keeps this flag if it comes later.
       if (!s.randomTransfer) s.randomTransfer = sim::RandomTransferFaults{};
       return s.randomTransfer->dropLink = true;
     }},
    {nullptr, nullptr, "Program:", nullptr, nullptr},
    {"--com", "N", "enter the device as COMN in the device map", "bad COM number",
     [](S& s, const char* v) { return Long(v, 1, 255, &s.com); }},
    {"--quiet", nullptr, "print nothing but the device lines", nullptr,
     [](S& s, const char*) { return s.quiet = true; }},
    {"--help", nullptr, "this text", nullptr, [](S& s, const char*) { return s.help = true; }},
};

}  // namespace

// Heading rows print their help text alone on a line, and option rows print a padded name column
// followed by the help text.
std::string Usage() {
  std::string out = "usage: gpssim [options]\n";
  for (const Option& o : kOptions) {
    if (o.name == nullptr) {
      out += std::string(o.help) + "\n";
      continue;
    }
    std::string left = std::string("  ") + o.name + (o.arg ? std::string(" ") + o.arg : "");
    // Pads to 36 characters, or one space past the text when it is longer. "  --name TEXT" (13
    // characters) gets 23 spaces. "  --random-transfer-faults P[:SEED]" (35 characters) gets
    // exactly one.
    left.resize(std::max<size_t>(left.size() + 1, 36), ' ');
    out += left + o.help + "\n";
  }
  return out;
}

std::string Parse(int argc, char** argv, Settings& settings) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const Option* option = nullptr;
    for (const Option& o : kOptions)
      if (o.name != nullptr && arg == o.name) option = &o;
    if (option == nullptr) return "unknown option: " + std::string(arg);
    const char* value = nullptr;
    if (option->arg != nullptr) {
      // An option that needs a value but comes last fails with its prefix and placeholder, for
      // example "bad latitude: missing DEG".
      if (i + 1 >= argc) return std::string(option->complaint) + ": missing " + option->arg;
      // The value is consumed so the loop continues after it. A value that begins with "--" is
      // still taken as the value.
      value = argv[++i];
    }
    // Parsing stops at the first rejected value, and the options before it stay applied to
    // settings.
    if (!option->apply(settings, value)) return std::string(option->complaint) + ": " + value;
  }
  // Checked once every option is in, whatever their order.
  const sim::ReceiverOptions& r = settings.receiver;
  // The log may grow to logRecords plus growLogRecords, so the sum must fit kLogCapacity: a full
  // --records leaves no room for any --grow-log.
  const uint32_t records = r.logRecords + r.growLogRecords;
  if (records > sim::kLogCapacity)
    return "bad record count: " + std::to_string(r.logRecords) + " and " + std::to_string(r.growLogRecords) +
           " more exceed " + std::to_string(sim::kLogCapacity);
  // Indices are checked against the grown total, so an odd record may lie in the added part. With
  // 10 records and 5 grown, index 12 passes and 15 fails.
  for (const sim::OddRecord& odd : r.oddRecords)
    if (odd.index >= records)
      return "bad odd record: " + std::to_string(odd.index) + " (the log holds " + std::to_string(records) +
             " records)";
  return {};
}

}  // namespace gpssim
