// The feed against the world: tavrinctl's own commands as a user runs them,
// gpsd reading the map side of the pair, and network clients of --tcp.
#include <datalog/last_file.h>
#include <datalog/processing_settings.h>
#include <datalog/send_nmea_to_map.h>

#include <plat/device_map.h>
#include <plat/process.h>
#include <plat/registry.h>

#include <page/memory_page.h>

#include "../platform/temp_root.h"
#include "datalog_text.h"
#include "../support/recording_messages.h"

#include <page/call_queue.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace datalog;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// A program with its output in files; the shell only redirects, then
// becomes the program (exec), so signals reach the program itself.
struct Program {
  Program(const std::string& command, const fs::path& folder, const std::string& name)
      : out(folder / (name + ".out")), err(folder / (name + ".err")) {
    EXPECT_EQ(process.StartWithArguments(
                  "sh", {"-c", "exec " + command + " > " + Quote(out) + " 2> " + Quote(err)}),
              0);
  }
  ~Program() { process.Terminate(); }
  std::string Out() const { return datalog_test::ReadFile(out); }
  std::string Err() const { return datalog_test::ReadFile(err); }
  bool WaitForOutput(const std::string& text, int ms = 10000) {
    for (auto end = Clock::now() + std::chrono::milliseconds(ms); Clock::now() < end;) {
      if (Out().find(text) != std::string::npos) return true;
      if (process.WaitForExit(10)) return Out().find(text) != std::string::npos;
    }
    return false;
  }
  fs::path out, err;
  plat::Process process;
};

std::string Tavrinctl(const std::string& args) { return Quote(TAVRINCTL_PATH) + " " + args; }

uint16_t FreeTcpPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

std::string WriteTrip(const fs::path& folder, int n) {
  std::vector<DatalogRecord> records;
  for (int i = 0; i < n; ++i) records.push_back(datalog_test::SampleRecord(i));
  const std::string path = (folder / "trip.txt").string();
  datalog_test::WriteFile(path, datalog_test::FileText(records));
  return path;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// The dialog's thread: the feed's reports wait here until the test runs them.
using Poster = page::CallQueue;

TEST(FeedCommands, VirtualPairRunsUntilSigtermAndCleansUp) {
  TempRoot root;
  Program pair(Tavrinctl("virtual-pair"), root.path(), "pair");
  ASSERT_TRUE(pair.WaitForOutput("Ready.")) << pair.Err();
  EXPECT_NE(pair.Out().find("Feed port: COM1  "), std::string::npos) << pair.Out();
  EXPECT_NE(pair.Out().find("Map side:  COM2  "), std::string::npos);
  auto key = plat::RegKey::Open(kVirtualPortsKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->QueryDword(kFeedPortValue), 1u);
  EXPECT_EQ(key->QueryDword(kMapPortValue), 2u);
  EXPECT_TRUE(plat::ComPortPresent(1));
  EXPECT_TRUE(plat::ComPortPresent(2));

  Program second(Tavrinctl("virtual-pair"), root.path(), "second");
  ASSERT_TRUE(second.process.WaitForExit(10000));
  EXPECT_EQ(second.process.ExitStatus(), 1);
  EXPECT_NE(second.Err().find("already running"), std::string::npos) << second.Err();

  ::kill(pair.process.Pid(), SIGTERM);
  ASSERT_TRUE(pair.process.WaitForExit(5000));
  EXPECT_EQ(pair.process.ExitStatus(), 0) << pair.Err();
  EXPECT_TRUE(plat::ListComPorts().empty());
  EXPECT_FALSE(plat::RegKey::Open(kVirtualPortsKey)->QueryDword(kFeedPortValue));
  EXPECT_FALSE(plat::RegKey::Open(kVirtualPortsKey)->QueryDword(kMapPortValue));
}

TEST(FeedCommands, CtrlCStopsTheFeedWithinOneRecord) {
  TempRoot root;
  const std::string trip = WriteTrip(root.path(), 100);
  Program feed(Tavrinctl("feed " + Quote(trip) + " --tcp 127.0.0.1:" + std::to_string(FreeTcpPort())),
               root.path(), "feed");
  ASSERT_TRUE(feed.WaitForOutput("Feeding 100 records at 1x")) << feed.Err();
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  const auto start = Clock::now();
  ::kill(feed.process.Pid(), SIGINT);
  ASSERT_TRUE(feed.process.WaitForExit(5000));
  // One record is 1 s at 1x; the stop does not even wait for that.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(feed.process.ExitStatus(), 0);
  EXPECT_NE(feed.Out().find("Stopped."), std::string::npos);
}

TEST(FeedCommands, WithoutAPairOrTargetTheFeedSaysWhy) {
  TempRoot root;
  const std::string trip = WriteTrip(root.path(), 3);
  Program feed(Tavrinctl("feed " + Quote(trip)), root.path(), "feed");
  ASSERT_TRUE(feed.process.WaitForExit(5000));
  EXPECT_EQ(feed.process.ExitStatus(), 1);
  EXPECT_NE(feed.Err().find("Failed to obtain virtual com port setting"), std::string::npos) << feed.Err();
  Program bad(Tavrinctl("feed " + Quote(trip) + " --speed 3"), root.path(), "bad");
  ASSERT_TRUE(bad.process.WaitForExit(5000));
  EXPECT_EQ(bad.process.ExitStatus(), 2);
}

struct TcpReader {
  explicit TcpReader(uint16_t port, int receiveBuffer = 0) {
    for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
      fd = ::socket(AF_INET, SOCK_STREAM, 0);
      if (receiveBuffer) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(port);
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return;
      ::close(fd);
      fd = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ~TcpReader() {
    if (fd >= 0) ::close(fd);
  }
  // Reads until the server closes or ms pass without data.
  std::string ReadAll(int idleMs) {
    std::string got;
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, idleMs) <= 0) return got;
      char buf[8192];
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return got;
      got.append(buf, size_t(n));
    }
  }
  std::string ReadLines(size_t lines) {
    std::string got;
    char c;
    while (Count(got, "\r\n") < lines && ::recv(fd, &c, 1, 0) == 1) got += c;
    return got;
  }
  int fd = -1;
};

