// tavrinctl run as a child process against a simulated receiver in this
// process, entered in the test's own device map.
#include "../platform/temp_root.h"
#include "child_process.h"
#include "mini_json.h"
#include "sim_port.h"

#include <connection/connection_manager.h>
#include <link/cmd_msg.h>
#include <plat/registry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <sstream>
#include <set>
#include <thread>
#include <filesystem>
#include <sys/stat.h>
#include <plat/device_map.h>

namespace {

using namespace std::chrono_literals;

const std::string kTavrinctl = TAVRINCTL_PATH;

std::string Hex(const sim::ParamBlock& block) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : block) {
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  }
  return out;
}

std::set<std::string> Keys(const JsonValue& object) {
  return {object.order.begin(), object.order.end()};
}

std::optional<uint32_t> StoredComPort() {
  auto key = plat::RegKey::Open(connection::kRegistryKey);
  return key ? key->QueryDword("ComPort") : std::nullopt;
}

class ConnectionTavrinctl : public ::testing::Test {
 protected:
  TempRoot root;
};

TEST_F(ConnectionTavrinctl, InfoJsonGivesEveryValueOfTheReceiver) {
  sim::ReceiverOptions options;
  options.name = "A\"b\\c\x01\xe9";  // untrusted bytes: quote, backslash, control, non-ASCII
  options.firmware = "3.13.1.56";
  options.variant = 5;
  options.protocol = sim::kProtocolSirf;
  options.batteryLow = true;
  options.nav.rates = {2, 0, 1, 5, 1, 3};
  options.nav.elevationMaskTenths = 125;
  options.nav.dopMaskType = 3;
  options.nav.gdopMask = 12;
  options.power.mode = 3;
  options.power.onTimeMs = 300;
  options.power.periodMs = 4000;
  options.datalog.intervalSeconds = 15;
  options.datalog.intervalMetres = 50;
  options.datalog.speedLimitKmh = 12.5f;
  auto receiver = StartReceiverOnCom(4, options);

  ChildResult r = RunChild(kTavrinctl, {"--port", "4", "info", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  JsonValue json;
  ASSERT_TRUE(MiniJson::Parse(r.out, &json)) << r.out;
  EXPECT_EQ(Keys(json), (std::set<std::string>{"port", "device", "baud", "variant", "allParams",
                                               "name", "firmware", "passwordProtected",
                                               "batteryLow", "protocol", "nav", "power",
                                               "datalog"}));
  EXPECT_EQ(json["port"].number, 4);
  EXPECT_EQ(json["device"].text, receiver->DevicePath());
  EXPECT_EQ(json["baud"].number, 57600);
  EXPECT_EQ(json["variant"].number, 5);
  EXPECT_EQ(json["allParams"].text, Hex(receiver->ParameterBlock()));
  EXPECT_EQ(json["name"].text, options.name);
  EXPECT_NE(r.out.find(R"("name":"A\"b\\c\u0001\u00e9")"), std::string::npos) << r.out;
  EXPECT_EQ(json["firmware"].text, "3.13.1.56");
  EXPECT_EQ(json["passwordProtected"].kind, JsonValue::kBool);
  EXPECT_FALSE(json["passwordProtected"].boolean);
  EXPECT_TRUE(json["batteryLow"].boolean);
  EXPECT_EQ(json["protocol"].text, "SiRF");

  const JsonValue& nav = json["nav"];
  EXPECT_EQ(Keys(nav), (std::set<std::string>{"gga", "gll", "gsa", "gsv", "rmc", "vtg",
                                              "elevationMask", "dopMode", "gdopMask", "pdopMask",
                                              "hdopMask", "degradedMode", "sbas"}));
  EXPECT_EQ(nav["gga"].number, 2);
  EXPECT_EQ(nav["gsv"].number, 5);
  EXPECT_EQ(nav["vtg"].number, 3);
  EXPECT_DOUBLE_EQ(nav["elevationMask"].number, 12.5);
  EXPECT_EQ(nav["dopMode"].number, 3);
  EXPECT_EQ(nav["gdopMask"].number, 12);
  EXPECT_EQ(nav["degradedMode"].number, 1);

  const JsonValue& power = json["power"];
  EXPECT_EQ(Keys(power), (std::set<std::string>{"mode", "onTimeMs", "updatePeriodMs"}));
  EXPECT_EQ(power["mode"].number, 3);
  EXPECT_EQ(power["onTimeMs"].number, 300);
  EXPECT_EQ(power["updatePeriodMs"].number, 4000);

  const JsonValue& datalog = json["datalog"];
  EXPECT_EQ(Keys(datalog), (std::set<std::string>{"enabled", "overwrite", "noAltitude",
                                                  "timeIntervalS", "distanceIntervalM",
                                                  "speedLimitKmh"}));
  EXPECT_EQ(datalog["enabled"].number, 1);
  EXPECT_EQ(datalog["timeIntervalS"].number, 15);
  EXPECT_EQ(datalog["distanceIntervalM"].number, 50);
  EXPECT_DOUBLE_EQ(datalog["speedLimitKmh"].number, 12.5);

  // The port is stored for the monitor, and the receiver was logged out.
  EXPECT_EQ(StoredComPort(), 4u);
  EXPECT_GE(FramesWithId(*receiver, kCmdLogout), 1u);
}

TEST_F(ConnectionTavrinctl, ProtectedReceiverWithTheRightAndAWrongPassword) {
  sim::ReceiverOptions options;
  options.passwordEnabled = true;
  options.password = "8642";
  auto receiver = StartReceiverOnCom(2, options);

  ChildResult good = RunChild(kTavrinctl, {"--port", "2", "--password", "8642", "info", "--json"});
  ASSERT_EQ(good.status, 0) << good.err;
  JsonValue json;
  ASSERT_TRUE(MiniJson::Parse(good.out, &json));
  EXPECT_TRUE(json["passwordProtected"].boolean);

  receiver->ClearRecords();
  ChildResult bad = RunChild(kTavrinctl, {"--port", "2", "--password", "1111", "info"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_TRUE(bad.out.empty());
  EXPECT_NE(bad.err.find("Incorrect password !"), std::string::npos) << bad.err;
  EXPECT_GE(FramesWithId(*receiver, kCmdLogout), 1u);

  // Standard input is not a terminal: nobody to ask.
  ChildResult none = RunChild(kTavrinctl, {"--port", "2", "info"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("give --password"), std::string::npos) << none.err;
  EXPECT_NE(none.err.find("Failed to set up connection "), std::string::npos) << none.err;
}

TEST_F(ConnectionTavrinctl, PasswordTypedOnATerminalIsHiddenAndKeptAlive) {
  sim::ReceiverOptions options;
  options.passwordEnabled = true;
  options.password = "8642";
  auto receiver = StartReceiverOnCom(2, options);
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);

  ChildProcess child;
  ASSERT_TRUE(child.Start(kTavrinctl, {"--port", "2", "battery"}, terminal));
  ::close(terminal);
  ASSERT_TRUE(child.WaitForError("Enter Password: ", 10000));
  receiver->ClearRecords();
  // Past one tick of the 2000 ms keep-alive; a letter is dropped as the
  // dialog's field drops it.
  std::this_thread::sleep_for(2500ms);
  const char typed[] = "86a42\n";
  ASSERT_EQ(::write(master, typed, sizeof typed - 1), ssize_t(sizeof typed - 1));
  ChildResult r = child.Wait();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "High\n");
  EXPECT_GE(FramesWithId(*receiver, kCmdAck), 1u);
  EXPECT_EQ(FramesWithId(*receiver, kCmdVerifyPassword), 1u);

  // Nothing typed came back on the terminal.
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  char echoed[256];
  ssize_t n = ::read(master, echoed, sizeof echoed);
  std::string back = n > 0 ? std::string(echoed, size_t(n)) : std::string();
  EXPECT_EQ(back.find("86"), std::string::npos) << back;
  ::close(master);
}

TEST_F(ConnectionTavrinctl, DefaultPortComesFromTheRegistry) {
  auto key = plat::RegKey::Create(connection::kRegistryKey);
  ASSERT_TRUE(key.has_value());
  key->SetDword("ComPort", 6);
  sim::ReceiverOptions options;
  options.batteryLow = true;
  auto receiver = StartReceiverOnCom(6, options);
  ChildResult r = RunChild(kTavrinctl, {"battery"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Low\n");
  EXPECT_EQ(FramesWithId(*receiver, kCmdGetBattery), 1u);
}

TEST_F(ConnectionTavrinctl, DevicePathIsMappedForThisRunOnly) {
  auto receiver = std::make_unique<sim::Receiver>();
  ASSERT_EQ(receiver->Start(), 0);
  ASSERT_TRUE(plat::MapComPort(1, "/nonexistent/tty"));  // COM1 is taken
  ChildResult r = RunChild(kTavrinctl, {"--device", receiver->DevicePath(), "info", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  JsonValue json;
  ASSERT_TRUE(MiniJson::Parse(r.out, &json));
  EXPECT_EQ(json["port"].kind, JsonValue::kNull);
  EXPECT_EQ(json["device"].text, receiver->DevicePath());
  // The temporary COM number is gone and nothing was stored for the monitor.
  auto ports = plat::ListComPorts();
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0].number, 1);
  EXPECT_EQ(StoredComPort(), 1u);  // the first run's default, not this run's number

  // A device that already has a number uses it, and that number is stored.
  ASSERT_TRUE(plat::MapComPort(9, receiver->DevicePath()));
  r = RunChild(kTavrinctl, {"--device", receiver->DevicePath(), "info", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  JsonValue again;
  ASSERT_TRUE(MiniJson::Parse(r.out, &again));
  EXPECT_EQ(again["port"].number, 9);
  EXPECT_EQ(StoredComPort(), 9u);
}

TEST_F(ConnectionTavrinctl, ScanFindsTheReceiverAndStoresItsPort) {
  auto receiver = StartReceiverOnCom(3);
  ChildResult r = RunChild(kTavrinctl, {"--scan", "info", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  JsonValue json;
  ASSERT_TRUE(MiniJson::Parse(r.out, &json));
  EXPECT_EQ(json["port"].number, 3);
  EXPECT_EQ(StoredComPort(), 3u);
}

TEST_F(ConnectionTavrinctl, CtrlCCancelsTheWaitAtOnce) {
  auto receiver = StartReceiverOnCom(5);
  receiver->InjectReplyFault(sim::ReplyFault::Drop, sim::Receiver::kForever);
  ChildProcess child;
  ASSERT_TRUE(child.Start(kTavrinctl, {"--port", "5", "info"}));
  // Once QueryVariant is out, the login waits in a read of two seconds.
  for (int i = 0; i < 1000 && FramesWithId(*receiver, kCmdQueryVariant) == 0; ++i)
    std::this_thread::sleep_for(10ms);
  ASSERT_EQ(FramesWithId(*receiver, kCmdQueryVariant), 1u);
  const auto signalled = std::chrono::steady_clock::now();
  child.Signal(SIGINT);
  ChildResult r = child.Wait();
  // Half a second, with a margin for a loaded machine below the read's two.
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, 1500ms);
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_EQ(StoredComPort(), 1u);  // the first run's default: COM5 never connected
}

TEST_F(ConnectionTavrinctl, FailuresAndUsageErrorsHaveTheirExitStatus) {
  ChildResult r = RunChild(kTavrinctl, {"--port", "9", "info"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\"Failed to open COM9\""), std::string::npos) << r.err;

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"frobnicate"}, {"--port", "0", "info"},
        {"--port", "3x", "info"}, {"--port", "3", "--scan", "info"}, {"info", "--xml"},
        {"--port"}, {"--bogus", "info"}, {"ports", "extra"}}) {
    ChildResult u = RunChild(kTavrinctl, args);
    EXPECT_EQ(u.status, 2) << testing::PrintToString(args);
    EXPECT_NE(u.err.find("usage:"), std::string::npos);
  }
  ChildResult help = RunChild(kTavrinctl, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("info [--json]"), std::string::npos);
  ChildResult version = RunChild(kTavrinctl, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tavrinctl " ORLETTA_VERSION "\n");
}

// Every command the usage lists answers --help with its own synopsis and
// exit status 0, before any port is opened: COM9 leads nowhere, and the
// device map stays as it was.
TEST_F(ConnectionTavrinctl, EachCommandsHelpNeedsNoReceiver) {
  ASSERT_TRUE(plat::MapComPort(2, "/dev/null"));
  ChildResult usage = RunChild(kTavrinctl, {"--help"});
  ASSERT_EQ(usage.status, 0);
  ASSERT_FALSE(usage.out.empty());
  EXPECT_EQ(usage.out.back(), '\n');
  std::vector<std::string> commands;
  const size_t listed = usage.out.find("commands (each with --help):\n");
  ASSERT_NE(listed, std::string::npos) << usage.out;
  std::istringstream lines(usage.out.substr(listed));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line))
    if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ')
      commands.push_back(line.substr(2, line.find(' ', 2) - 2));
  for (const char* expected : {"info", "battery", "ports", "nav", "download", "feed"})
    EXPECT_NE(std::find(commands.begin(), commands.end(), expected), commands.end()) << expected;

  for (const auto& command : commands) {
    ChildResult r = RunChild(kTavrinctl, {"--port", "9", command, "--help"});
    EXPECT_EQ(r.status, 0) << command << ": " << r.err;
    // Every command's help opens the same way: the usage line, then the rest.
    const std::string usage = "usage: tavrinctl " + command;
    EXPECT_TRUE(r.out.rfind(usage, 0) == 0 && r.out.size() > usage.size() &&
                (r.out[usage.size()] == ' ' || r.out[usage.size()] == '\n'))
        << command << ": " << r.out;
    EXPECT_TRUE(r.out.ends_with("\n")) << command;
    EXPECT_EQ(r.err, "") << command;
  }
  ASSERT_EQ(plat::ListComPorts().size(), 1u);
  EXPECT_EQ(plat::ListComPorts().front().number, 2);
  EXPECT_FALSE(StoredComPort().has_value());
}

// What standard output does not take fails the command with the system's
// reason, whether the command needs the receiver or not, and however its
// output was meant (a listing, JSON, the usage).
TEST_F(ConnectionTavrinctl, OutputThatCannotBeWrittenFailsWithTheSystemsReason) {
  ASSERT_TRUE(plat::MapComPort(2, "/dev/null"));
  const std::string fullDisk = "tavrinctl: standard output: " + std::string(std::strerror(ENOSPC)) + "\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"ports"}, {"datalog-pages"}, {"--help"}, {"--version"}, {"info", "--help"}}) {
    ChildResult r = RunChildOnFullDisk(kTavrinctl, args);
    EXPECT_EQ(r.status, 1) << testing::PrintToString(args);
    EXPECT_EQ(r.err, fullDisk) << testing::PrintToString(args);
  }
  ASSERT_TRUE(plat::RegKey::Create(connection::kRegistryKey));  // not a first run
  auto receiver = StartReceiverOnCom(4);
  ChildResult r = RunChildOnFullDisk(kTavrinctl, {"--port", "4", "info", "--json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, fullDisk);
  EXPECT_GE(FramesWithId(*receiver, kCmdLogout), 1u);
  // A usage error keeps its own status.
  r = RunChildOnFullDisk(kTavrinctl, {"info", "--xml"});
  EXPECT_EQ(r.status, 2);
}

TEST_F(ConnectionTavrinctl, PortsListsTheDeviceMap) {
  ASSERT_TRUE(plat::MapComPort(12, "/nonexistent/tty"));
  ASSERT_TRUE(plat::MapComPort(2, "/dev/null"));
  ChildResult r = RunChild(kTavrinctl, {"ports"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "COM2\t/dev/null\nCOM12\t/nonexistent/tty\t(absent)\n");
}

}  // namespace

namespace {

// The settings commands run the pages' logic through tavrinctl's own login.
TEST_F(ConnectionTavrinctl, SettingsCommandsReachTheReceiver) {
  auto receiver = StartReceiverOnCom(6, {});
  ChildResult nav = RunChild(kTavrinctl, {"--port", "6", "nav", "--gsv", "3", "--elevation", "90"});
  ASSERT_EQ(nav.status, 0) << nav.err;
  sim::ParamBlock block = receiver->ParameterBlock();
  EXPECT_EQ(block[52 + 3], 3);     // GSV rate
  EXPECT_EQ(block[52 + 8], 0x84);  // 90.0 degrees as 900 tenths
  EXPECT_EQ(block[52 + 9], 0x03);

  ChildResult rename = RunChild(kTavrinctl, {"--port", "6", "name", "Hiking"});
  ASSERT_EQ(rename.status, 0) << rename.err;
  EXPECT_EQ(rename.out, "Successful\n");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(receiver->ParameterBlock().data())), "Hiking");

  ChildResult help = RunChild(kTavrinctl, {"--port", "6", "power", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--on-time"), std::string::npos) << help.out;
}

}  // namespace

namespace {

// The Connection page's rule for a long name, from the terminal: the first 14
// characters (not UTF-8 bytes) in the receiver's Latin-1, "?" for what it
// cannot hold. The same name typed on the page gives the same bytes.
TEST_F(ConnectionTavrinctl, LongNameIsCutToFourteenCharactersOfTheReceiversEncoding) {
  auto receiver = StartReceiverOnCom(6, {});
  ChildResult r = RunChild(kTavrinctl, {"--port", "6", "name", "Grüße aus Köln \xe2\x82\xac 2000"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Successful\n");
  const sim::ParamBlock block = receiver->ParameterBlock();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data())), "Gr\xfc\xdf" "e aus K\xf6ln");
  r = RunChild(kTavrinctl, {"--port", "6", "name", "\xe2\x82\xac Tracker"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(receiver->ParameterBlock().data())), "? Tracker");

  // The receiver's Latin-1 is shown in the terminal's UTF-8.
  sim::ReceiverOptions cologne;
  cologne.name = "K\xf6ln";
  auto other = StartReceiverOnCom(7, cologne);
  r = RunChild(kTavrinctl, {"--port", "7", "name"});
  EXPECT_EQ(r.out, "K\xc3\xb6ln\n");
}

TEST_F(ConnectionTavrinctl, ArgumentsAreCheckedBeforeAnythingIsOpened) {
  auto receiver = StartReceiverOnCom(4, {});
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--password", "12a4", "info"}, {"--password", "12345", "info"},
        {"--password", "", "info"}, {"nav", "--gsvv", "3"}, {"nav", "--gsv"}, {"power", "--fast"},
        {"password", "--new"}, {"name", "two", "words"}, {"name", ""}, {"factory-reset", "--force"}}) {
    std::vector<std::string> withPort{"--port", "4"};
    withPort.insert(withPort.end(), args.begin(), args.end());
    ChildResult r = RunChild(kTavrinctl, withPort);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args) << r.err;
  }
  // Not one byte reached the receiver.
  EXPECT_TRUE(receiver->ReceivedBytes().empty());
}

// An error reply (03 xx) is the receiver refusing, not a receiver that did
// not answer: the words say which.
TEST_F(ConnectionTavrinctl, ErrorReplyToAQuerySaysTheReceiverRefused) {
  auto receiver = StartReceiverOnCom(7);
  receiver->RefuseCommand(kCmdGetBattery, 5, sim::Receiver::kForever);
  ChildResult r = RunChild(kTavrinctl, {"--port", "7", "battery"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the receiver refused the"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(error code 5)"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("did not answer"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  // One send: an error reply is an answer, not a reason to ask again.
  EXPECT_EQ(FramesWithId(*receiver, kCmdGetBattery), 1u);
}

TEST_F(ConnectionTavrinctl, DeviceThatIsNoSerialPortIsNamedWithTheReason) {
  const std::filesystem::path folder = root.path() / "not-a-port";
  std::filesystem::create_directories(folder);
  const std::filesystem::path fifo = root.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder.string(), std::string("/dev/null"), fifo.string()}) {
    ChildResult r = RunChild(kTavrinctl, {"--device", path, "info"});
    EXPECT_EQ(r.status, 1) << path;
    EXPECT_EQ(r.err, "tavrinctl: " + path + ": not a serial device\n");
  }
  // Nothing was entered in the device map for them.
  EXPECT_TRUE(plat::ListComPorts().empty());
}

}  // namespace
