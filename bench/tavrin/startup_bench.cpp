// Start-up of tavrin to its first painted window, and its resident memory,
// against the smallest Qt Widgets window as the baseline. Each program runs
// several times on a prepared machine root; the figures are medians.
//
//   tavrin_startup_bench [runs] [other tavrin]
//
// Given another tavrin (an earlier build), it is measured in the same run
// and compared too.
//
// Runs offscreen unless QT_QPA_PLATFORM is set (e.g. xcb under xvfb-run).
#include <plat/machine.h>
#include <plat/registry.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  double wallMs = -1;     // spawn to the first-paint line
  double insideMs = -1;   // main() to the first paint, as the program says
  long rssPaintKb = -1;   // VmRSS at the first paint
  long rssSettledKb = -1; // VmRSS half a second later
};

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

Run RunOnce(const char* program) {
  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(program), nullptr};
  const auto start = Clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }

  std::string text;
  const char kMark[] = "tavrin: first paint ";
  auto painted = [&] {
    const size_t at = text.find(kMark);
    return at != std::string::npos && text.find('\n', at) != std::string::npos;
  };
  while (!painted() && text.size() <= 65536) {  // a program that talks too much is not measured
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    char buffer[512];
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, size_t(got));
  }
  if (painted()) {
    const size_t at = text.find(kMark);
    run.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.insideMs = std::atof(text.c_str() + at + std::strlen(kMark));
    run.rssPaintKb = ResidentKb(pid);
    usleep(500 * 1000);
    run.rssSettledKb = ResidentKb(pid);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(out[0]);
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Summary {
  double wallMs, insideMs, rssPaintKb, rssSettledKb;
  int good;
};

Summary Measure(const char* program, int runs) {
  std::vector<double> wall, inside, rssPaint, rssSettled;
  for (int i = 0; i < runs; ++i) {
    const Run r = RunOnce(program);
    if (r.wallMs < 0) continue;
    wall.push_back(r.wallMs);
    inside.push_back(r.insideMs);
    rssPaint.push_back(double(r.rssPaintKb));
    rssSettled.push_back(double(r.rssSettledKb));
  }
  return {Median(wall), Median(inside), Median(rssPaint), Median(rssSettled), int(wall.size())};
}

// A machine root of its own with the settings present: no message box
// waits at start, and no running tavrin of the user is asked instead. Each
// program gets a fresh one, so that one cannot wait on what another left.
bool PrepareRoot(std::filesystem::path* root) {
  char pattern[] = "/tmp/tavrin-bench-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  *root = pattern;
  setenv(plat::kRootVariable, pattern, 1);
  auto key = plat::RegKey::Create("SOFTWARE\\Tavrin\\Options");
  return key && key->SetDword("ComPort", 1) && key->SetString("MapApp", "");
}

Summary MeasureOnItsOwnRoot(const char* program, int runs) {
  std::filesystem::path root;
  if (!PrepareRoot(&root)) return {-1, -1, -1, -1, 0};
  const Summary s = Measure(program, runs);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return s;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  setenv("ORLETTA_BENCH", "1", 1);
  setenv("ORLETTA_LANG", "en", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_LOGGING_RULES", "*.warning=false", 0);

  const char* otherBinary = argc > 2 ? argv[2] : nullptr;
  const Summary tavrin = MeasureOnItsOwnRoot(TAVRIN_BINARY, runs);
  const Summary bare = MeasureOnItsOwnRoot(BARE_WINDOW_BINARY, runs);
  const Summary other = otherBinary ? MeasureOnItsOwnRoot(otherBinary, runs) : Summary{-1, -1, -1, -1, 0};

  std::printf("platform %s, %d runs each (medians)\n", getenv("QT_QPA_PLATFORM"), runs);
  std::printf("%-12s %10s %14s %12s %14s\n", "program", "start ms", "main->paint ms",
              "RSS kB", "RSS +0.5 s kB");
  std::vector<std::pair<const char*, Summary>> rows = {{"tavrin", tavrin}, {"bare window", bare}};
  if (otherBinary) rows.push_back({"other tavrin", other});
  for (const auto& [name, s] : rows)
    std::printf("%-12s %10.1f %14.1f %12.0f %14.0f  (%d good)\n", name, s.wallMs, s.insideMs,
                s.rssPaintKb, s.rssSettledKb, s.good);
  auto compare = [&bare](const char* name, const Summary& s) {
    std::printf("%s/bare: start %.2f, memory %.2f (+%.1f MB)\n", name, s.wallMs / bare.wallMs,
                s.rssSettledKb / bare.rssSettledKb, (s.rssSettledKb - bare.rssSettledKb) / 1024.0);
  };
  if (tavrin.good && bare.good) compare("ratio tavrin", tavrin);
  if (other.good && bare.good) {
    compare("ratio other tavrin", other);
    std::printf("tavrin/other tavrin: start %.2f, memory %.2f (%+.1f MB)\n", tavrin.wallMs / other.wallMs,
                tavrin.rssSettledKb / other.rssSettledKb, (tavrin.rssSettledKb - other.rssSettledKb) / 1024.0);
  }
  return tavrin.good ? 0 : 1;
}