TEST(FeedCommands, TcpClientsReadTheSameLinesAndAStalledOneSlowsNobody) {
  TempRoot root;
  const int n = 120;
  const std::string trip = WriteTrip(root.path(), n);
  const uint16_t port = FreeTcpPort();
  Program feed(Tavrinctl("feed " + Quote(trip) + " --speed 32 --tcp " + std::to_string(port)), root.path(),
               "feed");
  TcpReader reader(port);
  TcpReader stalled(port, 2048);
  ASSERT_GE(reader.fd, 0);
  ASSERT_GE(stalled.fd, 0);
  // The stalled client reads one record's lines, then nothing more.
  const std::string first = stalled.ReadLines(5);
  const auto start = Clock::now();
  const std::string all = reader.ReadAll(3000);
  ASSERT_TRUE(feed.process.WaitForExit(10000)) << feed.Err();
  EXPECT_EQ(feed.process.ExitStatus(), 0);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(all.compare(0, first.size(), first), 0);  // the same lines, from the same start
  // Nearly every record (a client may come in after the first one under load).
  EXPECT_GE(Count(all, "$GPGSA,"), size_t(n - 2));
  EXPECT_EQ(Count(all, "$GPGSA,") * 5, Count(all, "\r\n"));
  // The last record's lines are there: the feed ran to its end at full pace.
  char last[32];
  std::snprintf(last, sizeof last, "$GPGLL,");
  const auto lastGll = all.rfind(last);
  ASSERT_NE(lastGll, std::string::npos);
  datalog::DatalogRecord r = datalog_test::SampleRecord(n - 1);
  char time[16];
  std::snprintf(time, sizeof time, "%02d%02d%06.3f", r.hour, r.minute, r.second);
  EXPECT_NE(all.find(time, lastGll), std::string::npos);
}

