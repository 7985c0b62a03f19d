// battery: asks the receiver now rather than trusting the block read at login.
#include "commands.h"

#include <connection/connection_manager.h>
#include <link/result_codes.h>

#include <ostream>

namespace tavrinctl {
namespace {

int RunBattery(cli::Call& call) {
  uint8_t level = 0;
  uint32_t result = kResultNoReply;
  // A request to the link's owner like every receiver command; without a
  // window Run returns once it has run.
  connection::CConnectionManager& manager = call.manager;
  manager.Owner().Run(connection::JobKind::kUser, [&] { result = manager.m_CMDMsg.GetBattery(&level); });
  if (result != kResultOk) {
    call.err() << "tavrinctl: " << QueryFailure("battery query", result) << '\n';
    return kExitFailed;
  }
  call.out() << (level ? "Low" : "High") << '\n';
  return kExitOk;
}

}  // namespace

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

cli::Command BatteryCommand() {
  cli::Command command;
  command.name = "battery";
  command.synopsis = "battery";
  command.summary = "print High or Low";
  command.help = "Asks the receiver for its battery state and prints High or Low.\n";
  command.needsReceiver = true;
  command.run = RunBattery;
  return command;
}

}  // namespace tavrinctl
