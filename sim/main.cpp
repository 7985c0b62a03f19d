// gpssim: runs one simulated receiver on a pseudo-terminal until SIGINT or
// SIGTERM. Prints "device: /dev/pts/N" (and "com: N" when entered in the
// device map) on standard output; events go to standard error.
#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "sim/receiver.h"

#ifdef GPSSIM_HAVE_DEVICE_MAP
#include <plat/device_map.h>
#endif

namespace {

const char kUsage[] =
    "usage: gpssim [options]\n"
    "Starting values:\n"
    "  --name TEXT           device name (at most 14 characters)\n"
    "  --firmware TEXT       firmware version (default 3.13.1.39)\n"
    "  --variant N           answer to the variant query (default 4)\n"
    "  --password DIGITS     four digits; turns password protection on\n"
    "  --battery-low         report a low battery\n"
    "  --sirf                stream SiRF binary instead of NMEA\n"
    "  --ttff-scale F        time to first fix factor (1.0 = real seconds)\n"
    "  --no-fix              start without a fix (first fix after a cold TTFF)\n"
    "  --epoch-ms N          length of one output second in ms (default 1000)\n"
    "  --pace                write no faster than 57600 baud\n"
    "  --lat DEG --lon DEG --alt M   start point\n"
    "  --speed KMH           speed along the loop track (0 = standing)\n"
    "Faults (N replies; a negative N means every reply):\n"
    "  --silent              neither stream nor answer\n"
    "  --drop-replies N      do not send N replies\n"
    "  --corrupt-checksum N  send N replies with a wrong checksum\n"
    "  --corrupt-endmark N   send N replies with a wrong end mark\n"
    "  --noise N             send noise before N replies\n"
    "  --late MS             answer every reply MS late\n"
    "  --drop-link-after S   close the line after S seconds\n"
    "Program:\n"
    "  --com N               enter the device as COMN in the device map\n"
    "  --quiet               print nothing but the device lines\n"
    "  --help                this text\n";

bool ParseLong(const char* s, long* out) {
  if (s == nullptr || *s == '\0') return false;
  char* end = nullptr;
  errno = 0;
  *out = std::strtol(s, &end, 10);
  return *end == '\0' && errno == 0;
}

bool ParseDouble(const char* s, double* out) {
  if (s == nullptr || *s == '\0') return false;
  char* end = nullptr;
  *out = std::strtod(s, &end);
  return *end == '\0';
}

struct Faults {
  bool silent = false;
  long dropReplies = 0, corruptChecksum = 0, corruptEndMark = 0, noise = 0;
  long lateMs = 0;
  double dropLinkAfter = -1;
};

const char* ResetName(sim::ResetKind k) {
  switch (k) {
    case sim::ResetKind::Hot: return "hot";
    case sim::ResetKind::Warm: return "warm";
    case sim::ResetKind::Cold: return "cold";
    default: return "none";
  }
}

int Fail(const char* what, const char* arg) {
  std::fprintf(stderr, "gpssim: %s%s%s\n%s", what, arg ? ": " : "", arg ? arg : "", kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Signals are taken synchronously; the receiver's thread inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  sim::ReceiverOptions options;
  Faults faults;
  long com = 0;
  bool quiet = false;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long n = 0;
    double f = 0;
    auto needs = [&](bool ok) {
      ++i;
      return ok;
    };
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--name") {
      if (!needs(value && std::strlen(value) <= 14)) return Fail("bad name", value);
      options.name = value;
    } else if (arg == "--firmware") {
      if (!needs(value && std::strlen(value) <= 14)) return Fail("bad firmware version", value);
      options.firmware = value;
    } else if (arg == "--variant") {
      if (!needs(ParseLong(value, &n) && n >= 0 && n <= 255)) return Fail("bad variant", value);
      options.variant = static_cast<uint8_t>(n);
    } else if (arg == "--password") {
      const bool digits = value && std::strlen(value) == 4 && std::strspn(value, "0123456789") == 4;
      if (!needs(digits)) return Fail("the password is four digits", value);
      options.password = value;
      options.passwordEnabled = true;
    } else if (arg == "--battery-low") {
      options.batteryLow = true;
    } else if (arg == "--sirf") {
      options.protocol = sim::kProtocolSirf;
    } else if (arg == "--ttff-scale") {
      if (!needs(ParseDouble(value, &f) && f >= 0)) return Fail("bad TTFF scale", value);
      options.ttffScale = f;
    } else if (arg == "--no-fix") {
      options.startWithFix = false;
    } else if (arg == "--epoch-ms") {
      if (!needs(ParseLong(value, &n) && n >= 10 && n <= 60000)) return Fail("bad epoch length", value);
      options.epochMs = static_cast<uint32_t>(n);
    } else if (arg == "--pace") {
      options.pace = true;
    } else if (arg == "--lat") {
      if (!needs(ParseDouble(value, &f) && f >= -89 && f <= 89)) return Fail("bad latitude", value);
      options.startLatitude = f;
    } else if (arg == "--lon") {
      if (!needs(ParseDouble(value, &f) && f >= -180 && f <= 180)) return Fail("bad longitude", value);
      options.startLongitude = f;
    } else if (arg == "--alt") {
      if (!needs(ParseDouble(value, &f))) return Fail("bad altitude", value);
      options.startAltitude = f;
    } else if (arg == "--speed") {
      if (!needs(ParseDouble(value, &f) && f >= 0 && f <= 500)) return Fail("bad speed", value);
      options.speedKmh = f;
    } else if (arg == "--silent") {
      faults.silent = true;
    } else if (arg == "--drop-replies" || arg == "--corrupt-checksum" || arg == "--corrupt-endmark" ||
               arg == "--noise") {
      if (!needs(ParseLong(value, &n))) return Fail("bad reply count", value);
      long& target = arg == "--drop-replies"       ? faults.dropReplies
                     : arg == "--corrupt-checksum" ? faults.corruptChecksum
                     : arg == "--corrupt-endmark"  ? faults.corruptEndMark
                                                   : faults.noise;
      target = n;
    } else if (arg == "--late") {
      if (!needs(ParseLong(value, &n) && n >= 0)) return Fail("bad delay", value);
      faults.lateMs = n;
    } else if (arg == "--drop-link-after") {
      if (!needs(ParseDouble(value, &f) && f >= 0)) return Fail("bad time", value);
      faults.dropLinkAfter = f;
    } else if (arg == "--com") {
      if (!needs(ParseLong(value, &com) && com >= 1 && com <= 255)) return Fail("bad COM number", value);
#ifndef GPSSIM_HAVE_DEVICE_MAP
      return Fail("built without the device map", nullptr);
#endif
    } else if (arg == "--quiet") {
      quiet = true;
    } else {
      return Fail("unknown option", argv[i]);
    }
  }

