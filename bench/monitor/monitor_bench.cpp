// monitor_bench: merrow-decode against gpsd's gpsdecode -j as whole
// processes on the same captures (CPU and wall time, output drained from a
// pipe), and how much of a core the monitor's reader uses while a receiver
// streams at 1 Hz.
//
//   monitor_bench [--repeat N] [--rounds R] [--seconds S]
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

struct ProcessRun {
  double cpu = 0;   // user + system seconds
  double wall = 0;  // seconds
  size_t outputBytes = 0;
  size_t outputLines = 0;
  bool ok = false;
};

// One whole process: argv with input on standard input and its output
// drained from a pipe (what a script reading it costs the program), as
// user + system time from wait4 and wall time.
ProcessRun run_whole(const std::vector<std::string>& argv, const fs::path& input) {
  ProcessRun run;
  int out[2];
  const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0 || pipe2(out, O_CLOEXEC) != 0) return run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out[1], 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  ::close(in);
  ::close(out[1]);
  if (child < 0) {
    ::close(out[0]);
    return run;
  }
  std::vector<char> buffer(1 << 16);
  for (ssize_t n; (n = ::read(out[0], buffer.data(), buffer.size())) > 0;) {
    run.outputBytes += static_cast<size_t>(n);
    run.outputLines += static_cast<size_t>(std::count(buffer.begin(), buffer.begin() + n, '\n'));
  }
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpu = cpu_seconds(usage);
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// Best of `rounds` runs of each program, taken in turns so that both see the
// same machine: the ratio is measured in this one run of the benchmark.
void compare(const char* title, const std::vector<const char*>& captures, bool binary, int repeat,
             const fs::path& scratch, int rounds) {
  std::string one;
  for (const char* name : captures) one += read_all(fs::path(MONITOR_CORPUS_DIR) / name);
  std::string data;
  data.reserve(one.size() * repeat);
  for (int i = 0; i < repeat; ++i) data += one;
  const size_t units = binary ? count_frames(data) : count_sentences(data);
  const char* unit = binary ? "frames" : "sentences";
  const fs::path file = scratch / (binary ? "binary.log" : "nmea.log");
  std::ofstream(file, std::ios::binary) << data;
  std::printf("%s: %zu captures x %d = %.1f MB, %zu %s\n", title, captures.size(), repeat, data.size() / 1e6,
              units, unit);

  ProcessRun ours, theirs;
  ours.cpu = ours.wall = theirs.cpu = theirs.wall = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const ProcessRun a = run_whole({MERROW_DECODE}, file);
    const ProcessRun b = run_whole({"gpsdecode", "-j"}, file);
    if (!a.ok) {
      std::printf("  merrow-decode failed\n");
      return;
    }
    if (!b.ok) {
      std::printf("  gpsdecode -j not run (install Debian's gpsd-clients)\n");
      return;
    }
    if (a.cpu < ours.cpu) ours = a;
    if (b.cpu < theirs.cpu) theirs = b;
  }
  auto show = [&](const char* name, const ProcessRun& r) {
    std::printf("  %-14s %6.3f s CPU  %6.3f s wall  %8.0f %s/s  %6.1f MB in %zu lines (%.0f bytes a line)\n", name,
                r.cpu, r.wall, units / r.cpu, unit, r.outputBytes / 1e6, r.outputLines,
                r.outputLines ? static_cast<double>(r.outputBytes) / r.outputLines : 0.0);
  };
  show("merrow-decode", ours);
  show("gpsdecode -j", theirs);
  std::printf("  ratio gpsdecode -j / merrow-decode, whole processes: %.2f (CPU), %.2f (wall)\n",
              theirs.cpu / ours.cpu, theirs.wall / ours.wall);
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
  int repeat = 240;  // about 21 MB of NMEA and 4.3 MB of SiRF binary
  int seconds = 20;
  int rounds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  std::string pattern = (fs::temp_directory_path() / "monitor-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path scratch = pattern;
  // Times in the captures are converted to local time: keep the zone fixed.
  setenv("TZ", "UTC0", 1);

  compare("NMEA", {std::begin(kNmeaCaptures), std::end(kNmeaCaptures)}, false, repeat, scratch, rounds);
  compare("SiRF binary", {std::begin(kBinaryCaptures), std::end(kBinaryCaptures)}, true, std::max(1, repeat / 24),
          scratch, rounds);
  reader_cpu(seconds, scratch);

  std::error_code ec;
  fs::remove_all(scratch, ec);
  return 0;
}
