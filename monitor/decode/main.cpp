// merrow-decode: runs the monitor's message cutting and parsers over a
// capture file, standard input, a serial port or a network source, and
// prints the fix model as JSON lines: its own, one after every message that
// changes it, or gpsd's TPV and SKY objects.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <plat/device_map.h>

#include <monitor/fix_json.h>
#include <monitor/fix_parser.h>
#include <monitor/gpsd_report.h>
#include <monitor/receiver_stream.h>
#include <monitor/serial_link.h>
#include <monitor/source.h>
#include <monitor/wakeup.h>

namespace {

constexpr char kUsage[] =
    "Usage: merrow-decode [--format json|gpsd] [FILE | - | tcp://HOST:PORT | gpsd://HOST[:PORT]]\n"
    "       merrow-decode [--format json|gpsd] --port N\n"
    "       merrow-decode [--format json|gpsd] --device PATH\n"
    "\n"
    "Decodes NMEA sentences and SiRF binary messages as the monitor reads them.\n"
    "The default output is the fix model as one JSON line after every message\n"
    "that changes it, so every fix of a capture shows, also when several arrive\n"
    "together. (The monitor's window shows the model once a second.)\n"
    "\n"
    "  FILE                a capture file; '-' or nothing reads standard input\n"
    "  tcp://HOST:PORT     a TCP stream of NMEA or SiRF binary output, until it ends\n"
    "  gpsd://HOST[:PORT]  the raw output of the receiver gpsd shares (port 2947),\n"
    "                      until gpsd ends the connection\n"
    "  --port N            the serial port COM<N> of the device map, at 57600 baud\n"
    "  --device PATH       a serial device, at 57600 baud\n"
    "  --format FORMAT     json: the fix model, times local to TZ (the default);\n"
    "                      gpsd: gpsd's TPV and SKY objects, times in UTC\n"
    "  --help              this text\n"
    "\n"
    "Ports and network sources are read until interrupted (SIGINT, SIGTERM).\n";

// Reads of a file or pipe return what is there up to this; every read's
// lines are flushed together, so a pipe's output follows its input.
constexpr size_t kReadSize = 64 * 1024;

enum class Format { Json, Gpsd };

// Why standard output first refused a write; the buffer that failed is gone
// by the end, and its reason with it.
int g_output_error = 0;

void note_output_error() {
  if (g_output_error == 0) g_output_error = errno != 0 ? errno : EIO;
}

void flush_output() {
  if (std::fflush(stdout) != 0) note_output_error();
}

uint32_t no_ticks() { return 0; }

merrow::Wakeup* g_interrupt = nullptr;

void on_signal(int) {
  if (g_interrupt != nullptr) g_interrupt->signal();
}

// The parser, the message cutting (without the line history, which nobody
// shows here) and the chosen output, on the one thread that reads.
class Decoder {
 public:
  Decoder(Format format, const std::string& device) : format_(format), report_(device) {
    parser_ = std::make_unique<merrow::FixParser>(no_ticks);
    stream_ = std::make_unique<merrow::ReceiverStream>(*parser_, merrow::ReceiverStream::History::None);
    parser_->set_message_hook([this](const merrow::FixModel& now, bool binary) { take(now, binary); });
    out_.reserve(2 * kReadSize);
  }

  // Bytes as read; their lines go out at once.
  void consume(const uint8_t* data, size_t count) {
    stream_->consume(data, count);
    flush();
  }

  void finish() {
    if (format_ == Format::Gpsd) report_.finish(out_);
    flush();
  }

 private:
  void take(const merrow::FixModel& now, bool binary) {
    if (format_ == Format::Gpsd) {
      report_.on_message(now, binary, out_);
      return;
    }
    // The empty model before any message is no change worth a line.
    if (now == last_ && binary == lastBinary_) return;
    merrow::append_fix_json(out_, now, binary);
    out_ += '\n';
    last_ = now;
    lastBinary_ = binary;
  }

  void flush() {
    if (out_.empty()) return;
    if (std::fwrite(out_.data(), 1, out_.size(), stdout) != out_.size()) note_output_error();
    flush_output();
    out_.clear();
  }

  Format format_;
  std::unique_ptr<merrow::FixParser> parser_;
  std::unique_ptr<merrow::ReceiverStream> stream_;
  merrow::GpsdReport report_;
  merrow::FixModel last_;
  bool lastBinary_ = false;
  std::string out_;
};

void complain(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "merrow-decode: %s: %s\n", what.c_str(), why.c_str());
}

