// convert: a datalog text file into NMEA, GPX or KML, on the conversion of
// the Convert To NMEA dialog, without a receiver.
#include "command_rows.h"

#include <datalog/conversion.h>
#include <datalog/datalog_texts.h>
#include <datalog/nmea_sentences.h>
#include <datalog/record_filter.h>

#include "filter_words.h"

#include <charconv>
#include <ostream>
#include <string_view>

namespace datalog::cli {

namespace {

const char kHelp[] =
    "Converts a datalog text file into NMEA sentences, a GPX track or a KML document.\n"
    "No receiver is needed.\n"
    "  --format     nmea, gpx or kml; default from TARGET's extension (.gpx, .kml), else nmea\n"
    "  --filter     all, time, distance, speeding or overtime (default all):\n"
    "                 time, distance, speeding: logged by that trigger\n"
    "                 overtime: logged outside the working time --from .. --to (local time)\n"
    "  --from, --to working time of the overtime filter, HH:MM (default 0:00 to 0:00)\n"
    "  --sentences  NMEA sentences after GSA (default gga,rmc,gll,vtg)\n";

int RunConvert(::cli::Call& call) {
  ConvertRequest request;
  request.sentences = kSentencesAll;
  const ::cli::Arguments& args = call.args;
  if (auto v = args.Value("--format")) {
    if (*v == "nmea") request.format = OutputFormat::kNmea;
    else if (*v == "gpx") request.format = OutputFormat::kGpx;
    else if (*v == "kml") request.format = OutputFormat::kKml;
    else return call.Usage("unknown format: " + *v);
  }
  if (auto v = args.Value("--filter"))
    if (!ParseFilterName(*v, &request.filter.dataType)) return call.Usage("unknown filter: " + *v);
  if (auto v = args.Value("--from"))
    if (!ParseClock(*v, &request.filter.beginHour, &request.filter.beginMinute))
      return call.Usage("--from takes HH:MM");
  if (auto v = args.Value("--to"))
    if (!ParseClock(*v, &request.filter.endHour, &request.filter.endMinute)) return call.Usage("--to takes HH:MM");
  if (auto v = args.Value("--sentences"))
    if (!ParseSentences(*v, &request.sentences)) return call.Usage("--sentences takes gga,rmc,gll,vtg");
  const std::vector<std::string>& files = args.Words();
  std::ostream& out = call.out();
  std::ostream& err = call.err();
  request.source = files[0];
  request.target = files[1];
  if (!args.Has("--format")) request.format = FormatFromFileName(request.target);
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
  const char* message = nullptr;
  switch (conversion.Prepare(request, &message)) {
    case Conversion::kFailed:
      err << message << "\n";
      return kExitFailed;
    case Conversion::kNothing:
      return kExitOk;  // the header announces no records: nothing happens
    case Conversion::kReady:
      break;
  }
  ConvertHooks hooks;
  // Ctrl-C is the Stop button: the target keeps what was converted.
  hooks.keepGoing = [&call] { return !call.terminal.Interrupted(); };
  const int handled = conversion.Run(StandardBiasMinutes(), hooks);
  const bool complete = conversion.Close();
  out << CompleteText(handled) << "\n";
  if (!complete) {
    err << kTextFailedToWrite << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

::cli::Command ConvertCommand() {
  ::cli::Command command;
  command.name = "convert";
  command.synopsis =
      "convert SOURCE TARGET [--format F] [--filter F] [--from HH:MM --to HH:MM] [--sentences LIST]";
  command.help = "usage: tavrinctl " + command.synopsis + "\n" + kHelp;
  command.options = {{"--format", true}, {"--filter", true}, {"--from", true}, {"--to", true},
                     {"--sentences", true}};
  command.words = {2, 2, "SOURCE and TARGET are needed", "SOURCE and TARGET are needed"};
  command.interruptIsStop = true;
  command.run = RunConvert;
  return command;
}

}  // namespace datalog::cli
