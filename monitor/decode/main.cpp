// merrow-decode: runs the monitor's message cutting and parsers over a
// capture file, standard input or a serial port, and prints the fix model as
// one line of JSON whenever it changes.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <plat/device_map.h>
#include <plat/machine.h>
#include <plat/serial_device.h>

#include <monitor/fix_json.h>
#include <monitor/fix_parser.h>
#include <monitor/port_setup.h>
#include <monitor/receiver_stream.h>
#include <monitor/serial_link.h>

namespace {

constexpr char kUsage[] =
    "Usage: merrow-decode [FILE | -]\n"
    "       merrow-decode --port N\n"
    "       merrow-decode --device PATH\n"
    "\n"
    "Decodes NMEA sentences and SiRF binary messages as the monitor reads them\n"
    "and prints the fix model as one JSON line whenever it changes.\n"
    "\n"
    "  FILE           a capture file; '-' or nothing reads standard input\n"
    "  --port N       the serial port COM<N> of the device map, at 57600 baud\n"
    "  --device PATH  a serial device, at 57600 baud\n"
    "  --help         this text\n"
    "\n"
    "Times are local to the time zone of the environment (TZ).\n";

// Files are fed in small pieces so that the output follows the messages
// closely; the cutting is the same at any piece size.
constexpr size_t kFilePiece = 64;
constexpr size_t kPortRead = 512;
constexpr uint32_t kPortPacingMs = 100;

std::atomic<bool> g_interrupted{false};

void on_signal(int) { g_interrupted.store(true); }

class Printer {
 public:
  explicit Printer(merrow::FixParser& parser) : parser_(parser) {}

  void print_if_changed() {
    merrow::FixModel now;
    parser_.snapshot(now);
    const bool binary = parser_.binary_mode();
    // The empty model before any message is no change worth a line.
    if (now == last_ && binary == lastBinary_) return;
    std::fputs(merrow::fix_json(now, binary).c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    last_ = now;
    lastBinary_ = binary;
  }

 private:
  merrow::FixParser& parser_;
  merrow::FixModel last_;
  bool lastBinary_ = false;
};

int decode_file(const char* name) {
  FILE* in = stdin;
  if (name != nullptr) {
    in = std::fopen(name, "rb");
    if (in == nullptr) {
      std::fprintf(stderr, "merrow-decode: cannot open %s: %s\n", name, std::strerror(errno));
      return 1;
    }
  }
  merrow::FixParser parser;
  merrow::ReceiverStream stream(parser);
  Printer printer(parser);
  unsigned char piece[kFilePiece];
  size_t got;
  while ((got = std::fread(piece, 1, sizeof piece, in)) > 0) {
    stream.consume(piece, got);
    printer.print_if_changed();
  }
  const bool failed = std::ferror(in) != 0;
  if (in != stdin) std::fclose(in);
  if (failed) {
    std::fprintf(stderr, "merrow-decode: read error\n");
    return 1;
  }
  return 0;
}

int decode_device(const std::string& path) {
  plat::SerialDevice device;
  const int rc = merrow::open_monitor_port(device, path, merrow::kMonitorBaud);
  if (rc != 0) {
    std::fprintf(stderr, "merrow-decode: cannot open %s: %s\n", path.c_str(), std::strerror(rc));
    return 1;
  }
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  merrow::FixParser parser;
  merrow::ReceiverStream stream(parser);
  Printer printer(parser);
  unsigned char buffer[kPortRead];
  while (!g_interrupted.load()) {
    size_t got = 0;
    const int readRc = device.Read(buffer, sizeof buffer, &got);
    if (readRc != 0) {
      std::fprintf(stderr, "merrow-decode: %s: %s\n", path.c_str(), std::strerror(readRc));
      return 1;
    }
    if (got > 0) {
      stream.consume(buffer, got);
      printer.print_if_changed();
    }
    plat::Sleep(kPortPacingMs);
  }
  return 0;
}

std::optional<int> port_number(const char* text) {
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || n < 1 || n > plat::kMaxComPort) return std::nullopt;
  return static_cast<int>(n);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return decode_file(nullptr);
  const std::string first = argv[1];
  if (first == "--help" || first == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && first == "-") return decode_file(nullptr);
  if (argc == 2 && first[0] != '-') return decode_file(argv[1]);
  if (argc == 3 && first == "--device") return decode_device(argv[2]);
  if (argc == 3 && first == "--port") {
    const auto port = port_number(argv[2]);
    if (!port) {
      std::fprintf(stderr, "merrow-decode: not a port number: %s\n", argv[2]);
      return 2;
    }
    plat::EnsureDeviceMap();
    const auto path = plat::DevicePathForCom(*port);
    if (!path) {
      std::fprintf(stderr, "merrow-decode: COM%d is not in the device map\n", *port);
      return 1;
    }
    return decode_device(*path);
  }
  std::fputs(kUsage, stderr);
  return 2;
}
