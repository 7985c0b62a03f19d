// convert: a datalog text file into any format of track_formats.h, on the
// conversion of the Convert To NMEA dialog, without a receiver.
#include "command_rows.h"

#include <datalog/conversion.h>
#include <datalog/datalog_texts.h>
#include <datalog/nmea_sentences.h>
#include <datalog/record_filter.h>
#include <datalog/track_formats.h>
#include <datalog/track_texts.h>

#include "filter_words.h"

#include <charconv>
#include <ostream>
#include <string_view>

namespace datalog::cli {
namespace {

// The format words and extensions come from the table of formats.
std::string FormatWords(const char* separator) {
  std::string words;
  // Joins the table's names in its order, with the separator only between them: names nmea and gpx
  // with "|" give "nmea|gpx".
  for (const TrackFormat& f : TrackFormats()) words += (words.empty() ? "" : separator) + std::string(f.name);
  return words;
}

std::string Extensions() {
  std::string list;
  for (const TrackFormat& f : TrackFormats()) {
    // A format whose sentences field is unset adds its main extension, comma-separated after the
    // first. Every format that has a second extension adds that one too.
    if (!f.sentences) list += std::string(list.empty() ? "" : ", ") + f.extension;  // NMEA is the default
    if (f.otherExtension) list += std::string(", ") + f.otherExtension;
  }
  return list;
}

std::string Synopsis() {
  std::string rollovers = "0";
  // Lists every accepted count: if kMaxWeekRollovers were 3, this gives "0|1|2|3".
  for (int n = 1; n <= kMaxWeekRollovers; ++n) rollovers += "|" + std::to_string(n);
  return "convert SOURCE TARGET [--format " + FormatWords("|") + "] [--filter F] [--from HH:MM --to HH:MM]\n"
         "          [--sentences LIST] [--split day|gap=MINUTES] [--week-rollover " + rollovers + "]";
}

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
  // The format names and extensions are read from the table each time, so the help follows the
  // table without edits here.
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
  // rfind at position 0 is a prefix test: it matches only when the text starts with "gap=".
  if (text.rfind("gap=", 0) != 0) return false;
  const char* begin = text.data() + 4;
  const char* end = text.data() + text.size();
  int minutes = 0;
  // from_chars must use every remaining character. "gap=30" passes, while "gap=", "gap=30m" and
  // "gap=-5" (below 1) fail. On any failure *split is left unchanged.
  const auto r = std::from_chars(begin, end, minutes);
  if (r.ec != std::errc() || r.ptr != end || minutes < 1 || minutes > kMaxGapMinutes) return false;
  split->kind = SplitRule::kGap;
  split->gapMinutes = minutes;
  return true;
}

int RunConvert(::cli::Call& call) {
  ConvertRequest request;
  // All sentences are on unless --sentences narrows them.
  request.sentences = kSentencesAll;
  const ::cli::Arguments& args = call.args;
  if (auto v = args.Value("--format")) {
    request.format = FindTrackFormat(*v);
    // An explicit --format must name a table entry; the format chosen by extension further down is
    // used only without it.
    if (!request.format) return call.Usage("unknown format: " + *v + " (" + TrackFormatNames() + ")");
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
  if (auto v = args.Value("--split"))
    if (!ParseSplit(*v, &request.split)) return call.Usage("--split takes day or gap=MINUTES (1 to 1440)");
  if (auto v = args.Value("--week-rollover")) {
    // Exactly one digit is taken, so "10" is refused even if the maximum allowed two digits. For a
    // single digit, subtracting '0' gives the count.
    if (v->size() != 1 || (*v)[0] < '0' || (*v)[0] > '0' + kMaxWeekRollovers)
      return call.Usage("--week-rollover takes 0 to " + std::to_string(kMaxWeekRollovers));
    request.weekRollovers = (*v)[0] - '0';
  }
  std::ostream& out = call.out();
  std::ostream& err = call.err();
  // The command's word rule asks for exactly two words, which keeps both indices in range.
  request.source = args.Words()[0];
  request.target = args.Words()[1];
  // TrackFormatForFile is consulted only when --format is absent and always yields a format, so
  // request.format is set from here on.
  if (!args.Has("--format")) request.format = &TrackFormatForFile(request.target);
  // The page's own check of the working time, then the dialog's.
  if (request.filter.dataType == kDataOvertime && !WorkingTimeInOrder(request.filter)) {
    err << kTextEndBeforeBegin << "\n";
    return kExitUsage;
  }
  // CheckRequest answers with a refusal text or null; a refusal counts as a usage error, exit 2.
  if (const char* refused = CheckRequest(request)) {
    err << refused << "\n";
    return kExitUsage;
  }

  // Ctrl-C is the Stop button: the target keeps what was converted.
  auto interrupted = [&call] { return call.terminal.Interrupted(); };
  Conversion conversion;
  // The same check is given to Prepare, so Ctrl-C is heard while the header is still awaited.
  conversion.SetStopCheck(interrupted);
  const char* message = nullptr;
  // Prepare splits the run three ways: failed (message set), nothing to convert, or ready to Run.
  switch (conversion.Prepare(request, &message)) {
    case Conversion::kFailed:
      // Ctrl-C while the header was awaited: stopped before anything began.
      if (interrupted()) return kExitOk;
      err << message << "\n";
      return kExitFailed;
    case Conversion::kNothing:
      return kExitOk;  // the header announces no records: nothing happens
    case Conversion::kReady:
      break;
  }
  ConvertHooks hooks;
  // Run asks whether to go on, the inverse of the interrupt check.
  hooks.keepGoing = [&interrupted] { return !interrupted(); };
  conversion.Run(StandardBiasMinutes(), hooks);
  // Close reports whether the target was completed; the counts are printed below either way.
  const bool complete = conversion.Close();
  const ConvertCounts& counts = conversion.Counts();
  out << CompleteText(counts.records, counts.written, counts.skipped) << "\n";
  if (!conversion.CountLineMessage().empty()) err << conversion.CountLineMessage() << "\n";
  // The per-file lines appear only when a split rule produced several files.
  if (request.split.kind != SplitRule::kNone)
    for (const auto& file : conversion.Files()) out << file.path << ": " << file.records << " records\n";
  out << "Format: " << request.format->description << "\n";
  // A hint for the next rollover count, e.g. "1" after 0, printed only while the maximum is not
  // yet reached.
  if (conversion.EarlyDates() && request.weekRollovers < kMaxWeekRollovers)
    err << TrNumber(kTextEarlyDatesCommand, request.weekRollovers + 1) << "\n";
  if (!complete) {
    // The conversion's own write message wins; the generic text is the fallback when it has none.
    err << (conversion.WriteFailure() ? conversion.WriteFailure() : kTextFailedToWrite) << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

::cli::Command ConvertCommand() {
  ::cli::Command command;
  command.name = "convert";
  command.synopsis = Synopsis();
  command.help = Help();
  // The flag true marks an option that takes a value.
  command.options = {{"--format", true},    {"--filter", true}, {"--from", true},         {"--to", true},
                     {"--sentences", true}, {"--split", true},  {"--week-rollover", true}};
  // At least and at most two words, with the same message for too few and too many.
  command.words = {2, 2, "SOURCE and TARGET are needed", "SOURCE and TARGET are needed"};
  command.interruptIsStop = true;
  command.run = RunConvert;
  return command;
}

}  // namespace datalog::cli
