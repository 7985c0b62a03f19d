#include <datalog/cli_feed.h>

#include <datalog/map_feed.h>
#include <datalog/map_feed_texts.h>
#include <datalog/record_filter.h>
#include <datalog/virtual_ports.h>

#include "cli_options.h"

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

constexpr char kHelp[] =
    "usage: tavrinctl [--port N | --device PATH] feed SOURCE [options]\n"
    "\n"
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
  bool tcp = false;
};

bool ParseInt(const std::string& text, long low, long high, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (*end || v < low || v > high) return false;
  *value = v;
  return true;
}

// Returns 0, or 2 with the error written.
int ParseArgs(const std::vector<std::string>& args, FeedArgs* out, std::ostream& err) {
  MapFeedRequest& r = out->request;
  r.autoReplay = false;
  auto usage = [&](const std::string& text) {
    err << "tavrinctl feed: " << text << "\n";
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* v) {
      if (i + 1 >= args.size()) return false;
      *v = args[++i];
      return true;
    };
    std::string v;
    long n = 0;
    if (a == "--loop") {
      r.autoReplay = true;
    } else if (a == "--filter") {
      if (!value(&v) || !ParseFilterName(v, &r.filter.dataType))
        return usage("--filter takes all, time, distance, speeding or overtime");
    } else if (a == "--from") {
      if (!value(&v) || !ParseClock(v, &r.filter.beginHour, &r.filter.beginMinute))
        return usage("--from takes HH:MM");
    } else if (a == "--to") {
      if (!value(&v) || !ParseClock(v, &r.filter.endHour, &r.filter.endMinute))
        return usage("--to takes HH:MM");
    } else if (a == "--sentences") {
      if (!value(&v) || !ParseSentences(v, &r.sentences)) return usage("--sentences takes gga,rmc,gll,vtg");
      if (!r.sentences) return usage(Tr(kTextChooseSentence));
    } else if (a == "--speed") {
      if (!value(&v) || !ParseInt(v, 1, 32, &n) || SpeedIndex(int(n)) < 0)
        return usage("--speed takes 1, 2, 4, 8, 16 or 32");
      r.speedIndex = SpeedIndex(int(n));
    } else if (a == "--baud") {
      if (!value(&v) || !ParseInt(v, 1, 115200, &n) || BaudRateIndex(uint32_t(n)) < 0)
        return usage("--baud takes 4800, 9600, 19200, 38400, 57600 or 115200");
      r.baud = uint32_t(n);
    } else if (a == "--tcp") {
      if (!value(&v) || !ParseTcpEndpoint(v, &r.tcpAddress, &r.tcpPort))
        return usage("--tcp takes PORT or ADDRESS:PORT");
      out->tcp = true;
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option: " + a);
    } else if (r.sourcePath.empty()) {
      r.sourcePath = a;
    } else {
      return usage("unexpected argument: " + a);
    }
  }
  if (r.sourcePath.empty()) return usage(Tr(kTextInputFileName));
  if (r.filter.dataType == kDataOvertime && !WorkingTimeInOrder(r.filter))
    return usage(Tr(kTextEndBeforeBegin));
  return 0;
}

// The serial target: 0 with *path (empty for none), or 1 with the message written.
int ResolveTarget(const FeedTarget& target, bool tcp, std::string* path, int* port, std::ostream& err) {
  if (!target.devicePath.empty()) {
    *path = target.devicePath;
    return 0;
  }
  plat::EnsureDeviceMap();
  *port = target.port;
  if (!*port) {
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
  return ::poll(&p, fd >= 0 ? 1 : 0, ms) > 0;
}

std::string Printf(const std::string& format, int value) {
  char text[256];
  std::snprintf(text, sizeof text, format.c_str(), value);
  return text;
}

}  // namespace

int RunFeedCommand(const std::vector<std::string>& args, const FeedTarget& target, std::ostream& out,
                   std::ostream& err, int interruptFd) {
  for (const auto& a : args)
    if (a == "--help") {
      out << kHelp;
      return 0;
    }
  FeedArgs parsed;
  if (int r = ParseArgs(args, &parsed, err)) return r;
  MapFeedRequest& request = parsed.request;
  int port = 0;
  if (ResolveTarget(target, parsed.tcp, &request.devicePath, &port, err)) return 1;
  request.biasMinutes = StandardBiasMinutes();
  request.serial = !request.devicePath.empty();
  // Ctrl-C also while the header is read from a source that sends nothing.
  request.stopRequested = [interruptFd] { return WaitForInterrupt(interruptFd, 0); };

  MapFeed feed;
  std::atomic<bool> ended{false};
  const char* headerMessage = nullptr;
  const int started = feed.Start(
      request, nullptr, [&ended] { ended = true; }, &headerMessage);
  // Ctrl-C while the header was awaited: stopped before anything began.
  if (started == kFeedHeaderFailed && WaitForInterrupt(interruptFd, 0)) {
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
      if (port)
        err << "tavrinctl feed: " << connection::FailedToOpenText(port) << "\n";
      else
        err << "tavrinctl feed: cannot open " << request.devicePath << "\n";
      return 1;
    case kFeedNetworkFailed:
      err << "tavrinctl feed: cannot serve " << request.tcpAddress << ":" << request.tcpPort << "\n";
      return 1;
    case kFeedHeaderFailed:
      err << "tavrinctl feed: " << Tr(headerMessage ? headerMessage : kTextFailedToRead) << "\n";
      return 1;
    default:
      err << "tavrinctl feed: the feed cannot start\n";
      return 1;
  }
  out << "Feeding " << feed.Count() << " records at " << kSpeedFactors[request.speedIndex] << "x to";
  if (!request.devicePath.empty())
    out << " " << (port ? "COM" + std::to_string(port) + " " : "") << request.devicePath;
  if (parsed.tcp)
    out << (request.devicePath.empty() ? "" : " and") << " tcp " << request.tcpAddress << ":"
        << feed.NetworkPort();
  out << "\n" << std::flush;

  // The percentage on one line, on a terminal only.
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  int shown = -1;
  bool interrupted = false;
  while (!ended.load()) {
    if (WaitForInterrupt(interruptFd, 100)) {
      interrupted = true;
      feed.Stop();
      break;
    }
    if (terminal && feed.Progress() != shown) {
      shown = feed.Progress();
      err << "\r" << shown << "% " << std::flush;
    }
  }
  feed.Finish();
  if (terminal && shown >= 0) err << "\r" << feed.Progress() << "%\n";
  const int skipped = feed.RecordsSkipped();
  out << CompleteText(feed.RecordsRead() + skipped, feed.RecordsWritten(), skipped) << "\n";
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

}  // namespace datalog::cli
