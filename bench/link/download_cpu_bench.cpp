// The processor time `tavrinctl download` spends on an unpaced 65 536-record
// log from gpssim: user and system time of the whole process, beside its wall
// time (the share of one core the download keeps busy) and per record. With
// the simulator unpaced, what the link costs per frame is all there is to see.
// Given another tavrinctl (an earlier build), both are run in turn and the
// ratio of their processor times is printed.
// Usage: download_cpu_bench [RECORDS] [RUNS] [OTHER_TAVRINCTL]
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCom = 4;

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// Starts gpssim with the log and waits until it has entered its COM port.
pid_t StartSimulator(unsigned records) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const std::string recordArg = std::to_string(records), comArg = std::to_string(kCom);
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl(GPSSIM_PATH, "gpssim", "--records", recordArg.c_str(), "--com", comArg.c_str(), "--quiet",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string said;
  char buf[256];
  ssize_t n;
  while (said.find("com: ") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0)
    said.append(buf, size_t(n));
  close(out[0]);
  if (said.find("com: ") == std::string::npos) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

struct Run {
  double user = 0, sys = 0, wall = 0;
  bool whole = false;
};

Run Download(const char* program, const std::filesystem::path& file, unsigned records) {
  Run run;
  const std::string comArg = std::to_string(kCom);
  std::fflush(stdout);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);  // a fresh setup's first-run note; the file tells the outcome
    execl(program, "tavrinctl", "--port", comArg.c_str(), "download", file.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.wall = std::chrono::duration<double>(Clock::now() - start).count();
  run.user = Seconds(usage.ru_utime);
  run.sys = Seconds(usage.ru_stime);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  run.whole = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
              s.find("Downloaded Nums=" + std::to_string(records)) != std::string::npos &&
              s.find("Download All Data") != std::string::npos;
  return run;
}

// The median of runs downloads by program; false when one did not complete.
bool Measure(const char* program, unsigned records, int runs, const std::filesystem::path& root, Run* median) {
  std::printf("%s\n", program);
  std::vector<Run> done;
  for (int i = 0; i < runs; ++i) {
    const pid_t sim = StartSimulator(records);
    if (sim < 0) {
      std::puts("gpssim did not start");
      return false;
    }
    const Run r = Download(program, root / "trip.txt", records);
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    if (!r.whole) {
      std::puts("the download did not complete");
      return false;
    }
    std::printf("  run %d: user %6.2f s  sys %6.2f s  cpu %6.2f s  wall %6.2f s  cpu/wall %.2f\n", i + 1,
                r.user, r.sys, r.user + r.sys, r.wall, (r.user + r.sys) / r.wall);
    done.push_back(r);
  }
  std::sort(done.begin(), done.end(),
            [](const Run& a, const Run& b) { return a.user + a.sys < b.user + b.sys; });
  *median = done[done.size() / 2];
  const double cpu = median->user + median->sys;
  std::printf("  median: cpu %.2f s (user %.2f, sys %.2f), wall %.2f s, cpu/wall %.2f, %.1f us cpu per record\n",
              cpu, median->user, median->sys, median->wall, cpu / median->wall, cpu / records * 1e6);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned records = argc > 1 ? unsigned(std::atoi(argv[1])) : 65536;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const char* other = argc > 3 ? argv[3] : nullptr;
  char pattern[] = "/tmp/orletta-bench-XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern);
  setenv("ORLETTA_ROOT", root.c_str(), 1);

  std::printf("tavrinctl download of %u records from an unpaced gpssim, %d runs each\n", records, runs);
  Run mine, theirs;
  bool ok = Measure(TAVRINCTL_PATH, records, runs, root, &mine);
  if (ok && other) {
    ok = Measure(other, records, runs, root, &theirs);
    if (ok)
      std::printf("cpu of this build / cpu of %s: %.3f\n", other,
                  (mine.user + mine.sys) / (theirs.user + theirs.sys));
  }
  std::filesystem::remove_all(root);
  return ok ? 0 : 1;
}
