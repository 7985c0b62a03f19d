// name and factory-reset: the Connection page's "Change" and "Factory Reset"
// buttons from the command line, with that page's rules and texts.
#include <settings/cli_commands.h>

#include <connection/connection_manager.h>
#include <link/cmd_msg.h>
#include <plat/trace.h>
#include <settings/texts.h>

#include <ostream>

#include "cli_support.h"

namespace settings::cli {
namespace {

constexpr char kNameHelp[] =
    "Shows the receiver's name, or renames it (at most 14 characters).\n";
constexpr char kFactoryResetHelp[] =
    "Resets all parameters of the receiver, deletes all datalogs and disconnects.\n"
    "  --yes    do not ask first\n";

}  // namespace

// Collects words as positional arguments so that a name with blanks comes as one quoted word.
// --help is answered before the connection check, and with no word the manager's stored name is
// printed.
int RunNameCommand(connection::CConnectionManager& manager, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err, std::istream& in) {
  Options options;
  std::vector<std::string> words;
  if (!options.Parse(args, {{"--help", false}}, err, &words)) return kExitUsage;
  if (options.Has("--help")) {
    out << "usage: " << kNameUsage << '\n' << kNameHelp;
    return kExitOk;
  }
  if (words.size() > 1) {
    err << "give the new name as one argument (quote it when it has blanks)\n";
    return kExitUsage;
  }
  if (!RequireConnection(manager, err)) return kExitFailed;
  if (words.empty()) {
    out << manager.DeviceName() << '\n';
    return kExitOk;
  }

  TerminalMessages messages(out, err, in, false);
  const std::string& name = words[0];
  // The page's name field takes no more than this.
  if (name.size() > kMaxDeviceNameLength) {
    err << "the device name has at most " << kMaxDeviceNameLength << " characters\n";
    return kExitUsage;
  }
  // Reached only with an explicit empty argument such as ""; the page's prompt for a name is shown
  // and the run fails.
  if (name.empty()) {
    messages.Show(Tr(kTextInputDeviceName));
    return kExitFailed;
  }
  if (manager.m_CMDMsg.SetDeviceName(name.c_str()) != kResultOk) {
    messages.Show(Tr(kTextNameFailed));
    return kExitFailed;
  }
  // The manager's copy is updated only after the receiver has accepted the name.
  manager.SetDeviceName(name);
  messages.Show(Tr(kTextSuccessful));
  return kExitOk;
}

// Takes no positional words, so any stray argument makes the parse fail.
int RunFactoryResetCommand(connection::CConnectionManager& manager, const std::vector<std::string>& args,
                           std::ostream& out, std::ostream& err, std::istream& in) {
  Options options;
  if (!options.Parse(args, {{"--yes", false}, {"--help", false}}, err)) return kExitUsage;
  if (options.Has("--help")) {
    out << "usage: " << kFactoryResetUsage << '\n' << kFactoryResetHelp;
    return kExitOk;
  }
  if (!RequireConnection(manager, err)) return kExitFailed;

  // --yes makes Ask return OK without reading input; Cancel or end of input exits with failure
  // before the reset is sent.
  TerminalMessages messages(out, err, in, options.Has("--yes"));
  if (!messages.Ask(Tr(kTextFactoryResetQuestion))) return kExitFailed;
  if (manager.m_CMDMsg.FactoryReset() != kResultOk) {
    messages.Show(Tr(kTextFactoryResetFailed));
    return kExitFailed;
  }
  // The receiver drops the Bluetooth link after a reset.
  if (!manager.Disconnect()) plat::Trace("m_ManualConnect.Disconnect Error");
  // A failed disconnect is only traced; the reset itself succeeded, so Successful is still shown.
  messages.Show(Tr(kTextSuccessful));
  return kExitOk;
}

}  // namespace settings::cli
