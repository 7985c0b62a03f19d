// The receiver settings from the command line: one function per command, on
// the same page logic as the Qt pages. Each takes the arguments after the
// command's name, prints the page's own messages ("Successful" to out, the
// others to err) and returns 0 when the receiver took the settings (or, with
// no setting given, after printing the current ones), 1 when it did not or
// the user said Cancel, 2 for a usage error. A connected manager is needed;
// "--help" prints the command's help to out.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace connection {
class CConnectionManager;
}

namespace settings::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

inline constexpr char kNavUsage[] =
    "nav [--protocol nmea|sirf] [--gga|--gll|--gsa|--gsv|--rmc|--vtg 0-5] [--degraded on|off] "
    "[--elevation 0-90] [--dop pdop|hdop|gdop[=1-50]|disabled] [--sbas on|off] [--default] [--yes]";
inline constexpr char kPowerUsage[] =
    "power [--mode max|battery|manual|intelligent] [--update-rate 1|2] [--on-time 200-900]";
inline constexpr char kDatalogSettingsUsage[] =
    "datalog-settings [--log on|off] [--distance off|10-100000] [--time off|D:H:M:S] "
    "[--speed off|1-999] [--when-full overwrite|stop]";
inline constexpr char kPasswordUsage[] = "password [--protect on|off] [--new DDDD] [--confirm DDDD]";

using CommandFunction = int (*)(connection::CConnectionManager& manager, const std::vector<std::string>& args,
                                std::ostream& out, std::ostream& err, std::istream& in);

// Questions (a protocol change) are read from `in` as a
// line: "ok", "y" or "yes" answer OK, anything else (also the end of input)
// Cancel; --yes answers OK without asking.
int RunNavCommand(connection::CConnectionManager& manager, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err, std::istream& in);
int RunPowerCommand(connection::CConnectionManager& manager, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err, std::istream& in);
int RunDatalogSettingsCommand(connection::CConnectionManager& manager, const std::vector<std::string>& args,
                              std::ostream& out, std::ostream& err, std::istream& in);
int RunPasswordCommand(connection::CConnectionManager& manager, const std::vector<std::string>& args,
                       std::ostream& out, std::ostream& err, std::istream& in);

struct Command {
  const char* name;   // "nav"
  const char* usage;  // kNavUsage
  CommandFunction run;
};
// The four commands above, in this order: nav, power, datalog-settings,
// password. The Connection page's rename and factory reset are tavrinctl's
// own commands, on that page's logic.
const std::vector<Command>& Commands();

}  // namespace settings::cli
