#include <datalog/dialog_choices.h>
#include <datalog/map_feed_texts.h>
#include <datalog/last_file.h>
#include <datalog/processing_settings.h>
#include <datalog/send_nmea_to_map.h>
#include <datalog/virtual_ports.h>

#include <connection/connection_manager.h>
#include <plat/device_map.h>
#include <plat/registry.h>

#include <page/memory_page.h>

#include <connection/connection_manager.h>

#include "../platform/temp_root.h"
#include "datalog_text.h"
#include "../connection/child_process.h"
#include "../support/recording_messages.h"

#include <page/call_queue.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <chrono>
#include <functional>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace datalog;
using M = CSendNMEAToMap;
using Clock = std::chrono::steady_clock;

using Kind = page::MessageKind;

// Answers "..." with a path, or Cancel when it has none.
class OpenAnswer : public IFileDialogs {
 public:
  bool ChooseOpen(const std::vector<std::string>&, std::string* path) override {
    if (answer.empty()) return false;
    *path = answer;
    return true;
  }
  bool ChooseSave(const std::vector<std::string>& patterns, std::string* path) override {
    return ChooseOpen(patterns, path);
  }
  std::string answer;
};

// The dialog's thread: the feed's reports wait here until the test runs them.
using Poster = page::CallQueue;

// The map side's stand-in: a pseudo-terminal whose far end the test reads.
struct Pty {
  Pty() {
    char name[256];
    EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = name;
    ::close(slave);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
  // What arrived within ms.
  std::string Drain(int ms) {
    std::string got;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) got.append(buf, size_t(n));
    }
    return got;
  }
  // Reads until `enough` holds of what came; the bound only ends a failure,
  // so a slow machine makes the test slower, never wrong.
  std::string DrainUntil(const std::function<bool(const std::string&)>& enough, int boundMs = 10000) {
    std::string got;
    const auto end = Clock::now() + std::chrono::milliseconds(boundMs);
    while (!enough(got) && Clock::now() < end) got += Drain(20);
    return got;
  }
  std::string DrainUntilFound(const std::string& text) {
    return DrainUntil([&](const std::string& got) { return got.find(text) != std::string::npos; });
  }
  int master = -1, slave = -1;
  std::string path;
};

