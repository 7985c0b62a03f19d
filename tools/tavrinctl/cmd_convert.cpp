// convert: a datalog text file into NMEA, GPX or KML, without a receiver.
#include "commands.h"

#include <datalog/cli_convert.h>

#include <iostream>

namespace tavrinctl {

int RunConvert(CommandContext& context) {
  return datalog::cli::RunConvertCommand(context.options.args, std::cout, std::cerr);
}

}  // namespace tavrinctl
