// merrow_bench: CPU use and resident memory of the real monitor program,
// running offscreen against the simulated receiver's 1 Hz NMEA output.
// Prints the measured span, the share of one core and VmRSS.
//
// usage: merrow_bench [SECONDS]   (default 25)
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <plat/device_map.h>
#include <plat/machine.h>

#include "sim/receiver.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// utime + stime of a process, in seconds.
double cpu_seconds(pid_t pid) {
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

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 25;

  char pattern[] = "/tmp/merrow-bench-XXXXXX";
  const char* root = ::mkdtemp(pattern);
  if (root == nullptr) return 1;
  ::setenv(plat::kRootVariable, root, 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

  sim::Receiver receiver;
  if (receiver.Start() != 0 || !plat::MapComPort(1, receiver.DevicePath())) {
    std::fprintf(stderr, "merrow_bench: cannot start the simulated receiver\n");
    return 1;
  }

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
  const unsigned long long readBefore = bytes_read(pid);
  const auto begin = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double cpuAfter = cpu_seconds(pid);
  const unsigned long long readBytes = bytes_read(pid) - readBefore;
  const double span = std::chrono::duration<double>(Clock::now() - begin).count();
  const std::string rss = status_field(pid, "VmRSS");
  const std::string peak = status_field(pid, "VmHWM");
  const uint64_t epochs = receiver.EpochsSent() - epochsBefore;

  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  receiver.Stop();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);

  if (cpuBefore < 0 || cpuAfter < 0) {
    std::fprintf(stderr, "merrow_bench: merrow ended early\n");
    return 1;
  }
  std::printf("merrow against 1 Hz NMEA, offscreen\n");
  std::printf("  measured span:     %.1f s (%llu output seconds of the receiver)\n", span,
              static_cast<unsigned long long>(epochs));
  std::printf("  read by merrow:    %llu bytes\n", readBytes);
  std::printf("  CPU:               %.3f s = %.2f %% of one core\n", cpuAfter - cpuBefore,
              (cpuAfter - cpuBefore) / span * 100.0);
  std::printf("  VmRSS:             %s (peak %s)\n", rss.c_str(), peak.c_str());
  return 0;
}