// gpsd on the map side of a pair made by tavrinctl virtual-pair: the
// positions it reports to its clients are those of the records.
TEST(FeedWithGpsd, GpsdReportsThePositionsOfTheRecords) {
  if (::access("/usr/sbin/gpsd", X_OK) != 0 || ::access("/usr/bin/gpspipe", X_OK) != 0)
    GTEST_SKIP() << "gpsd or gpspipe is not installed";
  TempRoot root;
  const int n = 24;
  const std::string trip = WriteTrip(root.path(), n);
  Program pair(Tavrinctl("virtual-pair"), root.path(), "pair");
  ASSERT_TRUE(pair.WaitForOutput("Ready.")) << pair.Err();
  const std::string mapSide = *plat::DevicePathForCom(2);
  const uint16_t gpsdPort = FreeTcpPort();
  Program gpsd("/usr/sbin/gpsd -N -n -F " + Quote((root.path() / "gpsd.sock").string()) + " -S " +
                   std::to_string(gpsdPort) + " -P " + Quote((root.path() / "gpsd.pid").string()) + " " +
                   Quote(mapSide),
               root.path(), "gpsd");
  // gpspipe retries nothing: start it once gpsd listens.
  std::string pipeCommand = "/usr/bin/gpspipe -w 127.0.0.1:" + std::to_string(gpsdPort);
  std::unique_ptr<Program> pipe;
  for (int i = 0; i < 100 && !(pipe && pipe->WaitForOutput("\"class\":\"WATCH\"", 200)); ++i)
    pipe = std::make_unique<Program>(pipeCommand, root.path(), "gpspipe");
  ASSERT_TRUE(pipe && pipe->WaitForOutput("\"class\":\"WATCH\"", 100)) << gpsd.Err();

  // The dialog's logic feeds the pair and starts the stand-in map application.
  const auto started = root.path() / "map-started";
  const auto mapApp = root.path() / "map app.sh";
  std::ofstream(mapApp) << "#!/bin/sh\necho $$ > '" << started.string() << "'\nexec sleep 300\n";
  ::chmod(mapApp.c_str(), 0755);
  SetLastDatalogFileName(trip);
  RecordingMessages boxes;
  Poster poster;
  using M = CSendNMEAToMap;
  page::MemoryPage page(M::ControlIds(), boxes);
  CSendNMEAToMap logic([&] { return mapApp.string(); });
  ASSERT_EQ(logic.Create(&page, &poster), 1);
  EXPECT_EQ(page.At(M::kIdGpsPort)->Text(), "COM2:");
  page.At(M::kIdAutoReplay)->SetChecked(0);
  page.At(M::kIdSpeed)->SetSelection(SpeedIndex(8));
  ASSERT_EQ(logic.StartConnect(), 1);
  ASSERT_TRUE(logic.MapApplication().Started());
  // The feed's end arrives as a posted call, which runs ConnectThreadExit.
  ASSERT_TRUE(poster.RunUntil([&] { return logic.PlayState() == kPlayStopped && !logic.Feed().HasJob(); },
                              std::chrono::seconds(20)));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // gpsd's last report
  const int mapPid = logic.MapApplication().Pid();
  EXPECT_EQ(::kill(mapPid, 0), 0);
  logic.ShutDown();
  EXPECT_NE(::kill(mapPid, 0), 0);
  EXPECT_TRUE(boxes.shown.empty());

  // Each position gpsd reported is a record's, and most records were reported.
  std::istringstream lines(pipe->Out());
  std::string line;
  std::vector<bool> seen(n, false);
  size_t fixes = 0;
  while (std::getline(lines, line)) {
    if (line.find("\"class\":\"TPV\"") == std::string::npos) continue;
    const auto lat = line.find("\"lat\":"), lon = line.find("\"lon\":");
    if (lat == std::string::npos || lon == std::string::npos) continue;
    ++fixes;
    const double la = std::stod(line.substr(lat + 6)), lo = std::stod(line.substr(lon + 6));
    bool matched = false;
    for (int i = 0; i < n; ++i) {
      const DatalogRecord r = datalog_test::SampleRecord(i);
      // Four decimals of a minute: within 2e-6 degrees.
      if (std::fabs(r.latitude - la) < 2e-6 && std::fabs(r.longitude - lo) < 2e-6) seen[i] = matched = true;
    }
    EXPECT_TRUE(matched) << line;
  }
  EXPECT_GT(fixes, 0u) << pipe->Out() << gpsd.Err();
  EXPECT_GE(std::count(seen.begin(), seen.end(), true), n / 2);
  EXPECT_TRUE(seen[n - 1]);
  TheDatalogShared() = DatalogShared{};
}

