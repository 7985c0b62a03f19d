// The simulated receiver's engine: the worker thread that reads the line,
// answers the configuration protocol, streams its output seconds and the
// datalog blocks. What tests inspect and the faults they set are in
// receiver_control.cpp.
#include "sim/receiver.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <poll.h>
#include <sys/eventfd.h>

#include "epoch.h"
#include "receiver_impl.h"
#include "wire.h"

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// Records for tests are bounded so that a long-running simulator stays small;
// the oldest half goes when a record is full.
constexpr size_t kMaxRecordedBytes = 1u << 20;
// Trim is called before each push, so a record that has passed this many items loses its oldest
// half on the next push. Example: with 20001 items, 10000 go.
constexpr size_t kMaxRecordedItems = 20000;
// ReadInput keeps reading in chunks of this size until the master is empty, so a larger burst
// takes several passes.
constexpr size_t kReadChunk = 4096;
// PumpBlocks keeps at most this many datalog frames queued, so a stop or an injected fault reaches
// the next block instead of one queued long before.
constexpr size_t kBlocksAhead = 2;

// Erases only when the sequence is already over the limit, so most calls do nothing.
template <typename Seq>
void Trim(Seq& seq, size_t limit) {
  if (seq.size() > limit) seq.erase(seq.begin(), seq.begin() + static_cast<std::ptrdiff_t>(seq.size() / 2));
}

}  // namespace

// Builds one track long enough for the starting log and its later growth, marks the chosen records
// odd, then splits the track. Example: logRecords 100 and growLogRecords 50 give 150 records;
// 0..99 become the log and 100..149 the growth. If kLogCapacity cuts the track below logRecords,
// first shrinks to the track length and the growth is empty.
Receiver::Impl::Impl(ReceiverOptions o)
    : options(std::move(o)), store(ParamStore::FromOptions(options)), session(store, datalog, options),
      out(options.pace), sky(options) {
  TrackOptions track;
  track.seed = options.logSeed;
  track.startLatitude = options.startLatitude;
  track.startLongitude = options.startLongitude;
  track.startAltitude = options.startAltitude;
  // The growth continues the same trip: the first records are the log's.
  track.records = std::min(options.logRecords + options.growLogRecords, kLogCapacity);
  std::vector<LogRecord> log = GenerateTrack(track);
  // Odd markers are applied before the split, so they can land in the growth part as well. An
  // index past the track is ignored.
  for (const OddRecord& odd : options.oddRecords)
    if (odd.index < log.size()) MakeOdd(log[odd.index], odd.kind);
  const size_t first = std::min<size_t>(options.logRecords, log.size());
  datalog.SetGrowth(std::vector<LogRecord>(log.begin() + static_cast<std::ptrdiff_t>(first), log.end()));
  log.resize(first);
  datalog.SetLog(std::move(log));
}

// Uses the hot time unless the reset is warm or cold, scales it, floors it at zero and rounds to
// milliseconds. Example: ttffColdSeconds 30 and ttffScale 0.1 give 3000 ms.
Ms Receiver::Impl::Ttff(ResetKind kind) const {
  double seconds = options.ttffHotSeconds;
  if (kind == ResetKind::Warm) seconds = options.ttffWarmSeconds;
  if (kind == ResetKind::Cold) seconds = options.ttffColdSeconds;
  return Ms(std::llround(std::max(0.0, seconds * options.ttffScale) * 1000.0));
}

