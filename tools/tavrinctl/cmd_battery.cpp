// battery: asks the receiver now rather than trusting the block read at login.
#include "commands.h"

#include <link/result_codes.h>

#include <cstdio>

namespace tavrinctl {

// Why a query failed, in words: a receiver that answered with its error
// reply refused; one that sent nothing did not answer.
std::string QueryFailure(const char* query, uint32_t result) {
  switch (result) {
    case kResultNoReply:
    case kResultTimeout:
    case kResultWriteFailed:
      return std::string("the receiver did not answer the ") + query;
    case kResultUnexpectedReply:
      return std::string("the receiver gave an unexpected reply to the ") + query;
    default:
      return std::string("the receiver refused the ") + query + " (error code " + std::to_string(result) +
             ")";
  }
}

int RunBattery(CommandContext& context) {
  if (AsksForHelp(context.options.args)) {
    std::printf("usage: tavrinctl battery\nAsks the receiver for its battery state and prints High or Low.\n");
    return kExitOk;
  }
  uint8_t level = 0;
  const uint32_t result = context.manager.m_CMDMsg.GetBattery(&level);
  if (result != kResultOk) {
    std::fprintf(stderr, "tavrinctl: %s\n", QueryFailure("battery query", result).c_str());
    return kExitFailed;
  }
  std::printf("%s\n", level ? "Low" : "High");
  return kExitOk;
}

}  // namespace tavrinctl
