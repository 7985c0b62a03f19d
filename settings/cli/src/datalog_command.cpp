// datalog-settings: the Datalog page from the command line.
#include "command_rows.h"

#include <connection/connection_manager.h>
#include <settings/datalogger_param.h>

#include <ostream>
#include <sstream>

#include "page_hand.h"

namespace settings::cli {
namespace {

using D = CDataLoggerParam;

// Help text only: this file does not check the ranges it gives, and values go into the page's
// controls as typed.
constexpr char kHelp[] =
    "Shows or sets the receiver's datalogger parameters, as the Datalog page does.\n"
    "Without options the current values are shown.\n"
    "  --log on|off                  Enable Datalog Function (the others need it on)\n"
    "  --distance off|METRES         Constant Distance, 10 to 100000 m\n"
    "  --time off|D:H:M:S            Constant Time, days 0-100, hours 0-24, minutes and seconds 0-60\n"
    "  --speed off|KMH               Speeding Limit, 1 to 999 km/h\n"
    "  --when-full overwrite|stop    what the receiver does when the log space is full\n";

// Turns a checkbox state into the words that --log and the event options accept.
const char* OnOffWord(int checked) { return checked ? "on" : "off"; }

// Prints from the page's controls after Create, using the Datalog page's own labels.
void PrintDatalog(PageHand& hand, std::ostream& out) {
  out << "Enable Datalog Function: " << OnOffWord(hand[D::kIdEnableDatalog].Checked()) << '\n';
  out << "Constant Distance: " << OnOffWord(hand[D::kIdConstantDistance].Checked()) << "  "
      << hand[D::kIdDistance].Text() << " M\n";
  out << "Constant Time: " << OnOffWord(hand[D::kIdConstantTime].Checked()) << "  "
      << SelectedItem(hand[D::kIdDays]) << " Day " << SelectedItem(hand[D::kIdHours]) << " Hr "
      << SelectedItem(hand[D::kIdMinutes]) << " Min " << SelectedItem(hand[D::kIdSeconds]) << " Sec\n";
  out << "Speeding Limit(km/hr): " << OnOffWord(hand[D::kIdSpeedingLimit].Checked()) << "  "
      << hand[D::kIdSpeed].Text() << '\n';
  out << "When Log Space Full: " << (hand[D::kIdOverwrite].Checked() ? "Overwrite" : "Stop") << '\n';
}

// An event option is "off" or a value, which also checks the event's box.
bool ApplyEvent(PageHand& hand, CDataLoggerParam& log, int boxId, int (CDataLoggerParam::*changed)(),
                const char* trace, const std::string& option, bool on) {
  // Check refuses a disabled box before the handler runs, so a refused option never calls it; the
  // handler's result goes to TraceFailure and does not stop the command.
  if (!hand.Check(boxId, on, option)) return false;
  TraceFailure((log.*changed)(), trace);
  return true;
}

bool ApplyTime(PageHand& hand, const std::string& value, std::ostream& err) {
  std::vector<std::string> parts;
  std::stringstream fields(value);
  // Splits on ':'. "1:2:30:0" gives days 1, hours 2, minutes 30 and seconds 0, and each is then
  // picked by its text from its own list; "0:5" has two parts and is refused.
  for (std::string part; std::getline(fields, part, ':');) parts.push_back(part);
  if (parts.size() != 4) {
    err << "--time: give days:hours:minutes:seconds, for example 0:0:0:5\n";
    return false;
  }
  const int lists[] = {D::kIdDays, D::kIdHours, D::kIdMinutes, D::kIdSeconds};
  // Picking stops at the first item that is not in its list, so the earlier lists may already hold
  // the new choice.
  for (int i = 0; i < 4; ++i)
    if (!hand.Pick(lists[i], parts[i], "--time")) return false;
  return true;
}

int RunDatalogSettings(::cli::Call& call) {
  const ::cli::Arguments& options = call.args;
  connection::CConnectionManager& manager = call.manager;
  std::ostream& out = call.out();
  std::ostream& err = call.err();
  if (!RequireConnection(manager, err)) return kExitFailed;

  // The page's controls come from the parameter's id list, and the run's message object shows the
  // page's boxes.
  page::MemoryPage page(D::ControlIds(), call.messages);
  PageHand hand(page, err);
  CDataLoggerParam log(manager);
  log.LoadParams();
  if (!TraceFailure(log.Create(&page), "m_DataLoggerParam.Create")) return kExitFailed;
  // With no options at all, the current values are only printed.
  if (!options.AnyOptionBesides({})) {
    PrintDatalog(hand, out);
    return kExitOk;
  }

  if (auto on = options.Value("--log")) {
    auto checked = OnOff("--log", *on, err);
    // A bad word or a disabled box ends the run with the usage status before the change handler
    // runs.
    if (!checked || !hand.Check(D::kIdEnableDatalog, *checked, "--log")) return kExitUsage;
    TraceFailure(log.EnalbeDataLogChanged(), "m_DataLoggerParam.EnalbeDataLogChanged");
  }
  if (auto distance = options.Value("--distance")) {
    // Any value but "off" both checks the box and is typed as the distance. Type refuses a
    // disabled edit, so the box and its handler come first.
    const bool on = *distance != "off";
    if (!ApplyEvent(hand, log, D::kIdConstantDistance, &CDataLoggerParam::ConstantDistanceChanged,
                    "m_DataLoggerParam.ConstantDistanceChanged", "--distance", on) ||
        (on && !hand.Type(D::kIdDistance, *distance, "--distance")))
      return kExitUsage;
  }
  if (auto time = options.Value("--time")) {
    // Time follows the same order: the box and its handler first, then the four lists are picked.
    const bool on = *time != "off";
    if (!ApplyEvent(hand, log, D::kIdConstantTime, &CDataLoggerParam::ConstantTimeChanged,
                    "m_DataLoggerParam.ConstantTimeChanged", "--time", on) ||
        (on && !ApplyTime(hand, *time, err)))
      return kExitUsage;
  }
  if (auto speed = options.Value("--speed")) {
    const bool on = *speed != "off";
    if (!ApplyEvent(hand, log, D::kIdSpeedingLimit, &CDataLoggerParam::SpeedLimitChanged,
                    "m_DataLoggerParam.SpeedLimitChanged", "--speed", on) ||
        (on && !hand.Type(D::kIdSpeed, *speed, "--speed")))
      return kExitUsage;
  }
  if (auto full = options.Value("--when-full")) {
    // Only these lowercase words are accepted here, unlike the more forgiving --log.
    if (*full != "overwrite" && *full != "stop") {
      err << "--when-full: say overwrite or stop\n";
      return kExitUsage;
    }
    if (!hand.CheckRadio({D::kIdOverwrite, D::kIdStop}, *full == "overwrite" ? D::kIdOverwrite : D::kIdStop,
                         "--when-full"))
      return kExitUsage;
  }

  // An OK button that the page keeps disabled ends the run before Set.
  if (!hand.CanPressOk(D::kIdOk, manager)) return kExitFailed;
  TraceFailure(log.Set(), "m_DataLoggerParam.Set");
  // The exit status follows Succeeded(), that is, whether the last message shown was information,
  // and not TraceFailure's result.
  return call.messages.Succeeded() ? kExitOk : kExitFailed;
}

}  // namespace

::cli::Command DatalogSettingsCommand() {
  ::cli::Command command;
  command.name = "datalog-settings";
  command.synopsis = 
      "datalog-settings [--log on|off] [--distance off|10-100000] [--time off|D:H:M:S] "
      "[--speed off|1-999] [--when-full overwrite|stop]";
  command.help = kHelp;
  // All five options take a value; none of them is a bare flag.
  command.options = {{"--log", true}, {"--distance", true}, {"--time", true}, {"--speed", true}, {"--when-full", true}};
  command.needsReceiver = true;
  command.run = RunDatalogSettings;
  return command;
}

}  // namespace settings::cli