// The worker loop. Each pass finds the earliest thing due: the next epoch, the output pacing, a
// delayed reply, or a datalog block while fewer than kBlocksAhead are queued. It polls the wake
// eventfd and the master until then, reads input, releases due replies, emits an epoch, then tops
// up blocks and flushes. The loop ends on stop, on a failed poll, or after closing the link when a
// drop is asked for.
void Receiver::Impl::Run() {
  // An epochMs of zero is raised to 1 ms, so the epoch time always moves forward.
  const Ms epochLength(std::max<uint32_t>(1, options.epochMs));
  nextEpoch = Clock::now();
  while (!stop.load()) {
    // A drop closes the pty under the lock, sets linkUp false, wakes waiters and ends the thread;
    // DropLink waits for exactly this.
    if (dropRequested.load()) {
      std::lock_guard lock(mu);
      pty.Close();
      linkUp = false;
      Changed();
      return;
    }
    Clock::time_point now = Clock::now();
    Clock::time_point deadline = std::min(nextEpoch, out.NextPaceTime(now));
    for (const auto& d : delayed) deadline = std::min(deadline, d.first);
    {
      std::lock_guard lock(mu);
      // The datalog's wake time counts only while another block fits in the queue; with no room,
      // waking for it would achieve nothing.
      if (out.PendingBlocks() < kBlocksAhead) deadline = std::min(deadline, datalog.WakeTime());
    }
    // Adding 1 makes up for the truncation to whole milliseconds, so poll does not return just
    // short of the deadline. Example: 250.4 ms left gives 251; a deadline 5 ms past gives -4,
    // clamped to 0. The 1000 ms cap means stop is checked at least once a second.
    const auto wait = std::chrono::duration_cast<Ms>(deadline - now).count() + 1;
    const int timeout = static_cast<int>(std::clamp<long long>(wait, 0, 1000));

    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {pty.master(), POLLIN, 0}};
    // Writability is asked for only when output is queued and NextPaceTime sets no time for it;
    // otherwise the timeout already covers the pacing.
    if (!out.Empty() && out.NextPaceTime(now) == Clock::time_point::max()) fds[1].events |= POLLOUT;
    // An interrupted poll just starts another pass; any other poll failure ends the thread.
    if (::poll(fds, 2, timeout) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) {
      uint64_t v;
      // Reading the eventfd resets its counter so the next poll can block again; the value read is
      // unused.
      [[maybe_unused]] ssize_t r = ::read(wakeFd, &v, sizeof v);
    }
    if (fds[1].revents & POLLIN) {
      ReadInput();
    } else if (fds[1].revents & (POLLHUP | POLLERR)) {
      // Not expected while we hold a slave descriptor; never spin on it.
      std::this_thread::sleep_for(Ms(10));
    }

    now = Clock::now();
    // Due delayed replies go out in the order they were delayed, since emplace_back appends them.
    for (auto it = delayed.begin(); it != delayed.end();) {
      if (it->first <= now) {
        out.PushReply(std::move(it->second));
        it = delayed.erase(it);
      } else {
        ++it;
      }
    }
    // At most one epoch goes out per pass, and adding epochLength keeps a steady cadence. Example
    // with 1000 ms epochs: a pass 300 ms late keeps the next epoch in its slot. A pass 2500 ms
    // late restarts the schedule at now + 1000 instead of sending the missed epochs at once.
    if (now >= nextEpoch) {
      EmitEpoch(now);
      nextEpoch += epochLength;
      if (nextEpoch < now) nextEpoch = now + epochLength;  // fell behind: skip, do not burst
    }
    {
      std::lock_guard lock(mu);
      // While silent, output already queued is dropped as well as new output.
      if (silent) {
        out.DropStream();
        out.DropBlocks();
      }
    }
    PumpBlocks(now);
    out.Flush(pty.master(), now);
  }
}

// Drains the non-blocking master, reading until read returns 0 or fails (as it does once empty).
// Each chunk goes to HandleInput in order.
void Receiver::Impl::ReadInput() {
  uint8_t buf[kReadChunk];
  while (true) {
    const ssize_t got = ::read(pty.master(), buf, sizeof buf);
    if (got <= 0) return;
    HandleInput(buf, static_cast<size_t>(got));
  }
}

// Every byte is recorded first, even while silent. In the configuration protocol, the raw bytes
// are scanned for a repeated Login and then whole frames are answered one by one. In streaming
// mode, NMEA sentences or SiRF messages are parsed and applied. A logout or Login in the middle of
// a chunk switches modes within the same loop, so the rest of the chunk is read the new way.
void Receiver::Impl::HandleInput(const uint8_t* data, size_t n) {
  const Clock::time_point now = Clock::now();
  std::lock_guard lock(mu);
  Trim(rawIn, kMaxRecordedBytes);
  rawIn.insert(rawIn.end(), data, data + n);
  Changed();
  if (silent) return;
  // The Login scan runs on the raw bytes before framing, so it catches a Login sentence even while
  // the session expects frames.
  if (inConfig && WatchForLogin(data, n)) {
    session.Begin();
    VoidStaleBlocks();
  }
  input.Append(data, n);
  while (true) {
    if (inConfig) {
      ConfigItem item = input.NextConfigItem();
      if (item.kind == ConfigItem::None) break;
      if (item.kind == ConfigItem::BadFrame) {
        // Bad frames are only counted; parsing goes on with the next item.
        ++badFrames;
        continue;
      }
      Trim(frames, kMaxRecordedItems);
      frames.push_back(item.payload);
      ConfigReply reply;
      // A refusal set for this command ID replaces the session's answer, so the session never sees
      // the command. An empty payload is looked up as ID 0.
      if (std::optional<Bytes> refusal = replyFaults.RefusalFor(item.payload.empty() ? 0 : item.payload[0])) {
        reply.hasReply = true;
        reply.payload = std::move(*refusal);
      } else {
        reply = session.Handle(item.payload, now);
      }
      // The command may have stopped, restarted or deleted a transfer, so blocks of an old
      // generation are dropped before this reply is queued.
      VoidStaleBlocks();
      if (reply.logout) {
        inConfig = false;
        nextEpoch = now;  // the stream resumes at once
      } else if (reply.hasReply) {
        // Blocks never overtake a late reply (a start's echo above all).
        datalog.HoldUntil(SendReply(reply.payload, now));
      }
      continue;
    }
    StreamItem item = input.NextStreamItem();
    if (item.kind == StreamItem::None) break;
    StreamCommand cmd;
    if (item.kind == StreamItem::Sentence) {
      Trim(sentences, kMaxRecordedItems);
      sentences.push_back(item.line);
      cmd = ParseSentence(item.line);
      // A receiver streaming SiRF binary listens to binary input only; the
      // Login switch is the exception, as it is sent both ways.
      if (store.protocol != kProtocolNmea && cmd.kind != StreamCommand::Login) cmd = {};
    } else {
      Trim(sirfIn, kMaxRecordedItems);
      sirfIn.push_back(item.payload);
      cmd = ParseSirfMessage(item.payload);
      if (store.protocol != kProtocolSirf && cmd.kind != StreamCommand::Login) cmd = {};
    }
    Apply(cmd, now);
  }
}

