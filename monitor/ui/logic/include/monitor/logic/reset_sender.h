// Sends one reset in the receiver's current output mode: the $PSRF104
// sentence in NMEA mode, message 128 three times 100 ms apart in binary mode
// (the receiver may miss one while it switches its output).
#pragma once

#include <monitor/logic/command_port.h>
#include <monitor/logic/reset_command.h>

namespace merrow {

inline constexpr int kBinaryResetRepeats = 3;
inline constexpr uint32_t kBinaryResetSpacingMs = 100;

class ResetSender {
 public:
  ResetSender(CommandPort& port, Scheduler& scheduler) : port_(port), scheduler_(scheduler) {}

  // Nothing goes out for ResetType::OnOff.
  void send(ResetType type);

 private:
  CommandPort& port_;
  Scheduler& scheduler_;
};

}  // namespace merrow
