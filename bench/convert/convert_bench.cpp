// Whole-process conversion times: `tavrinctl convert` of a 65 536-record
// datalog to NMEA (all sentences), GPX, CSV and GeoJSON, beside GPSBabel
// converting the same fixes from GPX into the same format (its universal CSV
// for CSV). One run prints the times and the ratios. Run by hand: build/bench/convert/convert_bench [records]
#include <spawn.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program with its output to `outPath` (or /dev/null); the wall
// time in seconds, or a negative value when it failed. `cpu` gets the
// process's user + system time, which a busy machine inflates less.
double Run(const std::vector<std::string>& args, const char* outPath = "/dev/null", double* cpu = nullptr) {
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
  wait4(pid, &status, 0, &usage);
  if (cpu)
    *cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string records = argc > 1 ? argv[1] : "65536";
  char pattern[] = "/tmp/orletta-convert-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string trip = dir + "/trip.txt";
  const std::string fixes = dir + "/fixes.gpx";
  const std::string tavrinctl = TAVRINCTL_PATH;

  if (Run({MAKE_DATALOG_PATH, records}, trip.c_str()) < 0) return std::fprintf(stderr, "generator failed\n"), 1;
  // GPSBabel's input: the same fixes, as our own GPX.
  if (Run({tavrinctl, "convert", trip, fixes}) < 0) return std::fprintf(stderr, "convert failed\n"), 1;

  struct Case {
    const char* name;
    std::vector<std::string> ours;
    std::vector<std::string> peer;
    std::vector<double> oursTimes = {}, peerTimes = {}, oursCpu = {}, peerCpu = {};
  };
  std::vector<Case> cases = {
      {"NMEA (GSA GGA RMC GLL VTG)",
       {tavrinctl, "convert", trip, dir + "/ours.nmea"},
       {"gpsbabel", "-t", "-i", "gpx", "-f", fixes, "-o", "nmea", "-F", dir + "/peer.nmea"}},
      {"GPX",
       {tavrinctl, "convert", trip, dir + "/ours.gpx"},
       {"gpsbabel", "-t", "-i", "gpx", "-f", fixes, "-o", "gpx", "-F", dir + "/peer.gpx"}},
      {"CSV",
       {tavrinctl, "convert", trip, dir + "/ours.csv"},
       {"gpsbabel", "-t", "-i", "gpx", "-f", fixes, "-o", "unicsv", "-F", dir + "/peer.csv"}},
      {"GeoJSON",
       {tavrinctl, "convert", trip, dir + "/ours.geojson"},
       {"gpsbabel", "-t", "-i", "gpx", "-f", fixes, "-o", "geojson", "-F", dir + "/peer.geojson"}},
  };
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    for (auto& c : cases) {
      double oursCpu = 0, peerCpu = 0;
      const double ours = Run(c.ours, "/dev/null", &oursCpu);
      const double peer = Run(c.peer, "/dev/null", &peerCpu);
      if (ours < 0 || peer < 0) return std::fprintf(stderr, "%s: a conversion failed\n", c.name), 1;
      c.oursTimes.push_back(ours);
      c.peerTimes.push_back(peer);
      c.oursCpu.push_back(oursCpu);
      c.peerCpu.push_back(peerCpu);
    }
  }
  std::printf("datalog: %s records, %ld bytes; medians of %d whole-process runs (wall clock, then CPU)\n", records.c_str(),
              FileSize(trip), kRounds);
  for (const auto& c : cases) {
    const double ours = Median(c.oursTimes);
    const double peer = Median(c.peerTimes);
    std::printf("%-28s tavrinctl %.3f s   gpsbabel %.3f s   gpsbabel/tavrinctl %.1fx\n", c.name, ours, peer,
                peer / ours);
    const double oursCpu = Median(c.oursCpu);
    const double peerCpu = Median(c.peerCpu);
    std::printf("%-28s   CPU time %.3f s            %.3f s                      %.1fx\n", "", oursCpu, peerCpu,
                peerCpu / oursCpu);
  }
  std::printf("outputs (bytes):");
  for (const char* ext : {"nmea", "gpx", "csv", "geojson"})
    std::printf("  ours.%s %ld, peer.%s %ld", ext, FileSize(dir + "/ours." + ext), ext, FileSize(dir + "/peer." + ext));
  std::printf("\n");
  std::system(("rm -rf '" + dir + "'").c_str());
  return 0;
}
