// merrow_bench: CPU use and resident memory of the real monitor program,
// running offscreen against the simulated receiver's 1 Hz NMEA output, beside
// gpsd reading the same stream: the receiver's bytes are copied to two
// pseudo-terminals, one for each, and both processes are measured over the
// same span. Prints the span, each one's share of one core, the ratio, and
// merrow's VmRSS.
//
// usage: merrow_bench [--pace] [SECONDS]   (default 25; --pace: the
// receiver writes no faster than 57600 baud, a few bytes every 2 ms, as a
// serial line delivers them)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <plat/device_map.h>
#include <plat/machine.h>

#include "gpsd_process.h"
#include "pty_pair.h"
#include "sim/receiver.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// utime + stime of a process, in seconds, in clock ticks of 10 ms.
double tick_cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold blanks; the fields after it are plain.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Time on a CPU of all the process's threads, to the nanosecond where the
// kernel keeps scheduler statistics (gpsd at 1 Hz uses less than a clock
// tick in half a minute), else in clock ticks.
double cpu_seconds(pid_t pid) {
  std::error_code ec;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  unsigned long long total = 0;
  bool any = false;
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    std::ifstream schedstat(task.path() / "schedstat");
    unsigned long long ns = 0;
    if (schedstat >> ns) {
      total += ns;
      any = any || ns > 0;
    }
  }
  if (ec || !any) return tick_cpu_seconds(pid);
  return static_cast<double>(total) / 1e9;
}

// Each thread's time on a CPU, by the thread's name.
std::map<std::string, double> thread_seconds(pid_t pid) {
  std::map<std::string, double> out;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream schedstat(task.path() / "schedstat");
    std::ifstream comm(task.path() / "comm");
    unsigned long long ns = 0;
    std::string name;
    if (schedstat >> ns && std::getline(comm, name)) out[name] += static_cast<double>(ns) / 1e9;
  }
  return out;
}

std::string status_field(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(name + ":", 0) == 0) {
      const size_t value = line.find_first_not_of(" \t", name.size() + 1);
      return value == std::string::npos ? "" : line.substr(value);
    }
  return "?";
}

// Bytes the process read through system calls (the port among them).
unsigned long long bytes_read(pid_t pid) {
  const std::string value = [&] {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string line;
    while (std::getline(io, line))
      if (line.rfind("rchar:", 0) == 0) return line.substr(6);
    return std::string("0");
  }();
  return std::strtoull(value.c_str(), nullptr, 10);
}

// Raw mode on the terminal side, so that what comes before its reader opens
// it is not echoed back.
void make_raw(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  termios tio{};
  if (::tcgetattr(fd, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
  }
  ::close(fd);
}

// Copies the receiver's output to both readers as it comes.
class Relay {
 public:
  Relay(const std::string& receiver, const monitor_test::PtyPair& a, const monitor_test::PtyPair& b) : a_(a), b_(b) {
    fd_ = ::open(receiver.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    make_raw(receiver);
    thread_ = std::thread([this] {
      uint8_t buffer[4096];
      while (!stop_.load()) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) continue;
        const std::vector<uint8_t> bytes(buffer, buffer + n);
        a_.send(bytes);
        b_.send(bytes);
      }
    });
  }
  ~Relay() {
    stop_.store(true);
    thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  const monitor_test::PtyPair& a_;
  const monitor_test::PtyPair& b_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  int seconds = 25;
  sim::ReceiverOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--pace") {
      options.pace = true;
    } else {
      seconds = std::max(5, std::atoi(argv[i]));
    }
  }

  char pattern[] = "/tmp/merrow-bench-XXXXXX";
  const char* root = ::mkdtemp(pattern);
  if (root == nullptr) return 1;
  ::setenv(plat::kRootVariable, root, 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

  sim::Receiver receiver(options);
  monitor_test::PtyPair toMerrow, toGpsd;
  if (receiver.Start() != 0 || !toMerrow.ok() || !toGpsd.ok() || !plat::MapComPort(1, toMerrow.slave_path())) {
    std::fprintf(stderr, "merrow_bench: cannot start the simulated receiver\n");
    return 1;
  }
  make_raw(toMerrow.slave_path());
  make_raw(toGpsd.slave_path());
  monitor_test::GpsdProcess gpsd;
  const bool withGpsd = gpsd.start(toGpsd.slave_path(), root);
  auto relay = std::make_unique<Relay>(receiver.DevicePath(), toMerrow, toGpsd);

  pid_t pid = 0;
  char program[] = MERROW_PROGRAM;
  char* args[] = {program, nullptr};
  if (posix_spawn(&pid, program, nullptr, nullptr, args, environ) != 0) {
    std::fprintf(stderr, "merrow_bench: cannot start %s\n", program);
    return 1;
  }

  // Start-up (fonts, the first paint) is not what is measured.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const uint64_t epochsBefore = receiver.EpochsSent();
  const double cpuBefore = cpu_seconds(pid);
  const auto threadsBefore = thread_seconds(pid);
  const double gpsdBefore = withGpsd ? cpu_seconds(gpsd.pid()) : 0;
  const unsigned long long readBefore = bytes_read(pid);
  const auto begin = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double cpuAfter = cpu_seconds(pid);
  const auto threadsAfter = thread_seconds(pid);
  const double gpsdAfter = withGpsd ? cpu_seconds(gpsd.pid()) : 0;
  const unsigned long long readBytes = bytes_read(pid) - readBefore;
  const double span = std::chrono::duration<double>(Clock::now() - begin).count();
  const std::string rss = status_field(pid, "VmRSS");
  const std::string peak = status_field(pid, "VmHWM");
  const uint64_t epochs = receiver.EpochsSent() - epochsBefore;

  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  relay.reset();
  gpsd.stop();
  receiver.Stop();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);

  if (cpuBefore < 0 || cpuAfter < 0) {
    std::fprintf(stderr, "merrow_bench: merrow ended early\n");
    return 1;
  }
  const double merrowShare = (cpuAfter - cpuBefore) / span * 100.0;
  std::printf("merrow against 1 Hz NMEA%s, offscreen\n", options.pace ? " paced at 57600 baud" : "");
  std::printf("  measured span:     %.1f s (%llu output seconds of the receiver)\n", span,
              static_cast<unsigned long long>(epochs));
  std::printf("  read by merrow:    %llu bytes\n", readBytes);
  std::printf("  merrow CPU:        %.3f s = %.3f %% of one core\n", cpuAfter - cpuBefore, merrowShare);
  for (const auto& [name, seconds] : threadsAfter) {
    const auto before = threadsBefore.find(name);
    const double used = seconds - (before == threadsBefore.end() ? 0.0 : before->second);
    if (used > 0) std::printf("    thread %-15s %.4f s = %.3f %% of one core\n", name.c_str(), used, used / span * 100.0);
  }
  if (withGpsd) {
    const double gpsdShare = (gpsdAfter - gpsdBefore) / span * 100.0;
    std::printf("  gpsd CPU:          %.3f s = %.3f %% of one core (gpsd -N -n -b on the same stream)\n",
                gpsdAfter - gpsdBefore, gpsdShare);
    if (gpsdAfter > gpsdBefore) {
      std::printf("  ratio merrow / gpsd: %.1f\n", merrowShare / gpsdShare);
    } else {
      std::printf("  ratio merrow / gpsd: gpsd used less than one clock tick; measure longer\n");
    }
  } else {
    std::printf("  gpsd:              not run (install Debian's gpsd)\n");
  }
  std::printf("  VmRSS:             %s (peak %s)\n", rss.c_str(), peak.c_str());
  return 0;
}
