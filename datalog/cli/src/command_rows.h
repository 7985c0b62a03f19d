// The rows of the datalog commands; commands.cpp lists them.
#pragma once

#include <cli/command.h>

namespace datalog::cli {

using ::cli::kExitFailed;
using ::cli::kExitOk;
using ::cli::kExitUsage;

// commands.cpp
::cli::Command LogInfoCommand();
::cli::Command DownloadCommand();
::cli::Command DeleteLogCommand();
::cli::Command DatalogPagesCommand();
// cli_map_app.cpp
::cli::Command MapAppCommand();
// cli_convert.cpp
::cli::Command ConvertCommand();
// cli_plot.cpp
::cli::Command PlotCommand();
// cli_virtual_pair.cpp
::cli::Command VirtualPairCommand();
// cli_feed.cpp
::cli::Command FeedCommand();

}  // namespace datalog::cli
