// convert: a datalog text file into NMEA, GPX or KML, without a receiver.
#include "commands.h"
#include "interrupt.h"

#include <datalog/cli_convert.h>

#include <iostream>

namespace tavrinctl {

int RunConvert(CommandContext& context) {
  // Ctrl-C is the Stop button: the target keeps what was converted.
  return datalog::cli::RunConvertCommand(context.options.args, std::cout, std::cerr,
                                         [] { return Interrupted(); });
}

}  // namespace tavrinctl
