#include <datalog/cli_convert.h>

#include <datalog/conversion.h>
#include <datalog/datalog_texts.h>
#include <datalog/nmea_sentences.h>
#include <datalog/record_filter.h>

#include "cli_options.h"

#include <charconv>
#include <ostream>
#include <string_view>

namespace datalog::cli {

const char kConvertUsage[] =
    "convert SOURCE TARGET [--format F] [--filter F] [--from HH:MM --to HH:MM] [--sentences LIST]";

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char kHelp[] =
    "Converts a datalog text file into NMEA sentences, a GPX track or a KML document.\n"
    "No receiver is needed.\n"
    "  --format     nmea, gpx or kml; default from TARGET's extension (.gpx, .kml), else nmea\n"
    "  --filter     all, time, distance, speeding or overtime (default all):\n"
    "                 time, distance, speeding: logged by that trigger\n"
    "                 overtime: logged outside the working time --from .. --to (local time)\n"
    "  --from, --to working time of the overtime filter, HH:MM (default 0:00 to 0:00)\n"
    "  --sentences  NMEA sentences after GSA (default gga,rmc,gll,vtg)\n";

int Usage(std::ostream& err, const std::string& problem) {
  err << "tavrinctl convert: " << problem << "\nusage: tavrinctl " << kConvertUsage << "\n";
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
      out << "usage: tavrinctl " << kConvertUsage << "\n" << kHelp;
      return kExitOk;
    }
    const bool takesValue = a == "--format" || a == "--filter" || a == "--from" || a == "--to" ||
                            a == "--sentences";
    if (takesValue && i + 1 >= args.size()) return Usage(err, a + " needs a value");
    if (a == "--format") {
      const std::string& v = args[++i];
      formatGiven = true;
      if (v == "nmea") request.format = OutputFormat::kNmea;
      else if (v == "gpx") request.format = OutputFormat::kGpx;
      else if (v == "kml") request.format = OutputFormat::kKml;
      else return Usage(err, "unknown format: " + v);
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
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(err, "unknown option: " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage(err, "SOURCE and TARGET are needed");
  request.source = files[0];
  request.target = files[1];
  if (!formatGiven) request.format = FormatFromFileName(request.target);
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
  if (!complete) {
    err << kTextFailedToWrite << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace datalog::cli
