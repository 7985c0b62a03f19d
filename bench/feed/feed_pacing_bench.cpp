// Pacing of the map feed at 32x over 1 000 records, in one run:
//   1. the whole feed (reader, filter, sentences, port write) into a virtual
//      port pair, timed where the map side receives each record's GSA line;
//   2. the replay loop alone with writes that cost nothing, which shows the
//      timer's own drift;
// each beside the nominal rate of 32 records a second and the ceiling of the
// delay as truncated to whole milliseconds (31 ms: 32.26 records a second).
//   feed_pacing_bench [records]
#include <datalog/map_feed.h>
#include <datalog/map_feeder.h>
#include <datalog/nmea_sentences.h>
#include <datalog/virtual_pair.h>

#include <plat/machine.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace datalog;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void WriteDatalog(const std::string& path, int n) {
  FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f,
               "Datalogs:\nDate:  2026/12/8\nTime:  18:4:0\nDevice ID: Bench Logger\n"
               "About total Numbers: %.6d\n=====================\n=====================\n",
               n);
  for (int i = 0; i < n; ++i)
    std::fprintf(f,
                 "Record: %d\nEvent Type: 1\nYear: 2026\nMonth: 12\nDay: 8\nHour: %d\nMinute: %d\n"
                 "Second: %d.000000\nLatitude: %f\nLongitude: %f\nAltitude: 120.0\nPDOP: 1.8\nHDOP: 0.9\n"
                 "Satellite No: 9\nSpeed(KMs/hr): 42.5\nDirection: 91.3\n=====================\n",
                 i + 1, 8 + i / 3600, i / 60 % 60, i % 60, 24.78 + i * 1e-4, 121.0 + i * 1e-4);
  std::fclose(f);
}

// Times the arrival of each record's first line at the map side.
std::vector<Clock::time_point> ReadMapSide(const std::string& device, int records, std::atomic<bool>& stop) {
  std::vector<Clock::time_point> arrivals;
  // Opening non-blocking keeps the open from waiting on the other end. Raw mode makes the bytes
  // arrive as the feed wrote them, with no line processing, so the sentence prefix can be matched
  // exactly.
  int fd = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return arrivals;
  termios raw{};
  ::tcgetattr(fd, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(fd, TCSANOW, &raw);
  std::string carry;
  // The loop ends once one arrival per expected record has been taken, or when main sets stop
  // after the feed has finished.
  while (!stop.load() && static_cast<int>(arrivals.size()) < records) {
    pollfd p{fd, POLLIN, 0};
    // The 100 ms poll timeout means stop is checked at least that often, even when nothing
    // arrives.
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[8192];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) continue;
    // One timestamp is taken per read, so every GSA sentence found in the same read shares that
    // arrival time.
    const auto now = Clock::now();
    carry.append(buf, static_cast<size_t>(n));
    // Each "$GPGSA," counts as one record. Erasing through the 7 matched characters moves the next
    // search past it. The unmatched tail stays in carry, so a prefix split across two reads is
    // still found.
    for (size_t at; (at = carry.find("$GPGSA,")) != std::string::npos;) {
      arrivals.push_back(now);
      carry.erase(0, at + 7);
    }
  }
  ::close(fd);
  return arrivals;
}

// Stamps the time of every Write call and reports success, so the loop's timing is measured
// without any port cost.
class NullOutput : public IFeedOutput {
 public:
  bool Write(const char*, size_t) override {
    times.push_back(Clock::now());
    return true;
  }
  std::vector<Clock::time_point> times;
};

// Serves n synthetic records from memory. The second cycles 0 to 59 and the position never moves.
// Passes accepts every record.
class FileRecords : public IFeedRecords {
 public:
  explicit FileRecords(int n) : n_(n) {}
  bool Rewind() override {
    next_ = 0;
    return true;
  }
  int Read(DatalogRecord* r) override {
    if (next_ >= n_) return 0;
    *r = DatalogRecord{};
    r->hour = 8;
    r->second = static_cast<float>(next_++ % 60);
    r->latitude = 24.78;
    r->longitude = 121.0;
    return 1;
  }
  int Passes(const DatalogRecord&) override { return 1; }

 private:
  int n_;
  int next_ = 0;
};

// There are size-1 intervals between the first and last stamp. For example, 1000 stamps spanning
// 31.2 s give 999/31.2 ≈ 32.02 records a second. Fewer than two stamps give 0.
double Rate(const std::vector<Clock::time_point>& t) {
  return t.size() < 2 ? 0 : (t.size() - 1) / Seconds(t.back() - t.front());
}

}  // namespace