// A new Login while already in the configuration protocol (the product
// reconnected without logging out) starts a new session: a protected
// receiver asks for the password again.
bool Receiver::Impl::WatchForLogin(const uint8_t* data, size_t n) {
  // The window keeps only the last kLoginText.size() bytes, so the text is found even when it is
  // split across reads. A match anywhere in this chunk counts.
  static const std::string kLoginText = "$QVTX815*37";
  bool seen = false;
  for (size_t i = 0; i < n; ++i) {
    loginWindow.push_back(static_cast<char>(data[i]));
    if (loginWindow.size() > kLoginText.size()) loginWindow.erase(0, 1);
    seen |= loginWindow == kLoginText;
  }
  return seen;
}

// Each command changes state under the lock that HandleInput holds. Ignore returns at once; every
// other kind ends by waking waiters.
void Receiver::Impl::Apply(const StreamCommand& cmd, Clock::time_point now) {
  switch (cmd.kind) {
    case StreamCommand::Ignore:
      return;
    // Login drops queued stream output, so no more sentences follow into the configuration
    // protocol. It also clears the login window of bytes left from an earlier session.
    case StreamCommand::Login:
      inConfig = true;
      loginWindow.clear();
      session.Begin();
      VoidStaleBlocks();
      out.DropStream();
      break;
    // A reset moves the fix time to now plus its TTFF, and HasFixLocked stays false until then. In
    // SiRF mode the receiver also sends a development text naming the start.
    case StreamCommand::Reset:
      lastReset = cmd.reset;
      ++resetCount;
      fixAt = now + Ttff(cmd.reset);
      if (store.protocol == kProtocolSirf) {
        // Indexed by the ResetKind value, so this list must keep the enum's order.
        const char* names[] = {"none", "hot", "warm", "cold"};
        out.PushReply(SirfDevelopmentText(std::string("Reset: ") + names[static_cast<int>(cmd.reset)] + " start"));
      }
      break;
    case StreamCommand::SetProtocol:
      store.protocol = cmd.protocol;
      break;
    case StreamCommand::SetRate:
      store.nav.rates[static_cast<size_t>(cmd.sentence)] = cmd.rate;
      break;
    case StreamCommand::QueryOnce:
      queryOnce[static_cast<size_t>(cmd.sentence)] = true;
      break;
    // Setting all rates at once also switches the output back to NMEA.
    case StreamCommand::SetRates:
      store.protocol = kProtocolNmea;
      store.nav.rates = cmd.rates;
      break;
  }
  Changed();
}

// Frames the payload and runs it through the reply faults. A dropped reply is not counted and
// returns now. A delayed reply waits in delayed and returns its due time, which HandleInput gives
// the datalog so no block goes out before it.
Clock::time_point Receiver::Impl::SendReply(const Bytes& payload, Clock::time_point now) {
  Bytes frame = wire::ConfigFrame(payload);
  if (!replyFaults.Apply(frame, payload.size())) return now;
  ++repliesSent;
  if (const Ms delay = replyFaults.TakeDelay(); delay.count() > 0) {
    delayed.emplace_back(now + delay, std::move(frame));
    return now + delay;
  }
  out.PushReply(std::move(frame));
  return now;
}

// A stop, restart or delete voids the blocks still waiting to go out; a
// block already begun finishes, as it would on a serial line.
void Receiver::Impl::VoidStaleBlocks() {
  // The datalog's generation changes with each stop, restart or delete. An unchanged generation
  // means the queued blocks are still current.
  if (datalog.generation() == blockGeneration) return;
  blockGeneration = datalog.generation();
  out.DropBlocks();
}

