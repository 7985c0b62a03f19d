// The map feed commands: the pair of linked ports and the replay.
#include "commands.h"
#include "interrupt.h"

#include <datalog/cli_feed.h>

#include <iostream>

namespace tavrinctl {

int RunVirtualPair(CommandContext& context) {
  return datalog::cli::RunVirtualPairCommand(context.options.args, std::cout, std::cerr, InterruptFd());
}

int RunFeed(CommandContext& context) {
  datalog::cli::FeedTarget target;
  if (context.options.portChoice == PortChoice::kNumber) target.port = context.options.port;
  if (context.options.portChoice == PortChoice::kDevice) target.devicePath = context.options.device;
  return datalog::cli::RunFeedCommand(context.options.args, target, std::cout, std::cerr, InterruptFd());
}

}  // namespace tavrinctl
