// power: the Mode page from the command line.
#include "command_rows.h"

#include <connection/connection_manager.h>
#include <settings/power_manager_param.h>

#include <ostream>

#include "page_hand.h"

namespace settings::cli {
namespace {

using P = CPowerManagerParam;

constexpr char kHelp[] =
    "Shows or sets the receiver's power management, as the Mode page does.\n"
    "Without options the current setting is shown.\n"
    "  --mode max|battery|manual|intelligent\n"
    "                        Maximum Navigation Performance, Optimal Battery Use,\n"
    "                        Manual Setting or Intelligent Switch\n"
    "  --update-rate 1|2     update rate in seconds (manual only)\n"
    "  --on-time MS          on-time, 200 to 600, up to 900 with rate 2 (manual only)\n";

// Ties a --mode word to its radio button and to the label printed when that button is checked.
struct ModeName {
  const char* word;
  int id;
  const char* label;
};
// Holds the same five buttons as kModeIds. The auto entry lets PrintPower name that mode when it
// is checked, even though --mode never accepts it.
constexpr ModeName kModes[] = {
    {"max", P::kIdMaxPerformance, "Maximum Navigation Performance"},
    {"battery", P::kIdOptimalBattery, "Optimal Battery Use"},
    {"auto", P::kIdAutoSwitch, "Auto Switch"},
    {"manual", P::kIdManual, "Manual Setting"},
    {"intelligent", P::kIdIntelligentSwitch, "Intelligent Switch"},
};

// Prints the label of every checked button, plus the two list selections when the manual mode is
// checked. A disabled first mode button is taken as the sign that power management is unavailable.
void PrintPower(PageHand& hand, std::ostream& out) {
  for (const ModeName& mode : kModes)
    if (hand[mode.id].Checked()) out << mode.label << '\n';
  if (hand[P::kIdManual].Checked()) {
    out << "Update Rate(sec): " << SelectedItem(hand[P::kIdUpdateRate]) << '\n';
    out << "OnTime(ms): " << SelectedItem(hand[P::kIdOnTime]) << '\n';
  }
  if (!hand[P::kIdMaxPerformance].Enabled()) out << "(power management is not available on this receiver)\n";
}

int RunPower(::cli::Call& call) {
  const ::cli::Arguments& options = call.args;
  connection::CConnectionManager& manager = call.manager;
  std::ostream& out = call.out();
  std::ostream& err = call.err();
  if (!RequireConnection(manager, err)) return kExitFailed;

  page::MemoryPage page(P::ControlIds(), call.messages);
  PageHand hand(page, err);
  CPowerManagerParam power(manager);
  power.LoadParams();
  // LoadParams runs before Create and its result is ignored; only a failed Create stops the
  // command.
  if (!TraceFailure(power.Create(&page), "m_PowerManager.Create")) return kExitFailed;
  if (!options.AnyOptionBesides({})) {
    PrintPower(hand, out);
    return kExitOk;
  }

  if (auto mode = options.Value("--mode")) {
    const ModeName* chosen = nullptr;
    for (const ModeName& candidate : kModes)
      if (*mode == candidate.word && candidate.id != P::kIdAutoSwitch) chosen = &candidate;
    if (!chosen) {
      err << "--mode: say max, battery, manual or intelligent\n";
      return kExitUsage;
    }
    // The fixed array is copied into the vector CheckRadio takes. All five buttons, the hidden
    // auto switch among them, are cleared except the chosen one.
    std::vector<int> group(P::kModeIds.begin(), P::kModeIds.end());
    if (!hand.CheckRadio(group, chosen->id, "--mode")) return kExitUsage;
    TraceFailure(power.PowerModeChanged(), "m_PowerManager.PowerModeChanged");
  }
  if (auto rate = options.Value("--update-rate")) {
    if (!hand.Pick(P::kIdUpdateRate, *rate, "--update-rate")) return kExitUsage;
    // The rate and its handler come before --on-time is looked up. The help allows on-times up to
    // 900 only with rate 2, so the on-time list is searched after the rate handler has had its
    // turn.
    TraceFailure(power.UpdateRateChanged(), "m_PowerManager.UpdateRateChanged");
  }
  // No change handler follows this Pick; the selection alone is changed before PMSet.
  if (auto onTime = options.Value("--on-time"))
    if (!hand.Pick(P::kIdOnTime, *onTime, "--on-time")) return kExitUsage;

  // A disabled OK exits with kExitFailed, not kExitUsage. Either the receiver is gone or it lacks
  // the feature.
  if (!hand.CanPressOk(P::kIdOk, manager)) return kExitFailed;
  TraceFailure(power.PMSet(), "m_PowerManager.PMSet");
  return call.messages.Succeeded() ? kExitOk : kExitFailed;
}

}  // namespace

::cli::Command PowerCommand() {
  ::cli::Command command;
  command.name = "power";
  command.synopsis = "power [--mode max|battery|manual|intelligent] [--update-rate 1|2] [--on-time 200-900]";
  command.help = kHelp;
  command.options = {{"--mode", true}, {"--update-rate", true}, {"--on-time", true}};
  command.needsReceiver = true;
  command.run = RunPower;
  return command;
}

}  // namespace settings::cli
