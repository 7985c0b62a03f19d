#include <datalog/cli_convert.h>

#include <datalog/conversion.h>
#include <datalog/datalog_texts.h>
#include <datalog/nmea_sentences.h>
#include <datalog/record_filter.h>
#include <datalog/track_formats.h>
#include <datalog/track_texts.h>

#include "cli_options.h"

#include <charconv>
#include <ostream>
#include <string_view>

namespace datalog::cli {

namespace {

// The format words and extensions come from the table of formats.
std::string FormatWords(const char* separator) {
  std::string words;
  for (const TrackFormat& f : TrackFormats()) words += (words.empty() ? "" : separator) + std::string(f.name);
  return words;
}

std::string Extensions() {
  std::string list;
  for (const TrackFormat& f : TrackFormats()) {
    if (!f.sentences) list += std::string(list.empty() ? "" : ", ") + f.extension;  // NMEA is the default
    if (f.otherExtension) list += std::string(", ") + f.otherExtension;
  }
  return list;
}

}  // namespace

const char* ConvertUsage() {
  static const std::string usage = [] {
    std::string rollovers = "0";
    for (int n = 1; n <= kMaxWeekRollovers; ++n) rollovers += "|" + std::to_string(n);
    return "convert SOURCE TARGET [--format " + FormatWords("|") + "] [--filter F] [--from HH:MM --to HH:MM]\n"
           "          [--sentences LIST] [--split day|gap=MINUTES] [--week-rollover " + rollovers + "]";
  }();
  return usage.c_str();
}

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char kOtherOptions[] =
    "  --filter     all, time, distance, speeding or overtime (default all):\n"
    "                 time, distance, speeding: logged by that trigger\n"
    "                 overtime: logged outside the working time --from .. --to (local time)\n"
    "  --from, --to working time of the overtime filter, HH:MM (default 0:00 to 0:00)\n"
    "  --sentences  NMEA sentences after GSA (default gga,rmc,gll,vtg)\n"
    "  --split      day: one file per UTC day, TARGET's name with -YYYY-MM-DD;\n"
    "               gap=MINUTES: a new part after a longer gap (a new segment in GPX,\n"
    "                 a new line in KML and GeoJSON, a new file -1, -2 ... in NMEA and CSV)\n"
    "  --week-rollover N  add N x 1024 weeks (7168 days) to every date written\n";

std::string Help() {
  return "Converts a datalog text file into NMEA sentences, a GPX track, a KML document, CSV\n"
         "or GeoJSON. No receiver is needed. The last line names the format written.\n"
         "  --format     " + TrackFormatNames() + "; default from TARGET's extension\n"
         "                 (" + Extensions() + "), else nmea\n" + kOtherOptions;
}

// "day" or "gap=MINUTES".
bool ParseSplit(const std::string& text, SplitRule* split) {
  if (text == "day") {
    split->kind = SplitRule::kDay;
    return true;
  }
  if (text.rfind("gap=", 0) != 0) return false;
  const char* begin = text.data() + 4;
  const char* end = text.data() + text.size();
  int minutes = 0;
  const auto r = std::from_chars(begin, end, minutes);
  if (r.ec != std::errc() || r.ptr != end || minutes < 1 || minutes > kMaxGapMinutes) return false;
  split->kind = SplitRule::kGap;
  split->gapMinutes = minutes;
  return true;
}

int Usage(std::ostream& err, const std::string& problem) {
  err << "tavrinctl convert: " << problem << "\nusage: tavrinctl " << ConvertUsage() << "\n";
  return kExitUsage;
}

}  // namespace

int RunConvertCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::function<bool()>& interrupted) {
  ConvertRequest request;
  request.sentences = kSentencesAll;
  bool formatGiven = false;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << "usage: tavrinctl " << ConvertUsage() << "\n" << Help();
      return kExitOk;
    }
    const bool takesValue = a == "--format" || a == "--filter" || a == "--from" || a == "--to" ||
                            a == "--sentences" || a == "--split" || a == "--week-rollover";
    if (takesValue && i + 1 >= args.size()) return Usage(err, a + " needs a value");
    if (a == "--format") {
      const std::string& v = args[++i];
      formatGiven = true;
      request.format = FindTrackFormat(v);
      if (!request.format) return Usage(err, "unknown format: " + v + " (" + TrackFormatNames() + ")");
    } else if (a == "--filter") {
      const std::string& v = args[++i];
      if (!ParseFilterName(v, &request.filter.dataType)) return Usage(err, "unknown filter: " + v);
    } else if (a == "--from") {
      if (!ParseClock(args[++i], &request.filter.beginHour, &request.filter.beginMinute))
        return Usage(err, "--from takes HH:MM");
    } else if (a == "--to") {
      if (!ParseClock(args[++i], &request.filter.endHour, &request.filter.endMinute))
        return Usage(err, "--to takes HH:MM");
    } else if (a == "--sentences") {
      if (!ParseSentences(args[++i], &request.sentences))
        return Usage(err, "--sentences takes gga,rmc,gll,vtg");
    } else if (a == "--split") {
      if (!ParseSplit(args[++i], &request.split)) return Usage(err, "--split takes day or gap=MINUTES (1 to 1440)");
    } else if (a == "--week-rollover") {
      const std::string& v = args[++i];
      if (v.size() != 1 || v[0] < '0' || v[0] > '0' + kMaxWeekRollovers)
        return Usage(err, "--week-rollover takes 0 to " + std::to_string(kMaxWeekRollovers));
      request.weekRollovers = v[0] - '0';
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(err, "unknown option: " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage(err, "SOURCE and TARGET are needed");
  request.source = files[0];
  request.target = files[1];
  if (!formatGiven) request.format = &TrackFormatForFile(request.target);
  // The page's own check of the working time, then the dialog's.
  if (request.filter.dataType == kDataOvertime && !WorkingTimeInOrder(request.filter)) {
    err << kTextEndBeforeBegin << "\n";
    return kExitUsage;
  }
  if (const char* refused = CheckRequest(request)) {
    err << refused << "\n";
    return kExitUsage;
  }

  Conversion conversion;
  if (interrupted) conversion.SetStopCheck(interrupted);
  const char* message = nullptr;
  switch (conversion.Prepare(request, &message)) {
    case Conversion::kFailed:
      // Ctrl-C while the header was awaited: stopped before anything began.
      if (interrupted && interrupted()) return kExitOk;
      err << message << "\n";
      return kExitFailed;
    case Conversion::kNothing:
      return kExitOk;  // the header announces no records: nothing happens
    case Conversion::kReady:
      break;
  }
  ConvertHooks hooks;
  if (interrupted) hooks.keepGoing = [&interrupted] { return !interrupted(); };
  conversion.Run(StandardBiasMinutes(), hooks);
  const bool complete = conversion.Close();
  const ConvertCounts& counts = conversion.Counts();
  out << CompleteText(counts.records, counts.written, counts.skipped) << "\n";
  if (!conversion.CountLineMessage().empty()) err << conversion.CountLineMessage() << "\n";
  if (request.split.kind != SplitRule::kNone)
    for (const auto& file : conversion.Files()) out << file.path << ": " << file.records << " records\n";
  out << "Format: " << request.format->description << "\n";
  if (conversion.EarlyDates() && request.weekRollovers < kMaxWeekRollovers)
    err << TrNumber(kTextEarlyDatesCommand, request.weekRollovers + 1) << "\n";
  if (!complete) {
    err << (conversion.WriteFailure() ? conversion.WriteFailure() : kTextFailedToWrite) << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace datalog::cli