class ConnectToMap : public ::testing::Test {
 protected:
  void SetUp() override {
    // Feed port 5 and map side 6, as the pair's driver would name them.
    auto key = plat::RegKey::Create(kVirtualPortsKey);
    key->SetDword(kFeedPortValue, 5);
    key->SetDword(kMapPortValue, 6);
    plat::MapComPort(5, pty.path);
    source = (root.path() / "trip.txt").string();
    std::vector<DatalogRecord> records;
    for (int i = 0; i < 6; ++i) records.push_back(datalog_test::SampleRecord(i));
    datalog_test::WriteFile(source, datalog_test::FileText(records));
    TheDatalogShared() = DatalogShared{};
    SetLastDatalogFileName(source);
  }
  void TearDown() override {
    logic.ShutDown();
    TheDatalogShared() = DatalogShared{};
  }
  page::MemoryControl& At(int id) { return *page.At(id); }
  // The user-interface thread's side of the posted messages.
  void Pump() { poster.RunPending(); }
  bool PumpUntilStopped(int ms = 10000) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      Pump();
      if (logic.PlayState() == kPlayStopped && !logic.Feed().HasJob()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  std::string WriteScript(const std::string& name, const std::string& body) {
    const auto path = root.path() / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
    return path.string();
  }
  void Faster(int speedFactor) { At(M::kIdSpeed).SetSelection(SpeedIndex(speedFactor)); }

  TempRoot root;
  Pty pty;
  std::string source;
  std::string mapApp;
  RecordingMessages boxes;
  Poster poster;
  page::MemoryPage page{M::ControlIds(), boxes};
  CSendNMEAToMap logic{[this] { return mapApp; }};
};

TEST_F(ConnectToMap, ShowsTheMapSideAndFeedsTheFeedPort) {
  ASSERT_EQ(logic.Create(&page, &poster), 1);
  EXPECT_EQ(At(M::kIdGpsPort).Text(), "COM6:");
  EXPECT_EQ(At(M::kIdBaud).Items(),
            (std::vector<std::string>{"4800", "9600", "19200", "38400", "57600", "115200"}));
  EXPECT_EQ(At(M::kIdSpeed).Items(), (std::vector<std::string>{"1x", "2x", "4x", "8x", "16x", "32x"}));
  EXPECT_EQ(At(M::kIdBaud).Selection(), 0);
  EXPECT_EQ(At(M::kIdSpeed).Selection(), 0);
  for (int id : {M::kIdRmc, M::kIdGga, M::kIdGll, M::kIdVtg, M::kIdAutoReplay})
    EXPECT_EQ(At(id).Checked(), 1);
  // Stopped: Play only, choices open.
  EXPECT_TRUE(At(M::kIdPlay).Enabled());
  EXPECT_FALSE(At(M::kIdPause).Enabled());
  EXPECT_FALSE(At(M::kIdStop).Enabled());
  EXPECT_TRUE(At(M::kIdSpeed).Enabled());

  At(M::kIdAutoReplay).SetChecked(0);
  Faster(32);
  ASSERT_EQ(logic.StartConnect(), 1);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(At(M::kIdPlay).Enabled());
  EXPECT_TRUE(At(M::kIdPause).Enabled());
  EXPECT_TRUE(At(M::kIdStop).Enabled());
  for (int id : {M::kIdRmc, M::kIdAutoReplay, M::kIdBaud, M::kIdSpeed}) EXPECT_FALSE(At(id).Enabled());
  // Six records, five lines each, all at the other end of port 5.
  auto lineCount = [](const std::string& text) {
    size_t lines = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    return lines;
  };
  std::string got = pty.DrainUntil([&](const std::string& text) { return lineCount(text) >= 30; });
  ASSERT_TRUE(PumpUntilStopped());
  got += pty.Drain(100);  // nothing more may follow
  size_t gsa = 0, lines = 0;
  for (size_t at = 0; (at = got.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  for (size_t at = 0; (at = got.find("$GPGSA,", at)) != std::string::npos; ++at) ++gsa;
  EXPECT_EQ(gsa, 6u);
  EXPECT_EQ(lines, 30u);
  // Auto Replay off: it ended by itself after record N with the bar at 100.
  EXPECT_EQ(At(M::kIdProgress).Text(), "100");
  EXPECT_TRUE(At(M::kIdPlay).Enabled());
  EXPECT_TRUE(At(M::kIdSpeed).Enabled());
}

// The map side hangs up: the feed stops there and the dialog says so.
TEST_F(ConnectToMap, AFeedPortThatHungUpStopsTheFeedWithItsName) {
  ASSERT_EQ(logic.Create(&page, &poster), 1);
  Faster(32);
  ASSERT_EQ(logic.StartConnect(), 1);  // Auto Replay on: it would go on for ever
  ASSERT_FALSE(pty.DrainUntil([](const std::string& got) { return !got.empty(); }).empty());
  ::close(pty.master);
  pty.master = -1;
  ASSERT_TRUE(PumpUntilStopped());
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Failed to write to COM5"});
  EXPECT_TRUE(At(M::kIdPlay).Enabled());
}

TEST_F(ConnectToMap, PauseAndStopFollowTheEnableRules) {
  ASSERT_EQ(logic.Create(&page, &poster), 1);
  ASSERT_EQ(logic.StartConnect(), 1);
  ASSERT_EQ(logic.PauseConnect(), 1);
  EXPECT_EQ(logic.PlayState(), kPlayPaused);
  EXPECT_TRUE(At(M::kIdPlay).Enabled());
  EXPECT_FALSE(At(M::kIdPause).Enabled());
  EXPECT_TRUE(At(M::kIdStop).Enabled());
  EXPECT_FALSE(At(M::kIdGga).Enabled());
  ASSERT_EQ(logic.StartConnect(), 1);  // resumes, nothing reopened
  EXPECT_EQ(logic.PlayState(), kPlayPlaying);
  ASSERT_EQ(logic.PauseConnect(), 1);
  const auto start = Clock::now();
  ASSERT_EQ(logic.StopConnect(), 1);
  ASSERT_TRUE(PumpUntilStopped());
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_TRUE(At(M::kIdPlay).Enabled());
  EXPECT_FALSE(At(M::kIdStop).Enabled());
}

TEST_F(ConnectToMap, StopIsPromptWhileTheMapSideIsNotRead) {
  ASSERT_EQ(logic.Create(&page, &poster), 1);
  Faster(32);
  ASSERT_EQ(logic.StartConnect(), 1);
  // Fill the way to the map side (opening the port emptied it) until a
  // writer has to wait: nobody reads it.
  int fill = ::open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fill, 0);
  const std::string block(4096, 'x');
  while (::write(fill, block.data(), block.size()) > 0) {
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // past the start, into a write
  const auto start = Clock::now();
  logic.StopConnect();
  ASSERT_TRUE(PumpUntilStopped());
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  ::close(fill);
}

TEST_F(ConnectToMap, NetworkChoiceServesTheSameLinesBesideThePort) {
  ASSERT_EQ(logic.Create(&page, &poster), 1);
  EXPECT_FALSE(At(M::kIdNetworkPort).Enabled());  // follows its box
  // A port already taken is refused with the address in the message.
  int taken = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(taken, 1), 0);
  socklen_t len = sizeof a;
  ::getsockname(taken, reinterpret_cast<sockaddr*>(&a), &len);
  At(M::kIdNetwork).SetChecked(1);
  At(M::kIdNetworkPort).SetText(std::to_string(ntohs(a.sin_port)));
  EXPECT_EQ(logic.StartConnect(), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0],
            "Failed to serve the feed on the network at " + std::to_string(ntohs(a.sin_port)));
  ::close(taken);

  ASSERT_EQ(logic.StartConnect(), 1);
  EXPECT_FALSE(At(M::kIdNetworkPort).Enabled());
  int client = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Both ends get the first record that follows: GSA first, CR LF ends.
  std::string net;
  for (pollfd p{client, POLLIN, 0}; net.find("$GPVTG") == std::string::npos && ::poll(&p, 1, 3000) > 0;) {
    char buf[2048];
    ssize_t n = ::recv(client, buf, sizeof buf, 0);
    if (n <= 0) break;
    net.append(buf, size_t(n));
  }
  ::close(client);
  const size_t gsa = net.find("$GPGSA,");
  ASSERT_NE(gsa, std::string::npos) << net;
  const std::string record = net.substr(gsa, net.find("\r\n", net.find("$GPVTG", gsa)) + 2 - gsa);
  const std::string serial = pty.DrainUntilFound(record);
  EXPECT_NE(serial.find(record), std::string::npos);
}

// The replay of a real file starts over after its last record with its first,
// and the header's count stays the one read at Play.
TEST(MapFeed, AutoReplayOfAFileStartsOverWithRecordOne) {
  TempRoot root;
  const std::string source = (root.path() / "three.txt").string();
  std::vector<DatalogRecord> records;
  for (int i = 0; i < 3; ++i) records.push_back(datalog_test::SampleRecord(i));
  datalog_test::WriteFile(source, datalog_test::WithCrLf(datalog_test::FileText(records)));
  MapFeedRequest request;
  request.sourcePath = source;
  request.speedIndex = SpeedIndex(32);
  request.tcpAnyPort = true;
  request.tcpAddress = "127.0.0.1";
  MapFeed feed;
  ASSERT_EQ(feed.Start(request, nullptr, nullptr), kFeedStarted);
  EXPECT_EQ(feed.Count(), 3);
  int client = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(feed.NetworkPort());
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  std::string got;
  size_t gsa = 0;
  for (pollfd p{client, POLLIN, 0}; gsa < 9 && ::poll(&p, 1, 3000) > 0;) {
    char buf[4096];
    ssize_t n = ::recv(client, buf, sizeof buf, 0);
    if (n <= 0) break;
    got.append(buf, size_t(n));
    gsa = 0;
    for (size_t at = 0; (at = got.find("$GPGGA,", at)) != std::string::npos; ++at) ++gsa;
  }
  ::close(client);
  feed.Stop();
  feed.Finish();
  // The records' times in the order they came: some record, then on round the file.
  std::vector<std::string> times;
  for (size_t at = 0; (at = got.find("$GPGGA,", at)) != std::string::npos; at += 7)
    times.push_back(got.substr(at + 7, 10));
  ASSERT_GE(times.size(), 7u);
  std::vector<std::string> expected;
  for (const auto& r : records) {
    char t[16];
    std::snprintf(t, sizeof t, "%02d%02d%06.3f", r.hour, r.minute, r.second);
    expected.push_back(t);
  }
  const auto first = std::find(expected.begin(), expected.end(), times[0]);
  ASSERT_NE(first, expected.end()) << times[0];
  size_t k = size_t(first - expected.begin());
  for (const auto& t : times) EXPECT_EQ(t, expected[k++ % 3]);
  EXPECT_EQ(got.find("Datalogs"), std::string::npos);
}

TEST_F(ConnectToMap, DiscoveryFailureNamesTheWayOutAndAsksToClose) {
  plat::RegKey::Open(kVirtualPortsKey)->DeleteValue(kMapPortValue);
  EXPECT_EQ(logic.Create(&page, &poster), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  // The program's own words first, then how to make the pair.
  EXPECT_EQ(boxes.shown[0].rfind(kTextNoVirtualPorts, 0), 0u) << boxes.shown[0];
  EXPECT_NE(boxes.shown[0].find("tavrinctl virtual-pair"), std::string::npos) << boxes.shown[0];
  EXPECT_EQ(boxes.kinds, std::vector<Kind>{Kind::kError});
  EXPECT_EQ(At(M::kIdGpsPort).Text(), "");
}

// The map program opens the map side's device: the dialog names it beside
// the port's number.
TEST_F(ConnectToMap, ShowsTheDeviceTheMapProgramOpens) {
  const std::string mapSide = (root.path() / "virtual-pair" / "map").string();
  plat::MapComPort(6, mapSide);
  ASSERT_EQ(logic.Create(&page, &poster), 1);
  EXPECT_EQ(At(M::kIdGpsPort).Text(), "COM6:");
  EXPECT_EQ(At(M::kIdGpsDevice).Text(), mapSide);
  logic.ShutDown();
  plat::UnmapComPort(6);
  CSendNMEAToMap other{[] { return std::string(); }};
  page::MemoryPage otherPage{M::ControlIds(), boxes};
  ASSERT_EQ(other.Create(&otherPage, &poster), 1);
  EXPECT_EQ(otherPage.At(M::kIdGpsDevice)->Text(), kTextNotInDeviceMap);
}

// The map program is set in the dialog and stored at once; Play starts the
// program the field names.
TEST_F(ConnectToMap, MapProgramIsSetInTheDialogAndStoredAtOnce) {
  const auto runs = root.path() / "runs";
  const std::string first = WriteScript("first map", "echo first >> '" + runs.string() + "'\n");
  const std::string second = WriteScript("second map", "echo second >> '" + runs.string() + "'\n");
  std::vector<std::string> stored;
  OpenAnswer files;
  mapApp = first;
  CSendNMEAToMap editable{[this] { return mapApp; },
                          [&](const std::string& path) {
                            stored.push_back(path);
                            mapApp = path;
                            return true;
                          },
                          &files};
  ASSERT_EQ(editable.Create(&page, &poster), 1);
  EXPECT_EQ(At(M::kIdMapApp).Text(), first);
  EXPECT_TRUE(At(M::kIdMapApp).Enabled());
  EXPECT_TRUE(At(M::kIdMapAppBrowse).Enabled());
  // Leaving the field unchanged stores nothing; a new path is stored.
  ASSERT_EQ(editable.MapAppChanged(), 1);
  EXPECT_TRUE(stored.empty());
  At(M::kIdMapApp).SetText("  " + second + " ");
  ASSERT_EQ(editable.MapAppChanged(), 1);
  EXPECT_EQ(stored, std::vector<std::string>{second});
  // "..." stores the chosen program; Cancel keeps the field.
  files.answer = first;
  ASSERT_EQ(editable.ChooseMapApp(), 1);
  EXPECT_EQ(At(M::kIdMapApp).Text(), first);
  EXPECT_EQ(stored.back(), first);
  files.answer.clear();
  ASSERT_EQ(editable.ChooseMapApp(), 1);
  EXPECT_EQ(At(M::kIdMapApp).Text(), first);
  // A path typed and then Play: stored and run, without leaving the field.
  At(M::kIdMapApp).SetText(second);
  Faster(32);
  ASSERT_EQ(editable.StartConnect(), 1);
  EXPECT_EQ(stored.back(), second);
  EXPECT_TRUE(editable.MapApplication().Started());
  // Choices are closed while playing.
  EXPECT_FALSE(At(M::kIdMapApp).Enabled());
  EXPECT_FALSE(At(M::kIdMapAppBrowse).Enabled());
  // The program that ran is the one typed last: it says so before it ends.
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (datalog_test::ReadFile(runs.string()).empty() && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  editable.ShutDown();
  EXPECT_EQ(datalog_test::ReadFile(runs.string()).rfind("second", 0), 0u);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ConnectToMap, AMapProgramThatCannotBeStoredIsReported) {
  CSendNMEAToMap refusing{[] { return std::string(); }, [](const std::string&) { return false; }};
  ASSERT_EQ(refusing.Create(&page, &poster), 1);
  At(M::kIdMapApp).SetText("/usr/bin/true");
  EXPECT_EQ(refusing.MapAppChanged(), 0);
  EXPECT_EQ(boxes.shown, std::vector<std::string>{kTextMapAppNotStored});
  EXPECT_EQ(boxes.kinds, std::vector<Kind>{Kind::kError});
  EXPECT_FALSE(At(M::kIdMapAppBrowse).Enabled());  // no file dialogs given
  // Without a way to store it the path is only shown.
  EXPECT_TRUE(At(M::kIdMapApp).Enabled());
  CSendNMEAToMap shown{[] { return std::string("/opt/map"); }};
  page::MemoryPage shownPage{M::ControlIds(), boxes};
  ASSERT_EQ(shown.Create(&shownPage, &poster), 1);
  EXPECT_EQ(shownPage.At(M::kIdMapApp)->Text(), "/opt/map");
  EXPECT_FALSE(shownPage.At(M::kIdMapApp)->Enabled());
  refusing.ShutDown();
  shown.ShutDown();
}

// The play speed picked last opens the dialog the next time.
TEST_F(ConnectToMap, TheDialogRemembersItsPlaySpeed) {
  ASSERT_EQ(logic.Create(&page, &poster), 1);
  EXPECT_EQ(At(M::kIdSpeed).Selection(), 0);  // nothing stored: 1x
  Faster(8);
  ASSERT_EQ(logic.SpeedChanged(), 1);
  auto key = plat::RegKey::Open(connection::kRegistryKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->QueryDword(kMapPlaySpeedValue).value_or(0), 8u);
  CSendNMEAToMap next{[] { return std::string(); }};
  page::MemoryPage nextPage{M::ControlIds(), boxes};
  ASSERT_EQ(next.Create(&nextPage, &poster), 1);
  EXPECT_EQ(nextPage.At(M::kIdSpeed)->Item(nextPage.At(M::kIdSpeed)->Selection()), "8x");
  // A factor that is not in the list opens with 1x.
  key->SetDword(kMapPlaySpeedValue, 3);
  EXPECT_EQ(StoredPlaySpeedIndex(), 0);
  next.ShutDown();
}

TEST_F(ConnectToMap, ChoicesThatCannotPlay) {
  ASSERT_EQ(logic.Create(&page, &poster), 1);
  for (int id : {M::kIdRmc, M::kIdGga, M::kIdGll, M::kIdVtg}) At(id).SetChecked(0);
  EXPECT_EQ(logic.StartConnect(), 0);
  At(M::kIdVtg).SetChecked(1);
  SetLastDatalogFileName((root.path() / "missing.txt").string());
  EXPECT_EQ(logic.StartConnect(), 0);
  SetLastDatalogFileName(source);
  plat::UnmapComPort(5);
  EXPECT_EQ(logic.StartConnect(), 0);
  plat::MapComPort(5, pty.path);
  datalog_test::WriteFile(source, "Datalog:\n");
  EXPECT_EQ(logic.StartConnect(), 0);
  At(M::kIdNetwork).SetChecked(1);
  At(M::kIdNetworkPort).SetText("70000");
  EXPECT_EQ(logic.StartConnect(), 0);
  EXPECT_EQ(boxes.shown,
            (std::vector<std::string>{kTextChooseSentence, kTextFailedToOpenSource, "\"Failed to open COM5\"",
                                      kTextFormatIncorrect, kTextBadNetworkPort}));
  EXPECT_EQ(boxes.kinds, (std::vector<Kind>{Kind::kWarning, Kind::kError, Kind::kError, Kind::kError,
                                            Kind::kWarning}));
  EXPECT_EQ(logic.PlayState(), kPlayStopped);
  EXPECT_TRUE(At(M::kIdPlay).Enabled());
}

TEST_F(ConnectToMap, EmptyMapPathStartsNothingAndSaysNothing) {
  mapApp = "  \t ";
  ASSERT_EQ(logic.Create(&page, &poster), 1);
  ASSERT_EQ(logic.StartConnect(), 1);
  EXPECT_FALSE(logic.MapApplication().Started());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_NE(pty.DrainUntilFound("$GPGSA").find("$GPGSA"), std::string::npos);
}

TEST_F(ConnectToMap, MissingMapApplicationIsReportedAndTheFeedStillRuns) {
  mapApp = (root.path() / "no such map").string();
  ASSERT_EQ(logic.Create(&page, &poster), 1);
  ASSERT_EQ(logic.StartConnect(), 1);
  EXPECT_EQ(boxes.shown, std::vector<std::string>{kTextMapAppFailed});
  EXPECT_EQ(boxes.kinds, std::vector<Kind>{Kind::kError});
  EXPECT_EQ(logic.PlayState(), kPlayPlaying);
  EXPECT_NE(pty.DrainUntilFound("$GPGSA").find("$GPGSA"), std::string::npos);
}

TEST_F(ConnectToMap, ClosingWhilePlayingStopsTheFeedAndEndsTheMapApplication) {
  const auto started = root.path() / "started";
  // Leading and trailing blanks are not part of the path; the spaces inside are.
  mapApp = "  " + WriteScript("my map app", "echo $$ > '" + started.string() + "'\nexec sleep 300\n") + " ";
  ASSERT_EQ(logic.Create(&page, &poster), 1);
  ASSERT_EQ(logic.StartConnect(), 1);
  ASSERT_TRUE(logic.MapApplication().Started());
  const int pid = logic.MapApplication().Pid();
  // Stop and Play again: the running application is not started a second time.
  logic.StopConnect();
  ASSERT_TRUE(PumpUntilStopped());
  ASSERT_EQ(logic.StartConnect(), 1);
  EXPECT_EQ(logic.MapApplication().Pid(), pid);
  EXPECT_TRUE(boxes.shown.empty());
  const auto start = Clock::now();
  ASSERT_EQ(logic.ShutDown(), 1);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_FALSE(logic.Feed().HasJob());
  EXPECT_EQ(logic.PlayState(), kPlayStopped);
  EXPECT_NE(::kill(pid, 0), 0);  // collected: gone entirely
}

TEST_F(ConnectToMap, EndedMapApplicationIsStartedAgainAtTheNextPlay) {
  const auto runs = root.path() / "runs";
  mapApp = WriteScript("quick map", "echo run >> '" + runs.string() + "'\n");
  ASSERT_EQ(logic.Create(&page, &poster), 1);
  ASSERT_EQ(logic.StartConnect(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  logic.StopConnect();
  ASSERT_TRUE(PumpUntilStopped());
  ASSERT_EQ(logic.StartConnect(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(datalog_test::ReadFile(runs.string()), "run\nrun\n");
}

// The map application is set from a terminal with tavrinctl map-app, stored
// as the connection manager reads "MapApp", and started by the dialog's
// logic at Play.
TEST_F(ConnectToMap, MapApplicationSetWithTavrinctlIsStartedAtPlay) {
  const auto runs = root.path() / "runs";
  const std::string script = WriteScript("quick map", "echo run >> '" + runs.string() + "'\n");
  ChildResult r = RunChild(TAVRINCTL_PATH, {"map-app", script});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(RunChild(TAVRINCTL_PATH, {"map-app"}).out, script + "\n");

  connection::CConnectionManager manager;
  ASSERT_EQ(manager.LoadSettings(), 1);
  EXPECT_EQ(manager.MapAppPath(), script);
  CSendNMEAToMap fromSetting([&manager] { return manager.MapAppPath(); });
  ASSERT_EQ(fromSetting.Create(&page, &poster), 1);
  ASSERT_EQ(fromSetting.StartConnect(), 1);
  EXPECT_TRUE(fromSetting.MapApplication().Started());
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  ASSERT_EQ(fromSetting.ShutDown(), 1);

  // An empty PATH clears it: nothing to start, nothing to print.
  ASSERT_EQ(RunChild(TAVRINCTL_PATH, {"map-app", ""}).status, 0);
  EXPECT_EQ(RunChild(TAVRINCTL_PATH, {"map-app"}).out, "");
  ASSERT_EQ(manager.LoadSettings(), 1);
  EXPECT_EQ(manager.MapAppPath(), "");
}

// What the dialog would fail to start is refused when it is set: the
// setting stays as it was.
TEST_F(ConnectToMap, MapAppTakesOnlyAProgramItCanStart) {
  const std::string script = WriteScript("map", "exit 0\n");
  ASSERT_EQ(RunChild(TAVRINCTL_PATH, {"map-app", script}).status, 0);
  const std::string text = (root.path() / "notes.txt").string();
  datalog_test::WriteFile(text, "not a program\n");
  for (const std::string& wrong : {text, root.path().string(), (root.path() / "none").string()}) {
    ChildResult r = RunChild(TAVRINCTL_PATH, {"map-app", wrong});
    EXPECT_EQ(r.status, 1) << wrong;
    EXPECT_EQ(r.err.rfind("tavrinctl map-app: " + wrong + ": ", 0), 0u) << r.err;
  }
  // Longer than the setting holds: the manager would read another program.
  const auto deep = root.path() / std::string(250, 'd');
  std::filesystem::create_directories(deep);
  std::filesystem::copy_file(script, deep / "map");
  ::chmod((deep / "map").c_str(), 0755);
  EXPECT_EQ(RunChild(TAVRINCTL_PATH, {"map-app", (deep / "map").string()}).status, 2);
  ChildResult r = RunChild(TAVRINCTL_PATH, {"map-app", "no-such-map-program-here"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tavrinctl map-app: no-such-map-program-here: no such program in PATH\n");
  EXPECT_EQ(RunChild(TAVRINCTL_PATH, {"map-app", "a", "b"}).status, 2);
  EXPECT_EQ(RunChild(TAVRINCTL_PATH, {"map-app"}).out, script + "\n");

  // A bare name is found in PATH and stored with its absolute path.
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  ::setenv("PATH", (root.path().string() + ":" + saved).c_str(), 1);
  r = RunChild(TAVRINCTL_PATH, {"map-app", "map"});
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(RunChild(TAVRINCTL_PATH, {"map-app"}).out, script + "\n");
}

}  // namespace
