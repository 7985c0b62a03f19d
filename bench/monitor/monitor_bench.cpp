// monitor_bench: how fast the monitor's cutting and parsers take receiver
// output compared with gpsd's gpsdecode on the same input, and how much of a
// core the reader thread uses while a receiver streams at 1 Hz.
//
//   monitor_bench [--repeat N] [--seconds S]
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <plat/device_map.h>
#include <sim/receiver.h>

#include <monitor/fix_parser.h>
#include <monitor/receiver_stream.h>
#include <monitor/serial_link.h>

namespace {

namespace fs = std::filesystem;

const char* const kNmeaCaptures[] = {"nd-1005.log", "pharos-360.log", "bu353s4.log", "et-332.log",
                                     "haicom-305N.log", "gpslim236.log", "sirfstarv-nmea.log",
                                     "blumax-gps009.log", "motorola-t805.log", "bu353-glonass.log"};
const char* const kBinaryCaptures[] = {"sirf2.log", "sirfstarv.log", "bu303-moving.log", "bu303-stillfix.log"};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

double cpu_seconds(const rusage& u) { return seconds_of(u.ru_utime) + seconds_of(u.ru_stime); }

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Lines that begin with '$': the sentences of an NMEA capture.
size_t count_sentences(const std::string& text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && (i == 0 || text[i - 1] == '\n')) ++n;
  }
  return n;
}

// A0 A2 pairs: about the frames of a binary capture.
size_t count_frames(const std::string& data) {
  size_t n = 0;
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    if (static_cast<uint8_t>(data[i]) == 0xA0 && static_cast<uint8_t>(data[i + 1]) == 0xA2) ++n;
  }
  return n;
}

uint32_t no_ticks() { return 0; }

// CPU seconds the monitor's reader path (cutting in 512-byte reads, both
// parsers, the line history) takes for data.
double monitor_cpu(const std::string& data) {
  merrow::FixParser parser(no_ticks);
  merrow::ReceiverStream stream(parser);
  const double start = thread_cpu_seconds();
  stream.consume(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  merrow::FixModel m;
  parser.snapshot(m);
  return thread_cpu_seconds() - start;
}

// CPU seconds of "gpsdecode < file", or nothing when it cannot run.
std::optional<double> gpsdecode_cpu(const fs::path& input) {
  const int in = ::open(input.c_str(), O_RDONLY);
  if (in < 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    const int out = ::open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execlp("gpsdecode", "gpsdecode", static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(in);
  if (child < 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return cpu_seconds(usage);
}

void compare(const char* title, const std::vector<const char*>& captures, bool binary, int repeat,
             const fs::path& scratch) {
  std::string one;
  for (const char* name : captures) one += read_all(fs::path(MONITOR_CORPUS_DIR) / name);
  std::string data;
  data.reserve(one.size() * repeat);
  for (int i = 0; i < repeat; ++i) data += one;
  const size_t units = binary ? count_frames(data) : count_sentences(data);
  const char* unit = binary ? "frames" : "sentences";
  const fs::path file = scratch / (binary ? "binary.log" : "nmea.log");
  std::ofstream(file, std::ios::binary) << data;

  const double ours = monitor_cpu(data);
  std::printf("%s: %zu captures x %d = %.1f MB, %zu %s\n", title, captures.size(), repeat, data.size() / 1e6,
              units, unit);
  std::printf("  merrow parsers   %12.0f %s/s  (%.3f s CPU)\n", units / ours, unit, ours);
  const auto theirs = gpsdecode_cpu(file);
  if (!theirs) {
    std::printf("  gpsdecode        not run (install Debian's gpsd-clients)\n");
    return;
  }
  std::printf("  gpsdecode        %12.0f %s/s  (%.3f s CPU, JSON output included)\n", units / *theirs, unit,
              *theirs);
  std::printf("  ratio merrow / gpsdecode: %.2f\n", *theirs / ours);
}

// The reader's share of one core while a receiver, in a child process so its
// own work is not counted, streams NMEA at 1 Hz.
void reader_cpu(int seconds, const fs::path& scratch) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return;
  const pid_t child = fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    sim::ReceiverOptions options;
    options.pace = true;
    sim::Receiver receiver(options);
    if (receiver.Start() != 0) _exit(1);
    const std::string path = receiver.DevicePath() + "\n";
    if (write(pipeFds[1], path.data(), path.size()) < 0) _exit(1);
    ::close(pipeFds[1]);
    // Streams until the parent ends it.
    for (;;) pause();
  }
  ::close(pipeFds[1]);
  char buffer[256] = {};
  const ssize_t got = read(pipeFds[0], buffer, sizeof buffer - 1);
  ::close(pipeFds[0]);
  if (got <= 0) {
    std::printf("reader CPU: simulator did not start\n");
    return;
  }
  std::string path(buffer, static_cast<size_t>(got));
  path.erase(path.find('\n'));

  setenv("ORLETTA_ROOT", scratch.c_str(), 1);
  plat::MapComPort(1, path);
  {
    merrow::SerialLink link;
    if (!link.open(1, merrow::kMonitorBaud, 0)) {
      std::printf("reader CPU: cannot open %s\n", path.c_str());
    } else {
      rusage before{}, after{};
      getrusage(RUSAGE_SELF, &before);
      const auto start = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(std::chrono::seconds(seconds));
      getrusage(RUSAGE_SELF, &after);
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      merrow::FixModel m;
      link.parser().snapshot(m);
      std::printf("Reader at 1 Hz NMEA for %.1f s: %.3f s CPU = %.3f %% of one core (fix %s, %02d:%02d:%02d)\n",
                  wall, cpu_seconds(after) - cpu_seconds(before),
                  100.0 * (cpu_seconds(after) - cpu_seconds(before)) / wall, m.fixValid ? "yes" : "no", m.hour,
                  m.minute, m.second);
    }
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 100;
  int seconds = 20;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1, std::atoi(argv[i + 1]));
  }
  std::string pattern = (fs::temp_directory_path() / "monitor-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path scratch = pattern;
  // Times in the captures are converted to local time: keep the zone fixed.
  setenv("TZ", "UTC0", 1);

  compare("NMEA", {std::begin(kNmeaCaptures), std::end(kNmeaCaptures)}, false, repeat, scratch);
  compare("SiRF binary", {std::begin(kBinaryCaptures), std::end(kBinaryCaptures)}, true, std::max(1, repeat / 10),
          scratch);
  reader_cpu(seconds, scratch);

  std::error_code ec;
  fs::remove_all(scratch, ec);
  return 0;
}
