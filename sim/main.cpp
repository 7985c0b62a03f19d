// gpssim: runs one simulated receiver on a pseudo-terminal until SIGINT or
// SIGTERM. Prints "device: /dev/pts/N" (and "com: N" when entered in the
// device map) on standard output; events go to standard error.
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "gpssim_options.h"
#include "sim/receiver.h"

#ifdef GPSSIM_HAVE_DEVICE_MAP
#include <plat/device_map.h>
#endif

namespace {

// Turns the parsed reply and transfer faults into receiver calls. A count of zero injects nothing,
// and a negative count becomes kForever: drop = 3 drops the next three replies, drop = -1 drops
// every reply. The lateMs delay is given no count, so every reply is held back.
// dropLinkAfterSeconds is not handled here; the loop in Serve acts on it.
void ApplyFaults(const gpssim::Settings& s, sim::Receiver& rx) {
  auto countOf = [](long n) { return n < 0 ? sim::Receiver::kForever : static_cast<int>(n); };
  const gpssim::ReplyFaults& f = s.replies;
  if (f.silent) rx.SetSilent(true);
  if (f.drop) rx.InjectReplyFault(sim::ReplyFault::Drop, countOf(f.drop));
  if (f.corruptChecksum) rx.InjectReplyFault(sim::ReplyFault::CorruptChecksum, countOf(f.corruptChecksum));
  if (f.corruptEndMark) rx.InjectReplyFault(sim::ReplyFault::CorruptEndMark, countOf(f.corruptEndMark));
  if (f.noise) rx.InjectReplyFault(sim::ReplyFault::NoiseBefore, countOf(f.noise));
  if (f.lateMs) rx.DelayReplies(std::chrono::milliseconds(f.lateMs), sim::Receiver::kForever);
  for (const gpssim::PlannedTransferFault& t : s.transfer) rx.InjectTransferFault(t.kind, t.atBlock, t.count);
  if (s.randomTransfer) rx.SetRandomTransferFaults(*s.randomTransfer);
  if (s.reportedRecords) rx.ReportRecordCount(*s.reportedRecords);
}

// ResetKind::None, and any value not listed, print as "none".
const char* ResetName(sim::ResetKind k) {
  switch (k) {
    case sim::ResetKind::Hot: return "hot";
    case sim::ResetKind::Warm: return "warm";
    case sim::ResetKind::Cold: return "cold";
    default: return "none";
  }
}

// What changed since the last look, one line each on standard error.
struct Reporter {
  // The last values seen; they start as a receiver looks before any login, reset or transfer, with
  // its link up.
  bool config = false, linkUp = true;
  uint32_t resets = 0, starts = 0, stops = 0, deletes = 0, grown = 0;

  void Look(const sim::Receiver& rx) {
    // InConfigProtocol is a bool, so flipping config brings it level with the receiver again.
    if (rx.InConfigProtocol() != config) {
      config = !config;
      std::fprintf(stderr, "gpssim: %s\n", config ? "login: configuration protocol" : "logout: streaming");
    }
    // Comparing the count rather than LastReset makes two resets of one kind print two lines;
    // several resets between two looks print one line, named after the last.
    if (rx.ResetCount() != resets) {
      resets = rx.ResetCount();
      std::fprintf(stderr, "gpssim: %s start\n", ResetName(rx.LastReset()));
    }
    const sim::TransferCounters t = rx.DatalogTransferCounters();
    // Only starts and stops trigger a line; the block counters are printed as they stand at that
    // moment.
    if (t.starts != starts || t.stops != stops) {
      starts = t.starts;
      stops = t.stops;
      std::fprintf(stderr,
                   "gpssim: datalog transfer: %u starts, %u stops, %u blocks sent (%u lost, %u corrupted, %u stray, "
                   "%u short)\n",
                   t.starts, t.stops, t.blocksSent, t.lost, t.corrupted, t.strays, t.shortBlocks);
    }
    if (t.grown != grown) {
      grown = t.grown;
      // The total the log has grown by, not the growth since the last look.
      std::fprintf(stderr, "gpssim: the log grew by %u records\n", grown);
    }
    if (rx.LinkUp() != linkUp) {
      // Set to false only, because DropLink is final.
      linkUp = false;
      std::fprintf(stderr, "gpssim: link dropped\n");
    }
  }
};

// Runs the receiver until a signal in signals comes.
int Serve(const gpssim::Settings& settings, const sigset_t& signals) {
  sim::Receiver receiver(settings.receiver);
  if (int err = receiver.Start(); err != 0) {
    std::fprintf(stderr, "gpssim: cannot open a pseudo-terminal: %s\n", std::strerror(err));
    return 1;
  }
  // The faults are in place before the device path is printed, so the product cannot open the
  // device ahead of them.
  ApplyFaults(settings, receiver);
  if (!settings.quiet && settings.receiver.logRecords > 0)
    std::fprintf(stderr, "gpssim: datalog of %u records (seed %u)\n", settings.receiver.logRecords,
                 settings.receiver.logSeed);

  const std::string device = receiver.DevicePath();
  std::printf("device: %s\n", device.c_str());
#ifdef GPSSIM_HAVE_DEVICE_MAP
  if (settings.com != 0) {
    if (!plat::MapComPort(static_cast<int>(settings.com), device)) {
      std::fprintf(stderr, "gpssim: cannot enter COM%ld in the device map\n", settings.com);
      receiver.Stop();
      return 1;
    }
    std::printf("com: %ld\n", settings.com);
  }
#endif
  // The flush makes the lines reach a parent reading a pipe at once, where standard output would
  // otherwise be fully buffered.
  std::fflush(stdout);

  const std::time_t started = std::time(nullptr);
  const double dropAfter = settings.replies.dropLinkAfterSeconds;
  Reporter reporter;
  const timespec poll{0, 100 * 1000 * 1000};
  // sigtimedwait returns the signal number on SIGINT or SIGTERM and -1 on each 100 ms time-out, so
  // the loop body runs about ten times a second.
  while (sigtimedwait(&signals, nullptr, &poll) < 0) {
    // A negative dropAfter (the default -1) turns this off. time() counts whole seconds, so 2.5
    // drops the link once the difference reaches 3. The LinkUp check makes DropLink happen once.
    if (dropAfter >= 0 && receiver.LinkUp() && std::difftime(std::time(nullptr), started) >= dropAfter)
      receiver.DropLink();
    if (!settings.quiet) reporter.Look(receiver);
  }

  receiver.Stop();
#ifdef GPSSIM_HAVE_DEVICE_MAP
  if (settings.com != 0) plat::UnmapComPort(static_cast<int>(settings.com));
#endif
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Signals are taken synchronously; the receiver's thread inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Without the block, SIGINT or SIGTERM would end the process by default, skipping Stop and
  // UnmapComPort.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  gpssim::Settings settings;
  // Exit codes: 2 for bad options, 1 when the receiver cannot start or be mapped, 0 for help or a
  // signalled end.
  if (const std::string complaint = gpssim::Parse(argc, argv, settings); !complaint.empty()) {
    std::fprintf(stderr, "gpssim: %s (gpssim --help lists the options)\n", complaint.c_str());
    return 2;
  }
  if (settings.help) {
    std::fputs(gpssim::Usage().c_str(), stdout);
    return 0;
  }
#ifndef GPSSIM_HAVE_DEVICE_MAP
  // A COM number cannot be honoured without the device map, so it is refused before any
  // pseudo-terminal opens.
  if (settings.com != 0) {
    std::fprintf(stderr, "gpssim: built without the device map\n");
    return 2;
  }
#endif
  return Serve(settings, signals);
}