// A source that never ends: a pipe whose writer sends a header and then
// lines without a record for as long as anyone reads, or nothing at all.
class EndlessSource {
 public:
  EndlessSource(const fs::path& folder, bool silent) : path((folder / "endless.txt").string()) {
    ::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    writer_ = std::thread([this, silent] {
      const int fd = ::open(path.c_str(), O_WRONLY);  // waits for the reader
      if (fd < 0) return;
      std::string text = datalog_test::HeaderText(5);
      const std::string filler(64 * 1024, '\n');
      while (!done_) {
        if (silent) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          continue;
        }
        if (::write(fd, text.data(), text.size()) < 0) break;  // the reader is gone
        text = filler;
      }
      ::close(fd);
    });
  }
  ~EndlessSource() {
    done_ = true;
    // A writer still waiting for a reader is let go by one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    writer_.join();
    if (fd >= 0) ::close(fd);
  }
  const std::string path;

 private:
  std::atomic<bool> done_{false};
  std::thread writer_;
};

// Ctrl-C ends convert and feed on an endless source as on any other: within
// the half second (measured in bench), well within the bound here.
TEST(StopMeansStop, ConvertAndFeedOfAnEndlessSourceEndAtCtrlC) {
  for (bool silent : {false, true}) {
    for (const char* command : {"convert", "feed"}) {
      TempRoot root;
      EndlessSource source(root.path(), silent);
      const std::string args =
          std::string(command) == "convert"
              ? "convert " + Quote(source.path) + " " + Quote((root.path() / "out.nmea").string())
              : "feed " + Quote(source.path) + " --speed 32 --tcp 127.0.0.1:" + std::to_string(FreeTcpPort());
      Program program(Tavrinctl(args), root.path(), command);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));  // reading by now
      ASSERT_FALSE(program.process.WaitForExit(0)) << command << program.Err();
      ::kill(program.process.Pid(), SIGINT);
      ASSERT_TRUE(program.process.WaitForExit(10000)) << command << " silent " << silent;
      EXPECT_EQ(program.process.ExitStatus(), 0) << command << program.Err();
      if (!silent && std::string(command) == "convert") {
        EXPECT_EQ(program.Out(), "Complete: 0 records\nFormat: NMEA\n");
      }
      if (std::string(command) == "feed" && !silent) {
        EXPECT_NE(program.Out().find("Stopped."), std::string::npos) << program.Out();
      }
    }
  }
}

// A feed into a port that hung up stops there and says so.
TEST(FeedCommands, FeedIntoALineThatHungUpFailsWithItsName) {
  TempRoot root;
  const std::string trip = WriteTrip(root.path(), 200);
  // Close-on-exec: the feed must not hold the map side open itself.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slave = ::ptsname(master);
  plat::EnsureDeviceMap();
  ASSERT_TRUE(plat::MapComPort(7, slave));
  Program feed(Tavrinctl("--port 7 feed " + Quote(trip) + " --speed 32 --baud 115200"), root.path(), "feed");
  // The map side reads a little, then goes away.
  std::string got;
  char buf[4096];
  for (auto end = Clock::now() + std::chrono::seconds(20); Count(got, "$GPGSA") < 3 && Clock::now() < end;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) got.append(buf, size_t(n));
    }
  }
  ASSERT_GE(Count(got, "$GPGSA"), 3u) << feed.Err();
  ::close(master);
  ASSERT_TRUE(feed.process.WaitForExit(10000));
  EXPECT_EQ(feed.process.ExitStatus(), 1);
  EXPECT_NE(feed.Err().find("Failed to write to COM7"), std::string::npos) << feed.Err();
  EXPECT_EQ(feed.Out().find("Done."), std::string::npos);
}

}  // namespace