  sim::Receiver receiver(options);
  if (int err = receiver.Start(); err != 0) {
    std::fprintf(stderr, "gpssim: cannot open a pseudo-terminal: %s\n", std::strerror(err));
    return 1;
  }
  auto countOf = [](long n) { return n < 0 ? sim::Receiver::kForever : static_cast<int>(n); };
  if (faults.silent) receiver.SetSilent(true);
  if (faults.dropReplies) receiver.InjectReplyFault(sim::ReplyFault::Drop, countOf(faults.dropReplies));
  if (faults.corruptChecksum)
    receiver.InjectReplyFault(sim::ReplyFault::CorruptChecksum, countOf(faults.corruptChecksum));
  if (faults.corruptEndMark)
    receiver.InjectReplyFault(sim::ReplyFault::CorruptEndMark, countOf(faults.corruptEndMark));
  if (faults.noise) receiver.InjectReplyFault(sim::ReplyFault::NoiseBefore, countOf(faults.noise));
  if (faults.lateMs) receiver.DelayReplies(std::chrono::milliseconds(faults.lateMs), sim::Receiver::kForever);

  const std::string device = receiver.DevicePath();
  std::printf("device: %s\n", device.c_str());
#ifdef GPSSIM_HAVE_DEVICE_MAP
  if (com != 0) {
    if (!plat::MapComPort(static_cast<int>(com), device)) {
      std::fprintf(stderr, "gpssim: cannot enter COM%ld in the device map\n", com);
      receiver.Stop();
      return 1;
    }
    std::printf("com: %ld\n", com);
  }
#endif
  std::fflush(stdout);

  const std::time_t started = std::time(nullptr);
  bool config = false, linkUp = true;
  uint32_t resets = 0;
  const timespec poll{0, 100 * 1000 * 1000};
  while (sigtimedwait(&signals, nullptr, &poll) < 0) {
    if (faults.dropLinkAfter >= 0 && receiver.LinkUp() &&
        std::difftime(std::time(nullptr), started) >= faults.dropLinkAfter)
      receiver.DropLink();
    if (quiet) continue;
    if (receiver.InConfigProtocol() != config) {
      config = !config;
      std::fprintf(stderr, "gpssim: %s\n", config ? "login: configuration protocol" : "logout: streaming");
    }
    if (receiver.ResetCount() != resets) {
      resets = receiver.ResetCount();
      std::fprintf(stderr, "gpssim: %s start\n", ResetName(receiver.LastReset()));
    }
    if (receiver.LinkUp() != linkUp) {
      linkUp = false;
      std::fprintf(stderr, "gpssim: link dropped\n");
    }
  }

  receiver.Stop();
#ifdef GPSSIM_HAVE_DEVICE_MAP
  if (com != 0) plat::UnmapComPort(static_cast<int>(com));
#endif
  return 0;
}
