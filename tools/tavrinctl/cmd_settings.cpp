// The receiver settings commands: the settings pages' own logic, run from the
// terminal. Questions are answered on standard input (or by --yes).
#include "commands.h"

#include <settings/cli_commands.h>

#include <iostream>

namespace tavrinctl {

template <settings::cli::CommandFunction Run>
int RunSettingsCommand(CommandContext& context) {
  return Run(context.manager, context.options.args, std::cout, std::cerr, std::cin);
}

template int RunSettingsCommand<settings::cli::RunNavCommand>(CommandContext&);
template int RunSettingsCommand<settings::cli::RunPowerCommand>(CommandContext&);
template int RunSettingsCommand<settings::cli::RunDatalogSettingsCommand>(CommandContext&);
template int RunSettingsCommand<settings::cli::RunPasswordCommand>(CommandContext&);

bool AnyArguments(const std::vector<std::string>&, std::string*) { return true; }

bool AsksForHelp(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

}  // namespace tavrinctl
