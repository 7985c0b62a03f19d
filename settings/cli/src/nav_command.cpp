// nav: the Navigation page from the command line.
#include "command_rows.h"

#include <connection/connection_manager.h>
#include <settings/nav_param.h>
#include <settings/texts.h>

#include <cctype>
#include <ostream>

#include "page_hand.h"

namespace settings::cli {
namespace {

// Help text only: this file does not check the ranges listed, and the page's lists and edits get
// the values as typed.
constexpr char kHelp[] =
    "Shows or sets the receiver's navigation parameters, as the Navigation page does.\n"
    "Without options the current values are shown.\n"
    "  --protocol nmea|sirf     output protocol (asks first when it changes)\n"
    "  --gga|--gll|--gsa|--gsv|--rmc|--vtg 0-5\n"
    "                           output rate of the NMEA sentence (NMEA protocol only)\n"
    "  --degraded on|off        degraded mode\n"
    "  --elevation DEGREES      elevation mask, 0 to 90\n"
    "  --dop TYPE[=VALUE]       DOP mask: pdop, hdop or gdop with a value 1-50, or disabled\n"
    "  --sbas on|off            SBAS (not on every receiver)\n"
    "  --default                start from the page's defaults instead of the receiver's values\n"
    "  --yes                    answer OK to the protocol question\n";

// Indexed in step with CNavParam::kRateIds: entry i names the option whose value goes to rate list
// i, so both arrays must keep the same order.
const char* const kRateOptions[NavValues::kRateCount] = {"--gga", "--gll", "--gsa", "--gsv", "--rmc", "--vtg"};

void PrintNav(PageHand& hand, std::ostream& out) {
  out << (hand[CNavParam::kIdNmeaMode].Checked() ? "NMEA Mode" : "SiRF Mode") << '\n';
  const char* names[] = {"GGA", "GLL", "GSA", "GSV", "RMC", "VTG"};
  for (int i = 0; i < NavValues::kRateCount; ++i)
    out << (i ? "  " : "") << names[i] << ' ' << SelectedItem(hand[CNavParam::kRateIds[i]]);
  out << '\n';
  out << "Degraded Mode: " << (hand[CNavParam::kIdDegradedMode].Checked() ? "on" : "off") << '\n';
  out << "Elevation Mask(0~90 deg): " << hand[CNavParam::kIdElevation].Text() << '\n';
  out << "DOP Mask(1~50): " << SelectedItem(hand[CNavParam::kIdDopType]);
  // The value list is printed only while it is enabled, so a disabled DOP mask shows just its
  // type.
  if (hand[CNavParam::kIdDopValue].Enabled()) out << ' ' << SelectedItem(hand[CNavParam::kIdDopValue]);
  out << '\n';
  out << "SBAS Mode: " << SelectedItem(hand[CNavParam::kIdSbas]) << '\n';
}

// --dop pdop=10: the type as the list names it, then the value.
bool ApplyDop(PageHand& hand, CNavParam& nav, const std::string& value) {
  // "pdop=10" gives the type "PDOP", which is picked from the type list; DOPTypeChanged then runs,
  // and "10" is picked from the value list. "disabled" is replaced by the translated text that the
  // list shows. The value is picked last because Pick refuses a disabled list.
  const size_t equals = value.find('=');
  std::string type = value.substr(0, equals);
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (type == "DISABLED") type = Tr(kTextDisabled);
  if (!hand.Pick(CNavParam::kIdDopType, type, "--dop")) return false;
  nav.DOPTypeChanged();
  if (equals == std::string::npos) return true;
  return hand.Pick(CNavParam::kIdDopValue, value.substr(equals + 1), "--dop");
}

int RunNav(::cli::Call& call) {
  const ::cli::Arguments& options = call.args;
  connection::CConnectionManager& manager = call.manager;
  std::ostream& out = call.out();
  std::ostream& err = call.err();
  if (!RequireConnection(manager, err)) return kExitFailed;

  page::MemoryPage page(CNavParam::ControlIds(), call.messages);
  PageHand hand(page, err);
  CNavParam nav(manager);
  nav.LoadParams();
  if (!TraceFailure(nav.Create(&page), "m_NavParam.Create")) return kExitFailed;
  // The defaults replace the loaded values before any option applies, so options given together
  // with --default override them.
  if (options.Has("--default")) {
    TraceFailure(nav.DefaultValue(), "m_NavParam.DefaultValue");
    TraceFailure(nav.UpdateUI(), "m_NavParam.UpdateUI");
  }
  // With only --yes, or nothing, the current values are printed; --default alone goes on and sends
  // the defaults through OK.
  if (!options.AnyOptionBesides({"--yes", "--default"}) && !options.Has("--default")) {
    PrintNav(hand, out);
    return kExitOk;
  }

  // The rate lists only take a pick while "NMEA Mode" is checked, as on the
  // page: a user of a SiRF receiver clicks NMEA, picks, and clicks back.
  const std::vector<int> protocolGroup{CNavParam::kIdNmeaMode, CNavParam::kIdSirfMode};
  auto clickProtocol = [&](int id) {
    // CheckRadio's result is not used here, so a disabled protocol button does not stop the
    // click's handler.
    hand.CheckRadio(protocolGroup, id, "--protocol");
    TraceFailure(nav.ProtocolChanged(), "m_NavParam.ProtocolChanged");
  };
  // Read before any click, so that the switch back restores the protocol the receiver had.
  const bool wasSirf = hand[CNavParam::kIdSirfMode].Checked() != 0;
  bool ratesGiven = false;
  // Any one of the six rate options triggers the NMEA round trip.
  for (const char* option : kRateOptions) ratesGiven = ratesGiven || options.Has(option);
  if (ratesGiven && wasSirf) clickProtocol(CNavParam::kIdNmeaMode);
  // Rates are picked while NMEA is checked; a refused rate ends the run before the switch back to
  // SiRF.
  for (int i = 0; i < NavValues::kRateCount; ++i)
    if (auto rate = options.Value(kRateOptions[i]))
      if (!hand.Pick(CNavParam::kRateIds[i], *rate, kRateOptions[i])) return kExitUsage;
  if (ratesGiven && wasSirf) clickProtocol(CNavParam::kIdSirfMode);

  // Applied after the rates, so "--protocol sirf --gga 1" on an NMEA receiver sets the rate while
  // NMEA is still checked and then switches.
  if (auto protocol = options.Value("--protocol")) {
    // Only lowercase nmea and sirf are accepted; anything else is a usage error.
    if (*protocol == "nmea") {
      clickProtocol(CNavParam::kIdNmeaMode);
    } else if (*protocol == "sirf") {
      clickProtocol(CNavParam::kIdSirfMode);
    } else {
      err << "--protocol: say nmea or sirf\n";
      return kExitUsage;
    }
  }
  if (auto degraded = options.Value("--degraded")) {
    auto on = OnOff("--degraded", *degraded, err);
    if (!on || !hand.Check(CNavParam::kIdDegradedMode, *on, "--degraded")) return kExitUsage;
  }
  if (auto elevation = options.Value("--elevation"))
    if (!hand.Type(CNavParam::kIdElevation, *elevation, "--elevation")) return kExitUsage;
  if (auto dop = options.Value("--dop"))
    if (!ApplyDop(hand, nav, *dop)) return kExitUsage;
  if (auto sbas = options.Value("--sbas")) {
    auto on = OnOff("--sbas", *sbas, err);
    // The on/off word becomes the translated Enabled or Disabled item that the SBAS list holds; a
    // disabled list is refused.
    if (!on || !hand.Pick(CNavParam::kIdSbas, Tr(*on ? kTextEnabled : kTextDisabled), "--sbas"))
      return kExitUsage;
  }

  // OK must be enabled, as on the page; Set then runs, and the exit status follows the last
  // message shown.
  if (!hand.CanPressOk(CNavParam::kIdOk, manager)) return kExitFailed;
  TraceFailure(nav.Set(), "m_NavParam.Set");
  return call.messages.Succeeded() ? kExitOk : kExitFailed;
}

}  // namespace

::cli::Command NavCommand() {
  ::cli::Command command;
  command.name = "nav";
  command.synopsis =
      "nav [--protocol nmea|sirf] [--gga|--gll|--gsa|--gsv|--rmc|--vtg 0-5] [--degraded on|off] "
      "[--elevation 0-90] [--dop pdop|hdop|gdop[=1-50]|disabled] [--sbas on|off] [--default] [--yes]";
  command.help = kHelp;
  // --default and --yes are listed without a value field, unlike every other option.
  command.options = {{"--protocol", true}, {"--gga", true},       {"--gll", true}, {"--gsa", true},
                     {"--gsv", true},      {"--rmc", true},       {"--vtg", true}, {"--degraded", true},
                     {"--elevation", true}, {"--dop", true},      {"--sbas", true}, {"--default"},
                     {"--yes"}};
  command.needsReceiver = true;
  command.run = RunNav;
  return command;
}

}  // namespace settings::cli
