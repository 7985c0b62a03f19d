// merrow-decode: runs the monitor's message cutting and parsers over a
// capture file, standard input or a serial port, and prints the fix model as
// one line of JSON after every message that changes it.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <sys/stat.h>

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
    "and prints the fix model as one JSON line after every message that changes\n"
    "it, so every fix of a capture shows, also when several arrive together.\n"
    "(The monitor's window shows the model once a second.)\n"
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
// Why standard output first refused a write; the buffer that failed is gone
// by the end, and its reason with it.
int g_output_error = 0;

void flush_output() {
  if (std::fflush(stdout) != 0 && g_output_error == 0) g_output_error = errno != 0 ? errno : EIO;
}

void on_signal(int) { g_interrupted.store(true); }

// Prints the model after every message that changed it. The parser calls
// it on the thread that parses, which here is the only one.
class Printer {
 public:
  explicit Printer(merrow::FixParser& parser) {
    parser.set_message_hook([this](const merrow::FixModel& now, bool binary) { print_if_changed(now, binary); });
  }

 private:
  void print_if_changed(const merrow::FixModel& now, bool binary) {
    // The empty model before any message is no change worth a line.
    if (now == last_ && binary == lastBinary_) return;
    std::fputs(merrow::fix_json(now, binary).c_str(), stdout);
    std::fputc('\n', stdout);
    last_ = now;
    lastBinary_ = binary;
  }

  merrow::FixModel last_;
  bool lastBinary_ = false;
};

void complain(const char* what, int error) {
  std::fprintf(stderr, "merrow-decode: %s: %s\n", what, std::strerror(error));
}

int decode_file(const char* name) {
  FILE* in = stdin;
  const char* shownName = name != nullptr ? name : "standard input";
  if (name != nullptr) {
    in = std::fopen(name, "rb");
    if (in == nullptr) {
      complain(name, errno);
      return 1;
    }
  }
  // A directory opens for reading on this system and only fails at the
  // first read; say what it is before reading.
  struct stat info {};
  if (fstat(fileno(in), &info) == 0 && S_ISDIR(info.st_mode)) {
    complain(shownName, EISDIR);
    if (in != stdin) std::fclose(in);
    return 1;
  }
  merrow::FixParser parser;
  merrow::ReceiverStream stream(parser);
  Printer printer(parser);
  unsigned char piece[kFilePiece];
  size_t got;
  errno = 0;
  while ((got = std::fread(piece, 1, sizeof piece, in)) > 0) {
    stream.consume(piece, got);
    flush_output();
  }
  const int readError = std::ferror(in) ? (errno != 0 ? errno : EIO) : 0;
  if (in != stdin) std::fclose(in);
  if (readError != 0) {
    complain(shownName, readError);
    return 1;
  }
  return 0;
}

int decode_device(const std::string& path) {
  plat::SerialDevice device;
  const int rc = merrow::open_monitor_port(device, path, merrow::kMonitorBaud);
  if (rc == ENOTTY) {
    // A file, /dev/null or a FIFO opens but takes no line settings.
    std::fprintf(stderr, "merrow-decode: cannot open %s: not a serial device (a capture is read as FILE)\n",
                 path.c_str());
    return 1;
  }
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
      flush_output();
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

// Output that standard output did not take is a failure, with the system's
// reason: a decode whose lines were lost did not succeed.
int finish_output(int status) {
  flush_output();
  if (g_output_error == 0 && !std::ferror(stdout)) return status;
  complain("standard output", g_output_error != 0 ? g_output_error : EIO);
  return status == 0 ? 1 : status;
}

int run(int argc, char** argv) {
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

}  // namespace

int main(int argc, char** argv) { return finish_output(run(argc, argv)); }