int main(int argc, char** argv) {
  // atoi yields 0 for a non-numeric argument.
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int speed = SpeedIndex(32);
  const double nominal = 32.0;
  // With a 31 ms delay this is 1000/31 ≈ 32.26, above the nominal 32 because the delay is
  // truncated.
  const double ceiling = 1000.0 / RecordDelayMs(speed);

  char pattern[] = "/tmp/orletta-feed-bench-XXXXXX";
  // mkdtemp fills in the X's with a fresh directory. Pointing the platform root there keeps
  // whatever the feed stores private to this run.
  const std::filesystem::path root = ::mkdtemp(pattern);
  ::setenv(plat::kRootVariable, root.c_str(), 1);
  const std::string source = (root / "trip.txt").string();
  WriteDatalog(source, n);

  VirtualPair pair;
  if (int r = pair.Create(); r != kPairOk) {
    std::fprintf(stderr, "feed_pacing_bench: %s\n", VirtualPair::ResultText(r).c_str());
    return 1;
  }
  std::atomic<bool> stop{false};
  std::vector<Clock::time_point> arrivals;
  // The reader starts before the feed. The 100 ms pause lets it open the map side before the first
  // write.
  std::thread reader([&] { arrivals = ReadMapSide(pair.Map().devicePath, n, stop); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  MapFeedRequest request;
  request.sourcePath = source;
  request.autoReplay = false;
  request.speedIndex = speed;
  request.serial = true;
  request.devicePath = pair.Feed().devicePath;
  request.baud = 4800;
  MapFeed feed;
  std::atomic<bool> ended{false};
  const auto started = Clock::now();
  // The end callback only raises ended; main polls it every 20 ms. This means wall includes
  // start-up time and up to one extra poll interval.
  if (feed.Start(request, nullptr, [&] { ended = true; }) != kFeedStarted) {
    std::fprintf(stderr, "feed_pacing_bench: the feed did not start\n");
    return 1;
  }
  while (!ended.load()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double wall = Seconds(Clock::now() - started);
  feed.Finish();
  // This grace period lets the last sentences reach the reader before stop ends its loop.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  stop = true;
  reader.join();
  pair.Remove();

  // The loop alone, same speed and count, writes that cost nothing.
  FileRecords records(n);
  NullOutput null;
  FeedControl control;
  // The state is set to playing and the delay is taken from the same speed index as the feed. This
  // lets the second run differ from the first only in its output and record source.
  control.state = kPlayPlaying;
  FeedSettings settings;
  settings.sentences = kSentencesAll;
  settings.autoReplay = false;
  settings.delayMs = RecordDelayMs(speed);
  settings.count = n;
  // RunFeeder runs on the job thread with NullOutput as its only output. It builds all sentences
  // for each record, joined with CRLF.
  auto job = CJobThread::Create([&](CJobThread& j) {
    RunFeeder(
        j, records, {&null}, settings,
        [](const DatalogRecord& r, unsigned s, std::string* t) { return AppendSentences(r, s, "\r\n", t); },
        control, nullptr);
  });
  while (job->Running()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  job->StopAndWait();

  const double whole = Rate(arrivals);
  const double loop = Rate(null.times);
  std::printf("map feed pacing at 32x, %d records\n", n);
  std::printf("  nominal rate                      %8.3f records/s\n", nominal);
  std::printf("  delay ceiling (31 ms, truncated)  %8.3f records/s  (%+.2f %% of nominal)\n", ceiling,
              (ceiling / nominal - 1) * 100);
  std::printf("  replay loop, free writes          %8.3f records/s  (%+.2f %% of nominal)\n", loop,
              (loop / nominal - 1) * 100);
  std::printf("  whole feed into the pair          %8.3f records/s  (%+.2f %% of nominal)\n", whole,
              (whole / nominal - 1) * 100);
  std::printf("  records seen at the map side      %zu of %d; feed wall time %.2f s\n", arrivals.size(), n,
              wall);
  // Compares the two per-record periods. For example, loop 32.2 and whole 32.0 give (1/32 −
  // 1/32.2) × 1000 ≈ 0.194 ms and (1 − 32/32.2) × 100 ≈ 0.62 %.
  if (loop > 0 && whole > 0)
    std::printf("  drag of reading, building and writing: %.3f ms a record (%.2f %% of the rate)\n",
                (1 / whole - 1 / loop) * 1000, (1 - whole / loop) * 100);
  std::filesystem::remove_all(root);
  return 0;
}
