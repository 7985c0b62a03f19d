// The receiver settings commands: the settings pages' own logic, run from the
// terminal. Questions are answered on standard input (or by --yes).
#include "commands.h"

#include <settings/cli_commands.h>

#include <iostream>
#include <sstream>

namespace tavrinctl {

template <settings::cli::CommandFunction Run>
int RunSettingsCommand(CommandContext& context) {
  return Run(context.manager, context.options.args, std::cout, std::cerr, std::cin);
}

template <settings::cli::CommandFunction Run>
bool CheckSettingsCommand(const std::vector<std::string>& args, std::string* error) {
  // Without a receiver the command gets as far as its options: a usage
  // error there is one before anything is opened.
  connection::CConnectionManager offline;
  std::ostringstream out, err;
  std::istringstream in;
  if (Run(offline, args, out, err, in) != kExitUsage) return true;
  *error = err.str();
  while (!error->empty() && error->back() == '\n') error->pop_back();
  return false;
}

template int RunSettingsCommand<settings::cli::RunNavCommand>(CommandContext&);
template int RunSettingsCommand<settings::cli::RunPowerCommand>(CommandContext&);
template int RunSettingsCommand<settings::cli::RunDatalogSettingsCommand>(CommandContext&);
template int RunSettingsCommand<settings::cli::RunPasswordCommand>(CommandContext&);
template bool CheckSettingsCommand<settings::cli::RunNavCommand>(const std::vector<std::string>&, std::string*);
template bool CheckSettingsCommand<settings::cli::RunPowerCommand>(const std::vector<std::string>&, std::string*);
template bool CheckSettingsCommand<settings::cli::RunDatalogSettingsCommand>(const std::vector<std::string>&,
                                                                             std::string*);
template bool CheckSettingsCommand<settings::cli::RunPasswordCommand>(const std::vector<std::string>&,
                                                                      std::string*);

bool AnyArguments(const std::vector<std::string>&, std::string*) { return true; }

bool AsksForHelp(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

}  // namespace tavrinctl
