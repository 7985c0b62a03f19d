// The map feed commands: the pair of linked ports and the replay.
#include "commands.h"
#include "interrupt.h"

#include <feed_commands.h>

#include <iostream>

namespace tavrinctl {

int RunVirtualPair(CommandContext& context) {
  return datalog::cli::RunVirtualPairCommand(context.options.args, std::cout, std::cerr, InterruptFd());
}

}  // namespace tavrinctl
