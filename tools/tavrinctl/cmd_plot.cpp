// plot: the picture of a datalog text file as SVG or PNG, without a receiver
// or a display.
#include "commands.h"

#include <datalog/cli_plot.h>

#include <iostream>

namespace tavrinctl {

int RunPlot(CommandContext& context) {
  return datalog::cli::RunPlotCommand(context.options.args, std::cout, std::cerr);
}

}  // namespace tavrinctl
