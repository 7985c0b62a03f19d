// The simulated receiver's inside, shared by its engine (receiver.cpp: the
// worker thread, the protocols, the output) and its control surface
// (receiver_control.cpp: what tests inspect and the faults they set).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "config_session.h"
#include "datalog_transfer.h"
#include "input_buffer.h"
#include "output_queue.h"
#include "param_store.h"
#include "pty.h"
#include "reply_faults.h"
#include "sim/receiver.h"
#include "sky.h"
#include "stream_commands.h"

namespace sim {

struct Receiver::Impl {
  using Clock = std::chrono::steady_clock;
  using Ms = std::chrono::milliseconds;

  explicit Impl(ReceiverOptions o);

  void Run();
  void ReadInput();
  void HandleInput(const uint8_t* data, size_t n);
  void Apply(const StreamCommand& cmd, Clock::time_point now);
  // Returns when the reply goes out (later than now when it is delayed).
  Clock::time_point SendReply(const Bytes& payload, Clock::time_point now);
  void EmitEpoch(Clock::time_point now);
  void PumpBlocks(Clock::time_point now);
  void VoidStaleBlocks();
  bool WatchForLogin(const uint8_t* data, size_t n);
  bool HasFixLocked(Clock::time_point now) const { return now >= fixAt; }
  Ms Ttff(ResetKind kind) const;
  void Wake() {
    if (wakeFd < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(wakeFd, &one, sizeof one);
  }
  void Changed() { changed.notify_all(); }

  const ReceiverOptions options;

  mutable std::mutex mu;
  mutable std::condition_variable changed;
  // Guarded by mu.
  ParamStore store;
  DatalogTransfer datalog;
  uint32_t blockGeneration = 0;
  ConfigSession session;
  bool inConfig = false;
  bool linkUp = false;
  bool silent = false;
  std::string devicePath;
  std::vector<Bytes> frames;
  Bytes rawIn;
  std::vector<std::string> sentences;
  std::vector<Bytes> sirfIn;
  size_t badFrames = 0;
  size_t repliesSent = 0;
  uint64_t epochsSent = 0;
  ResetKind lastReset = ResetKind::None;
  uint32_t resetCount = 0;
  Clock::time_point fixAt{};
  ReplyFaults replyFaults;
  std::array<bool, 6> queryOnce{};
  std::string loginWindow;  // last bytes seen in the configuration protocol

  // Worker thread only (and Start/Stop around it).
  Pty pty;
  InputBuffer input;
  OutputQueue out;
  Sky sky;
  std::vector<std::pair<Clock::time_point, Bytes>> delayed;
  std::time_t utc0 = 0;
  uint64_t epochIndex = 0;
  Clock::time_point nextEpoch{};
  int wakeFd = -1;
  std::thread thread;
  std::atomic<bool> stop{false};
  std::atomic<bool> dropRequested{false};
  bool started = false;
};

}  // namespace sim
