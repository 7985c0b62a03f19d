// battery: asks the receiver now rather than trusting the block read at login.
#include "commands.h"

#include <cstdio>

namespace tavrinctl {

int RunBattery(CommandContext& context) {
  auto& manager = context.manager;
  manager.PollBattery();
  if (!manager.IsConnected() || manager.BatteryFailures() != 0) {
    std::fprintf(stderr, "tavrinctl: the receiver did not answer the battery query\n");
    return kExitFailed;
  }
  std::printf("%s\n", manager.BatteryLow() ? "Low" : "High");
  return kExitOk;
}

}  // namespace tavrinctl