// Blocks are made only a few ahead of the line, so that a stop takes effect
// at once and faults land where they are asked for.
void Receiver::Impl::PumpBlocks(Clock::time_point now) {
  // Tops the queue up to kBlocksAhead blocks and stops at the first step that is not a send. A
  // DropLink step makes Run close the link on its next pass.
  std::lock_guard lock(mu);
  if (silent) return;
  bool sent = false;
  while (out.PendingBlocks() < kBlocksAhead) {
    DatalogTransfer::Step step = datalog.Next(now);
    if (step.action == DatalogTransfer::Action::Send) {
      Bytes frame = wire::ConfigFrame(step.payload);
      // Flips the byte right after the payload, the same one the CorruptChecksum reply fault
      // flips.
      if (step.corrupt) frame[4 + step.payload.size()] ^= 0xFF;
      out.PushBlock(std::move(frame));
      sent = true;
    } else {
      if (step.action == DatalogTransfer::Action::DropLink) dropRequested = true;
      break;
    }
  }
  if (sent) Changed();
}

// The epoch index advances even while silent or in the configuration protocol, so the UTC time in
// the output keeps counting through those gaps.
void Receiver::Impl::EmitEpoch(Clock::time_point now) {
  std::lock_guard lock(mu);
  const uint64_t index = epochIndex++;
  if (silent || inConfig) return;

  Epoch e;
  const double t = static_cast<double>(index);
  e.utc = utc0 + static_cast<std::time_t>(index);
  e.position = sky.PositionAt(t);
  e.satellites = sky.SatellitesAt(t, store.nav.elevationMaskTenths / 10.0);
  e.fix = HasFixLocked(now);
  // Without a fix no satellite is marked used, so the DOPs and used counts agree with the fix
  // state.
  if (!e.fix)
    for (SatelliteView& s : e.satellites) s.used = false;
  e.dops = ComputeDops(e.satellites);

  Bytes bytes;
  auto add = [&bytes](const auto& part) { bytes.insert(bytes.end(), part.begin(), part.end()); };
  if (store.protocol == kProtocolNmea) {
    using Writer = std::string (*)(const Epoch&);
    // The order of kWriters is the index used by nav.rates and queryOnce.
    static constexpr Writer kWriters[6] = {NmeaGga, NmeaGll, NmeaGsa, NmeaGsv, NmeaRmc, NmeaVtg};
    for (size_t i = 0; i < 6; ++i) {
      const uint8_t rate = store.nav.rates[i];
      // A sentence goes out on every rate-th epoch, or once after a query. Example: rate 5 sends
      // it at index 0, 5, 10, and rate 0 sends it only on a query. Each query flag is cleared
      // every epoch.
      if ((rate != 0 && index % rate == 0) || queryOnce[i]) add(kWriters[i](e));
      queryOnce[i] = false;
    }
  } else {
    // SiRF output ignores the per-sentence rates; all three messages go out every epoch.
    add(SirfNavigationData(e));
    add(SirfTrackerData(e));
    add(SirfVisibleList(e));
  }
  ++epochsSent;
  out.PushStream(std::move(bytes));
  Changed();
}

// ---- Public interface ----

Receiver::Receiver(ReceiverOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Receiver::~Receiver() { Stop(); }

// Opens the pty and the wake eventfd, then sets the device path, link state and first fix time
// (now, or after a cold TTFF) under the lock. All of this happens before the worker thread starts.
int Receiver::Start() {
  Impl& d = *impl_;
  if (d.started) return EALREADY;
  d.started = true;
  if (int err = d.pty.Open(); err != 0) return err;
  d.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (d.wakeFd < 0) {
    const int err = errno;
    d.pty.Close();
    return err;
  }
  {
    std::lock_guard lock(d.mu);
    d.devicePath = d.pty.SlavePath();
    d.linkUp = true;
    d.utc0 = std::time(nullptr);
    const Clock::time_point now = Clock::now();
    d.fixAt = d.options.startWithFix ? now : now + d.Ttff(ResetKind::Cold);
  }
  // The thread captures the Impl by reference; Stop, which the destructor calls, joins the thread
  // first.
  d.thread = std::thread([&d] { d.Run(); });
  return 0;
}

// Can run more than once and before Start: Wake does nothing without an eventfd, join runs only
// for a live thread, and closed descriptors are set to -1.
void Receiver::Stop() {
  Impl& d = *impl_;
  // stop is set before the wake, so the worker sees it when poll returns.
  d.stop = true;
  d.Wake();
  if (d.thread.joinable()) d.thread.join();
  std::lock_guard lock(d.mu);
  d.pty.Close();
  d.linkUp = false;
  if (d.wakeFd >= 0) ::close(d.wakeFd);
  d.wakeFd = -1;
  d.Changed();
}

}  // namespace sim
