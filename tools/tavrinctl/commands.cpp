#include "commands.h"

#include <datalog/cli_commands.h>
#include <datalog/cli_convert.h>
#include <datalog/cli_plot.h>
#include <datalog/cli_feed.h>
#include <settings/cli_commands.h>

namespace tavrinctl {

bool NoArguments(const std::vector<std::string>& args, std::string* error) {
  if (args.empty() || AsksForHelp(args)) return true;
  *error = "unexpected argument: " + args.front();
  return false;
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"info", "info [--json]   connect, read all parameters, print them, disconnect", true,
       CheckInfo, RunInfo},
      {"battery", "battery         print High or Low", true, NoArguments, RunBattery},
      {"ports", "ports           list the device map: COM number and device", false, NoArguments,
       RunPorts},
      {"nav", settings::cli::kNavUsage, true,
       CheckSettingsCommand<settings::cli::RunNavCommand>,
       RunSettingsCommand<settings::cli::RunNavCommand>},
      {"power", settings::cli::kPowerUsage, true,
       CheckSettingsCommand<settings::cli::RunPowerCommand>,
       RunSettingsCommand<settings::cli::RunPowerCommand>},
      {"datalog-settings", settings::cli::kDatalogSettingsUsage, true,
       CheckSettingsCommand<settings::cli::RunDatalogSettingsCommand>,
       RunSettingsCommand<settings::cli::RunDatalogSettingsCommand>},
      {"password", settings::cli::kPasswordUsage, true,
       CheckSettingsCommand<settings::cli::RunPasswordCommand>,
       RunSettingsCommand<settings::cli::RunPasswordCommand>},
      {"name", "name [NEW-NAME]", true, CheckName, RunName},
      {"factory-reset", "factory-reset [--yes]", true, CheckFactoryReset, RunFactoryReset},
      {"log-info", datalog::cli::kLogInfoUsage, true, datalog::cli::CheckLogInfo,
       RunDatalogCommand<datalog::cli::RunLogInfo>},
      // Ctrl-C is the Stop button of these: they finish their file.
      {"download", datalog::cli::kDownloadUsage, true, datalog::cli::CheckDownload,
       RunDatalogCommand<datalog::cli::RunDownload>, true},
      {"delete-log", datalog::cli::kDeleteLogUsage, true, datalog::cli::CheckDeleteLog,
       RunDatalogCommand<datalog::cli::RunDeleteLog>},
      {"datalog-pages", datalog::cli::kDatalogPagesUsage, false, AnyArguments, RunDatalogPages},
      {"convert", datalog::cli::ConvertUsage(), false, AnyArguments, RunConvert, true},
      {"plot", datalog::cli::kPlotUsage, false, AnyArguments, RunPlot},
      {"virtual-pair", datalog::cli::kVirtualPairUsage, false, AnyArguments, RunVirtualPair,
       true},
      {"feed", datalog::cli::kFeedUsage, false, AnyArguments, RunFeed, true},
  };
  return commands;
}

const Command* FindCommand(const std::string& name) {
  for (const auto& command : Commands())
    if (name == command.name) return &command;
  return nullptr;
}

}  // namespace tavrinctl
