// Faults on the configuration protocol's replies, as tests and gpssim set
// them: replies dropped, corrupted or preceded by noise, commands refused,
// replies held back. The receiver asks before every reply it sends.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

#include "sim/receiver.h"

namespace sim {

class ReplyFaults {
 public:
  using Ms = std::chrono::milliseconds;

  void Inject(ReplyFault fault, int count) { counts_[static_cast<int>(fault)] = count; }
  void Refuse(uint8_t id, uint8_t code, int count) { refusals_[id] = {code, count}; }
  void Delay(Ms delay, int count) {
    delay_ = delay;
    delayCount_ = count;
  }
  void Clear();

  // The error reply (03 code) that answers a request with this command ID
  // instead, while the command is refused.
  std::optional<Bytes> RefusalFor(uint8_t id);
  // Does to a framed reply what the faults due ask; false when it is not sent.
  bool Apply(Bytes& frame, size_t payloadSize);
  // How long the next reply is held back; zero for at once.
  Ms TakeDelay();

 private:
  static constexpr int kKinds = 4;
  struct Refusal {
    uint8_t code = 0;
    int count = 0;
  };
  bool Take(ReplyFault fault);

  int counts_[kKinds] = {};  // replies still to spoil; negative: every one
  std::map<uint8_t, Refusal> refusals_;
  Ms delay_{0};
  int delayCount_ = 0;
};

}  // namespace sim
