// feed: a datalog text file replayed as live NMEA to a serial port or TCP
// clients, as the Connect to Map dialog does.
#include "command_rows.h"

#include <datalog/map_feed.h>
#include <datalog/map_feed_texts.h>
#include <datalog/record_filter.h>
#include <datalog/virtual_ports.h>

#include "filter_words.h"

#include <connection/connection_manager.h>

#include <link/serial_port.h>

#include <plat/device_map.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <poll.h>
#include <unistd.h>

namespace datalog::cli {
namespace {

// The serial and TCP targets may both be given; the text states which one applies when neither is.
constexpr char kHelp[] =
    "Replays the datalog text file SOURCE as live NMEA, one record per second\n"
    "times the speed, to a serial port and/or to network clients.\n"
    "\n"
    "  --filter all|time|distance|speeding|overtime   records to replay (all)\n"
    "  --from HH:MM --to HH:MM   working time of the overtime filter (local time)\n"
    "  --sentences LIST   after GSA, any of gga,rmc,gll,vtg (all four)\n"
    "  --speed N          1, 2, 4, 8, 16 or 32 (1)\n"
    "  --baud N           4800 9600 19200 38400 57600 115200 (4800)\n"
    "  --loop             start again after the last record (Auto Replay)\n"
    "  --tcp [ADDR:]PORT  serve the lines to every client of this TCP port\n"
    "                     (address 127.0.0.1 unless given)\n"
    "\n"
    "The serial target is --port N or --device PATH; without them the feed port\n"
    "of the virtual pair (tavrinctl virtual-pair) unless --tcp alone is given.\n"
    "Ctrl-C stops the feed.\n";

struct FeedArgs {
  MapFeedRequest request;
  // Set only by --tcp; decides below whether a missing serial port is acceptable.
  bool tcp = false;
};

// Where the global port options of the command line point, if anywhere.
struct FeedTarget {
  int port = 0;            // --port N
  std::string devicePath;  // --device PATH
};

// strtol would read "" as 0 with nothing left over, so empty text is refused first. Trailing
// characters ("12x") and values outside low..high are refused. Leading spaces are accepted, and an
// overflow clamps to LONG_MAX, which the high bound then refuses.
bool ParseInt(const std::string& text, long low, long high, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (*end || v < low || v > high) return false;
  *value = v;
  return true;
}

// Returns 0, or 2 with the usage error written.
int ReadArgs(const ::cli::Call& call, FeedArgs* out) {
  MapFeedRequest& r = out->request;
  const ::cli::Arguments& args = call.args;
  r.autoReplay = args.Has("--loop");
  long n = 0;
  if (auto v = args.Value("--filter"))
    if (!ParseFilterName(*v, &r.filter.dataType))
      return call.Usage("--filter takes all, time, distance, speeding or overtime");
  if (auto v = args.Value("--from"))
    if (!ParseClock(*v, &r.filter.beginHour, &r.filter.beginMinute)) return call.Usage("--from takes HH:MM");
  if (auto v = args.Value("--to"))
    if (!ParseClock(*v, &r.filter.endHour, &r.filter.endMinute)) return call.Usage("--to takes HH:MM");
  if (auto v = args.Value("--sentences")) {
    if (!ParseSentences(*v, &r.sentences)) return call.Usage("--sentences takes gga,rmc,gll,vtg");
    // A list that parses to no sentence at all is refused, since the feed would then send nothing.
    if (!r.sentences) return call.Usage(Tr(kTextChooseSentence));
  }
  if (auto v = args.Value("--speed")) {
    // The range check is only a first filter: 3 is within 1..32, but SpeedIndex finds no entry for
    // it, so it is refused. The index is stored, not the factor.
    if (!ParseInt(*v, 1, 32, &n) || SpeedIndex(int(n)) < 0)
      return call.Usage("--speed takes 1, 2, 4, 8, 16 or 32");
    r.speedIndex = SpeedIndex(int(n));
  }
  if (auto v = args.Value("--baud")) {
    // The baud must be one of the table's rates; the rate itself is stored, not its index.
    if (!ParseInt(*v, 1, 115200, &n) || BaudRateIndex(uint32_t(n)) < 0)
      return call.Usage("--baud takes 4800, 9600, 19200, 38400, 57600 or 115200");
    r.baud = uint32_t(n);
  }
  if (auto v = args.Value("--tcp")) {
    if (!ParseTcpEndpoint(*v, &r.tcpAddress, &r.tcpPort)) return call.Usage("--tcp takes PORT or ADDRESS:PORT");
    out->tcp = true;
  }
  // The word rule allows zero words, so a missing SOURCE is reported here with the translated
  // text.
  if (args.Words().empty()) return call.Usage(Tr(kTextInputFileName));
  r.sourcePath = args.Words()[0];
  // The working-time order is checked only for the overtime filter, the only one that uses it.
  if (r.filter.dataType == kDataOvertime && !WorkingTimeInOrder(r.filter)) return call.Usage(Tr(kTextEndBeforeBegin));
  return 0;
}

// The serial target: 0 with *path (empty for none), or 1 with the message written.
int ResolveTarget(const FeedTarget& target, bool tcp, std::string* path, int* port, std::ostream& err) {
  // A device path wins over any port number and needs no lookup.
  if (!target.devicePath.empty()) {
    *path = target.devicePath;
    return 0;
  }
  // The device map is made ready before a COM number is turned into a path.
  plat::EnsureDeviceMap();
  *port = target.port;
  if (!*port) {
    // With --tcp alone the path stays empty, which later turns the serial side off.
    if (tcp) return 0;  // the network alone
    VirtualPorts ports;
    if (!DiscoverVirtualPorts(&ports)) {
      err << "tavrinctl feed: " << Tr(kTextNoVirtualPorts)
          << " (run tavrinctl virtual-pair, or give --port, --device or --tcp)\n";
      return 1;
    }
    *port = ports.feedPort;
  }
  *path = plat::DevicePathForCom(*port).value_or(std::string());
  if (path->empty()) {
    err << "tavrinctl feed: " << connection::FailedToOpenText(*port) << "\n";
    return 1;
  }
  return 0;
}

bool WaitForInterrupt(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  // With a negative fd, poll watches nothing: it just sleeps ms and returns 0, so the loop below
  // keeps its 100 ms pace but never sees an interrupt this way.
  return ::poll(&p, fd >= 0 ? 1 : 0, ms) > 0;
}

std::string Printf(const std::string& format, int value) {
  char text[256];
  // The result is cut to 255 characters.
  std::snprintf(text, sizeof text, format.c_str(), value);
  return text;
}

int RunFeed(::cli::Call& call) {
  std::ostream& out = call.out();
  std::ostream& err = call.err();
  FeedArgs parsed;
  // ReadArgs returns 0 or 2, so a usage error ends the run with status 2.
  if (int r = ReadArgs(call, &parsed)) return r;
  FeedTarget target;
  if (call.port.choice == ::cli::Port::Choice::kNumber) target.port = call.port.number;
  if (call.port.choice == ::cli::Port::Choice::kDevice) target.devicePath = call.port.device;
  MapFeedRequest& request = parsed.request;
  int port = 0;
  // port stays 0 when a device path was given or TCP alone was chosen; the messages below branch
  // on that.
  if (ResolveTarget(target, parsed.tcp, &request.devicePath, &port, err)) return 1;
  request.biasMinutes = StandardBiasMinutes();
  // Serial output is on only when a device path was resolved.
  request.serial = !request.devicePath.empty();
  // Ctrl-C also while the header is read from a source that sends nothing.
  request.stopRequested = [&call] { return call.terminal.Interrupted(); };

  MapFeed feed;
  std::atomic<bool> ended{false};
  const char* headerMessage = nullptr;
  // The end callback only sets ended, which the loop below polls. std::atomic keeps that shared
  // read defined if the callback runs on another thread.
  const int started = feed.Start(
      request, nullptr, [&ended] { ended = true; }, &headerMessage);
  // Ctrl-C while the header was awaited: stopped before anything began.
  if (started == kFeedHeaderFailed && call.terminal.Interrupted()) {
    out << "Stopped.\n" << std::flush;
    return 0;
  }
  switch (started) {
    case kFeedStarted:
      break;
    case kFeedSourceFailed:
      err << "tavrinctl feed: " << Tr(kTextFailedToOpenSource) << "\n";
      return 1;
    case kFeedPortFailed:
      // A resolved COM number gets the translated message; a raw device path is named as it is.
      if (port)
        err << "tavrinctl feed: " << connection::FailedToOpenText(port) << "\n";
      else
        err << "tavrinctl feed: cannot open " << request.devicePath << "\n";
      return 1;
    case kFeedNetworkFailed:
      err << "tavrinctl feed: cannot serve " << request.tcpAddress << ":" << request.tcpPort << "\n";
      return 1;
    case kFeedHeaderFailed:
      // The header's own message is preferred and is translated like the fallback.
      err << "tavrinctl feed: " << Tr(headerMessage ? headerMessage : kTextFailedToRead) << "\n";
      return 1;
    default:
      err << "tavrinctl feed: the feed cannot start\n";
      return 1;
  }
  // The factor is looked up from the stored index, e.g. index of 8 prints "8x".
  out << "Feeding " << feed.Count() << " records at " << kSpeedFactors[request.speedIndex] << "x to";
  if (!request.devicePath.empty())
    out << " " << (port ? "COM" + std::to_string(port) + " " : "") << request.devicePath;
  if (parsed.tcp)
    out << (request.devicePath.empty() ? "" : " and") << " tcp " << request.tcpAddress << ":"
        << feed.NetworkPort();
  out << "\n" << std::flush;

  // The percentage on one line, on a terminal only.
  const bool terminal = call.terminal.progress;
  int shown = -1;
  bool interrupted = false;
  // Each pass waits up to 100 ms for Ctrl-C, then redraws the percentage only when it changed.
  while (!ended.load()) {
    if (WaitForInterrupt(call.terminal.interruptFd, 100)) {
      interrupted = true;
      feed.Stop();
      break;
    }
    if (terminal && feed.Progress() != shown) {
      shown = feed.Progress();
      err << "\r" << shown << "% " << std::flush;
    }
  }
  // Finish runs on both paths out of the loop, natural end and Stop.
  feed.Finish();
  // A Ctrl-C that the feed heard first (it ended on it before this loop
  // looked) is still the user's stop.
  if (call.terminal.Interrupted()) interrupted = true;
  // The last percentage ends the overwritten line with a newline, and only if one was shown.
  if (terminal && shown >= 0) err << "\r" << feed.Progress() << "%\n";
  const int skipped = feed.RecordsSkipped();
  // Skipped records are added back so the first count is every record read.
  out << CompleteText(feed.RecordsRead() + skipped, feed.RecordsWritten(), skipped) << "\n";
  // A port write failure means exit 1, even after a Ctrl-C.
  if (feed.PortFailed()) {
    err << "tavrinctl feed: ";
    if (port)
      err << Printf(Tr(kTextFailedToWriteTo), port);
    else
      err << "Failed to write to " << request.devicePath;
    err << "\n";
    return 1;
  }
  out << (interrupted ? "Stopped." : "Done.") << "\n" << std::flush;
  return 0;
}

}  // namespace

::cli::Command FeedCommand() {
  ::cli::Command command;
  command.name = "feed";
  // The same text as kFeedUsage.
  command.synopsis =
      "feed SOURCE [--filter F] [--from HH:MM --to HH:MM] [--sentences LIST] [--speed N] [--baud N] "
      "[--loop] [--tcp [ADDRESS:]PORT]";
  command.help = kHelp;
  command.options = {{"--filter", true}, {"--from", true}, {"--to", true},  {"--sentences", true},
                     {"--speed", true},  {"--baud", true}, {"--loop"},      {"--tcp", true}};
  // Zero or one word; the missing SOURCE is reported by ReadArgs.
  command.words = {0, 1};
  // Ctrl-C and SIGTERM stop the feed within one record; it ends "Stopped.".
  command.interruptIsStop = true;
  command.run = RunFeed;
  return command;
}

}  // namespace datalog::cli
