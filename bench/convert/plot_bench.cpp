// The picture of a 65 536-record datalog: `tavrinctl plot` to PNG and to SVG
// as whole processes, beside the half-second budget, and in this process
// the time of each step (reading and filtering the file, the scene, the
// painting, the encoding). Medians of five runs, wall clock and CPU.
// Run by hand: build/bench/convert/plot_bench [records]
#include <datalog/trip_painter.h>
#include <datalog/trip_scene.h>
#include <datalog/trip_track.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Every printed fraction is a time divided by this half second.
constexpr double kBudgetSeconds = 0.5;
constexpr int kRounds = 5;

// Standard output goes to outPath, created or truncated; the result is the wall time in seconds,
// or -1 when the spawn fails or the child does not exit with status 0. `cpu` is written on every
// path past the spawn, so it must not be null.
double Run(const std::vector<std::string>& args, const char* outPath, double* cpu) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto begin = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  struct rusage usage {};
  // wait4 both reaps the child and fills in its resource usage, from which user plus system time
  // is summed.
  wait4(pid, &status, 0, &usage);
  *cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The vector is taken by copy so sorting leaves the caller's samples alone; index size/2 is the
// middle for an odd count, index 2 of the five rounds here.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// CPU time of this whole process, so work on any of its threads counts.
double CpuNow() {
  timespec t {};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Wall and CPU seconds of one call.
template <class F>
std::pair<double, double> Time(F f) {
  // The braced return list is evaluated left to right, so the wall end is read before the final
  // CPU reading.
  const double cpu = CpuNow();
  const auto begin = std::chrono::steady_clock::now();
  f();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), CpuNow() - cpu};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string records = argc > 1 ? argv[1] : "65536";
  char pattern[] = "/tmp/orletta-plot-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string trip = dir + "/trip.txt";
  double cpu = 0;
  if (Run({MAKE_DATALOG_PATH, records}, trip.c_str(), &cpu) < 0) return std::fprintf(stderr, "generator failed\n"), 1;

  std::printf("datalog: %s records; medians of %d runs; budget %.1f s\n", records.c_str(), kRounds, kBudgetSeconds);
  // Each round writes the same output file again; only its timing is kept.
  for (const char* ext : {"png", "svg"}) {
    std::vector<double> wall, cpus;
    for (int round = 0; round < kRounds; ++round) {
      const double seconds = Run({TAVRINCTL_PATH, "plot", trip, dir + "/trip." + ext}, "/dev/null", &cpu);
      if (seconds < 0) return std::fprintf(stderr, "tavrinctl plot failed\n"), 1;
      wall.push_back(seconds);
      cpus.push_back(cpu);
    }
    std::printf("tavrinctl plot -> %s   wall %.3f s (%.2f of the budget)   CPU %.3f s (%.2f)\n", ext, Median(wall),
                Median(wall) / kBudgetSeconds, Median(cpus), Median(cpus) / kBudgetSeconds);
  }

  // The steps inside one process.
  static int qtArgc = 3;
  // Static storage, because QGuiApplication keeps referring to argc and argv for its lifetime; the
  // offscreen platform lets this run without a display.
  static char name[] = "plot_bench", option[] = "-platform", platform[] = "offscreen";
  static char* qtArgv[] = {name, option, platform, nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  const char* steps[] = {"read and filter", "scene", "paint", "PNG encode"};
  std::vector<double> wall[4], cpus[4];
  size_t points = 0, linePoints = 0;
  for (int round = 0; round < kRounds; ++round) {
    // A fresh track, scene and image each round, so no round reuses the previous round's results.
    datalog::TripTrack track;
    datalog::TripScene scene;
    QImage image(960, 720, QImage::Format_RGB32);
    // The initializer elements run in order, so each step uses what the step before it produced.
    const std::pair<double, double> t[4] = {
        Time([&] { datalog::LoadTrip(trip, {}, 0, {}, &track, nullptr); }),
        Time([&] { scene = datalog::BuildTripScene(track, 960, 720); }),
        Time([&] {
          // The painter is destroyed at the end of this lambda, ending the painting before the
          // image is saved.
          QPainter painter(&image);
          datalog::PaintTripScene(painter, scene);
        }),
        Time([&] { image.save(QString::fromStdString(dir + "/steps.png"), "PNG"); }),
    };
    for (int i = 0; i < 4; ++i) wall[i].push_back(t[i].first), cpus[i].push_back(t[i].second);
    // Overwritten each round; the printed counts are those of the last round.
    points = track.points.size();
    linePoints = 0;
    for (const auto& line : scene.lines) linePoints += line.points.size();
  }
  double total = 0;
  for (int i = 0; i < 4; ++i) {
    std::printf("  %-16s wall %.3f s   CPU %.3f s\n", steps[i], Median(wall[i]), Median(cpus[i]));
    // The total is the sum of the per-step medians, not the median of per-round totals.
    total += Median(wall[i]);
  }
  std::printf("  in-process total %.3f s (%.2f of the budget); %zu records drawn as %zu line points\n", total,
              total / kBudgetSeconds, points, linePoints);
  std::system(("rm -rf '" + dir + "'").c_str());
  return 0;
}