int decode_file(const char* name, Format format) {
  const std::string shownName = name != nullptr ? name : "standard input";
  int fd = STDIN_FILENO;
  if (name != nullptr) {
    fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      complain(shownName, std::strerror(errno));
      return 1;
    }
  }
  // A directory opens for reading on this system and only fails at the
  // first read; say what it is before reading.
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    complain(shownName, std::strerror(EISDIR));
    if (fd != STDIN_FILENO) ::close(fd);
    return 1;
  }
  Decoder decoder(format, name != nullptr ? name : "stdin");
  std::vector<uint8_t> buffer(kReadSize);
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got > 0) {
      decoder.consume(buffer.data(), static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    break;
  }
  decoder.finish();
  if (fd != STDIN_FILENO) ::close(fd);
  if (error != 0) {
    complain(shownName, std::strerror(error));
    return 1;
  }
  return 0;
}

// A port, a device or a network source, until it ends or a signal comes.
int decode_source(const merrow::SourceAddress& address, const std::string& path, Format format) {
  merrow::Wakeup interrupt;
  g_interrupt = &interrupt;
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  const std::string name = merrow::source_name(address);
  auto source = merrow::make_source(address, merrow::kMonitorBaud);
  const int rc = source->open(interrupt);
  if (rc == ECANCELED) return 0;
  if (rc == ENOTTY) {
    // A file, /dev/null or a FIFO opens but takes no line settings.
    std::fprintf(stderr, "merrow-decode: cannot open %s: not a serial device (a capture is read as FILE)\n",
                 path.c_str());
    return 1;
  }
  if (rc != 0) {
    std::fprintf(stderr, "merrow-decode: cannot %s %s: %s\n", address.network() ? "connect to" : "open",
                 address.network() ? name.c_str() : path.c_str(), merrow::source_error_text(rc).c_str());
    return 1;
  }
  Decoder decoder(format, name);
  std::vector<uint8_t> buffer(kReadSize);
  int status = 0;
  for (;;) {
    if (merrow::wait_for_input(source->fd(), interrupt, -1) == merrow::WaitResult::Woken) break;
    size_t got = 0;
    const int readRc = source->read(buffer.data(), buffer.size(), &got);
    if (readRc == merrow::kEndOfStream && address.network()) break;
    if (readRc != 0) {
      complain(address.network() ? name : path, merrow::source_error_text(readRc));
      status = 1;
      break;
    }
    decoder.consume(buffer.data(), got);
  }
  decoder.finish();
  g_interrupt = nullptr;
  return status;
}

std::optional<int> port_number(const char* text) {
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || n < 1 || n > plat::kMaxComPort) return std::nullopt;
  return static_cast<int>(n);
}

int usage_error() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Output that standard output did not take is a failure, with the system's
// reason: a decode whose lines were lost did not succeed.
int finish_output(int status) {
  flush_output();
  if (g_output_error == 0 && !std::ferror(stdout)) return status;
  complain("standard output", std::strerror(g_output_error != 0 ? g_output_error : EIO));
  return status == 0 ? 1 : status;
}

int run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Format format = Format::Json;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  if (args.size() >= 2 && args[0] == "--format") {
    if (args[1] == "gpsd") {
      format = Format::Gpsd;
    } else if (args[1] != "json") {
      std::fprintf(stderr, "merrow-decode: unknown format: %s (json or gpsd)\n", args[1].c_str());
      return 2;
    }
    args.erase(args.begin(), args.begin() + 2);
  }
  // gpsd reports UTC; the parser turns the receiver's time into the time
  // of the zone it is made in.
  if (format == Format::Gpsd) setenv("TZ", "UTC0", 1);

  if (args.empty() || (args.size() == 1 && args[0] == "-")) return decode_file(nullptr, format);
  const std::string& first = args[0];
  if (args.size() == 1 && merrow::looks_like_network_source(first)) {
    const auto address = merrow::parse_network_source(first);
    if (!address) {
      std::fprintf(stderr, "merrow-decode: not a network source: %s (tcp://HOST:PORT or gpsd://HOST[:PORT])\n",
                   first.c_str());
      return 2;
    }
    return decode_source(*address, first, format);
  }
  if (args.size() == 1 && first[0] != '-') return decode_file(first.c_str(), format);
  if (args.size() == 2 && first == "--device") {
    merrow::SourceAddress address;
    address.kind = merrow::SourceKind::Device;
    address.path = args[1];
    return decode_source(address, args[1], format);
  }
  if (args.size() == 2 && first == "--port") {
    const auto port = port_number(args[1].c_str());
    if (!port) {
      std::fprintf(stderr, "merrow-decode: not a port number: %s\n", args[1].c_str());
      return 2;
    }
    plat::EnsureDeviceMap();
    const auto path = plat::DevicePathForCom(*port);
    if (!path) {
      std::fprintf(stderr, "merrow-decode: COM%d is not in the device map\n", *port);
      return 1;
    }
    merrow::SourceAddress address;
    address.kind = merrow::SourceKind::Port;
    address.port = *port;
    return decode_source(address, *path, format);
  }
  return usage_error();
}

}  // namespace

int main(int argc, char** argv) { return finish_output(run(argc, argv)); }
