// The simulated receiver's control surface: what tests and gpssim inspect
// (the records of what came in, the state, the transfer counters) and the
// faults and changes they make. The engine is in receiver.cpp.
#include "sim/receiver.h"

#include <algorithm>

#include "receiver_impl.h"

namespace sim {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// Each getter copies its value under mu, so the caller gets a snapshot that the worker may change
// right afterwards.
std::string Receiver::DevicePath() const {
  std::lock_guard lock(impl_->mu);
  return impl_->devicePath;
}

std::vector<Bytes> Receiver::ReceivedFrames() const {
  std::lock_guard lock(impl_->mu);
  return impl_->frames;
}

Bytes Receiver::ReceivedBytes() const {
  std::lock_guard lock(impl_->mu);
  return impl_->rawIn;
}

std::vector<std::string> Receiver::ReceivedSentences() const {
  std::lock_guard lock(impl_->mu);
  return impl_->sentences;
}

std::vector<Bytes> Receiver::ReceivedSirfMessages() const {
  std::lock_guard lock(impl_->mu);
  return impl_->sirfIn;
}

size_t Receiver::BadFrameCount() const {
  std::lock_guard lock(impl_->mu);
  return impl_->badFrames;
}

size_t Receiver::RepliesSent() const {
  std::lock_guard lock(impl_->mu);
  return impl_->repliesSent;
}

uint64_t Receiver::EpochsSent() const {
  std::lock_guard lock(impl_->mu);
  return impl_->epochsSent;
}

// Encoded from the current store, so it reflects stream commands such as the protocol and rates as
// well as configuration commands.
ParamBlock Receiver::ParameterBlock() const {
  std::lock_guard lock(impl_->mu);
  return impl_->store.Block();
}

std::string Receiver::Password() const {
  std::lock_guard lock(impl_->mu);
  return impl_->store.password;
}

bool Receiver::InConfigProtocol() const {
  std::lock_guard lock(impl_->mu);
  return impl_->inConfig;
}

// Compares the clock with fixAt, so this turns true once the TTFF passes, with no event needed.
bool Receiver::HasFix() const {
  std::lock_guard lock(impl_->mu);
  return impl_->HasFixLocked(Clock::now());
}

bool Receiver::LinkUp() const {
  std::lock_guard lock(impl_->mu);
  return impl_->linkUp;
}

uint8_t Receiver::OutputProtocol() const {
  std::lock_guard lock(impl_->mu);
  return impl_->store.protocol;
}

ResetKind Receiver::LastReset() const {
  std::lock_guard lock(impl_->mu);
  return impl_->lastReset;
}

uint32_t Receiver::ResetCount() const {
  std::lock_guard lock(impl_->mu);
  return impl_->resetCount;
}

// Clears the input records and reply counters only; epochsSent, the reset counts, the faults and
// the datalog are kept.
void Receiver::ClearRecords() {
  std::lock_guard lock(impl_->mu);
  impl_->frames.clear();
  impl_->rawIn.clear();
  impl_->sentences.clear();
  impl_->sirfIn.clear();
  impl_->badFrames = 0;
  impl_->repliesSent = 0;
}

// Calls the condition without holding mu, since getters it uses lock mu themselves. Between checks
// it waits on changed for at most 5 ms or the time left. The final check at the deadline still
// counts a condition that turns true just then.
bool Receiver::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const {
  const Clock::time_point end = Clock::now() + timeout;
  while (true) {
    if (condition()) return true;
    const Clock::time_point now = Clock::now();
    if (now >= end) return condition();
    // Woken early by any change; the short cap covers conditions on time (the fix).
    std::unique_lock lock(impl_->mu);
    impl_->changed.wait_for(lock, std::min<Clock::duration>(end - now, Ms(5)));
  }
}

void Receiver::InjectReplyFault(ReplyFault fault, int count) {
  std::lock_guard lock(impl_->mu);
  impl_->replyFaults.Inject(fault, count);
}

void Receiver::RefuseCommand(uint8_t id, uint8_t code, int count) {
  std::lock_guard lock(impl_->mu);
  impl_->replyFaults.Refuse(id, code, count);
}

void Receiver::DelayReplies(std::chrono::milliseconds delay, int count) {
  std::lock_guard lock(impl_->mu);
  impl_->replyFaults.Delay(delay, count);
}

// Takes effect on the worker's next pass, which then drops queued output; incoming bytes are still
// recorded.
void Receiver::SetSilent(bool silent) {
  std::lock_guard lock(impl_->mu);
  impl_->silent = silent;
}

// With no running thread, the link is closed here directly. Otherwise the worker closes it and
// exits, and this call waits up to 5 s for linkUp to turn false.
void Receiver::DropLink() {
  Impl& d = *impl_;
  if (!d.thread.joinable()) {
    std::lock_guard lock(d.mu);
    d.pty.Close();
    d.linkUp = false;
    return;
  }
  d.dropRequested = true;
  d.Wake();
  WaitFor([this] { return !LinkUp(); }, Ms(5000));
}

// Clears reply faults, including refusals and delays, and transfer faults, and ends silence.
void Receiver::ClearFaults() {
  std::lock_guard lock(impl_->mu);
  impl_->replyFaults.Clear();
  impl_->datalog.ClearFaults();
  impl_->silent = false;
}

std::vector<LogRecord> Receiver::Datalog() const {
  std::lock_guard lock(impl_->mu);
  return impl_->datalog.Log();
}

void Receiver::SetDatalog(std::vector<LogRecord> records) {
  std::lock_guard lock(impl_->mu);
  // Records past kLogCapacity are cut before the datalog sees them.
  if (records.size() > kLogCapacity) records.resize(kLogCapacity);
  impl_->datalog.SetLog(std::move(records));
}

void Receiver::ReportRecordCount(std::optional<uint32_t> count) {
  std::lock_guard lock(impl_->mu);
  impl_->datalog.SetReportedCount(count);
}

TransferCounters Receiver::DatalogTransferCounters() const {
  std::lock_guard lock(impl_->mu);
  return impl_->datalog.counters();
}

void Receiver::InjectTransferFault(TransferFault kind, uint32_t atBlock, uint32_t count) {
  std::lock_guard lock(impl_->mu);
  impl_->datalog.AddFault(kind, atBlock, count);
}

void Receiver::SetRandomTransferFaults(const RandomTransferFaults& faults) {
  std::lock_guard lock(impl_->mu);
  impl_->datalog.SetRandomFaults(faults);
}

void Receiver::SetBatteryLow(bool low) {
  std::lock_guard lock(impl_->mu);
  impl_->store.batteryLow = low;
}

}  // namespace sim
