/*
 * Builds the full command list once, on the first call: info, battery and ports, then the settings
 * commands, name, factory-reset, and last the datalog commands.
 */
#include "commands.h"

#include <datalog/cli_commands.h>
#include <settings/cli_commands.h>

namespace tavrinctl {

const std::vector<cli::Command>& Commands() {
  static const std::vector<cli::Command> commands = [] {
    std::vector<cli::Command> all{InfoCommand(), BatteryCommand(), PortsCommand()};
    for (const auto& command : settings::cli::Commands()) all.push_back(command);
    all.push_back(NameCommand());
    all.push_back(FactoryResetCommand());
    for (const auto& command : datalog::cli::Commands()) all.push_back(command);
    return all;
  }();
  return commands;
}

}  // namespace tavrinctl
