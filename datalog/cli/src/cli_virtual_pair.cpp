// virtual-pair: the pair of linked ports a map program reads the feed from.
#include "command_rows.h"

#include <datalog/virtual_pair.h>

#include <poll.h>

#include <ostream>

namespace datalog::cli {
namespace {

// One line per end: the role, the COM number, the device path and, in brackets, the terminal path.
void PrintEnd(std::ostream& out, const char* role, const VirtualPairEnd& end) {
  out << role << "COM" << end.port << "  " << end.devicePath << "  (" << end.terminalPath << ")\n";
}

// True when interrupted, false when the pair ended on its own.
bool WaitForInterrupt(VirtualPair& pair, int interruptFd) {
  for (;;) {
    pollfd fd{interruptFd, POLLIN, 0};
    // A negative interrupt descriptor makes poll watch nothing, so it is only a 250 ms sleep and
    // the loop ends only when the pair stops being alive. A readable descriptor counts as an
    // interrupt. An error from poll (-1) falls through to the Alive check.
    int n = ::poll(&fd, interruptFd >= 0 ? 1 : 0, 250);
    if (n > 0) return true;
    if (!pair.Alive()) return false;
  }
}

constexpr char kHelp[] =
    "Creates two linked pseudo-terminals, enters them in the device map as the\n"
    "first two free COM numbers and names them in the registry as the feed port\n"
    "and the map-side port. Runs until Ctrl-C or SIGTERM, then removes them.\n"
    "Point the map program, or gpsd (gpsd -N -n MAP-SIDE-PATH), at the map side.\n";

int RunVirtualPair(::cli::Call& call) {
  std::ostream& out = call.out();
  std::ostream& err = call.err();
  VirtualPair pair;
  if (int r = pair.Create(); r != kPairOk) {
    err << "tavrinctl virtual-pair: " << VirtualPair::ResultText(r);
    // When another process already runs a pair, its process id is added if it is known.
    if (r == kPairAlreadyRunning && pair.OtherPid() > 0) err << " (process " << pair.OtherPid() << ")";
    err << "\n";
    return 1;
  }
  PrintEnd(out, "Feed port: ", pair.Feed());
  PrintEnd(out, "Map side:  ", pair.Map());
  out << "Ready. Ctrl-C removes the pair.\n" << std::flush;
  const bool interrupted = WaitForInterrupt(pair, call.terminal.interruptFd);
  // The pair is removed in both cases, before either outcome is reported.
  pair.Remove();
  if (!interrupted) {
    err << "tavrinctl virtual-pair: socat ended; the pair is removed\n";
    return 1;
  }
  out << "Removed.\n" << std::flush;
  return 0;
}

}  // namespace

::cli::Command VirtualPairCommand() {
  ::cli::Command command;
  command.name = "virtual-pair";
  command.synopsis = "virtual-pair";
  command.help = kHelp;
  // It runs until Ctrl-C or SIGTERM, then removes the pair itself.
  command.interruptIsStop = true;
  command.run = RunVirtualPair;
  return command;
}

}  // namespace datalog::cli
