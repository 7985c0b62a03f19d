#include <settings/cli_commands.h>

namespace settings::cli {

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands{
      {"nav", kNavUsage, RunNavCommand},
      {"power", kPowerUsage, RunPowerCommand},
      {"datalog-settings", kDatalogSettingsUsage, RunDatalogSettingsCommand},
      {"password", kPasswordUsage, RunPasswordCommand},
  };
  return commands;
}

}  // namespace settings::cli
