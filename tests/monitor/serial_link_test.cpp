// The serial reader against the receiver simulator over a pseudo-terminal,
// and the start-up port choice from the registry.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <plat/device_map.h>
#include <plat/registry.h>
#include <sim/receiver.h>

#include <monitor/serial_link.h>
#include <monitor/startup.h>

namespace {

using namespace std::chrono_literals;
using merrow::FixModel;
using merrow::SerialLink;

// The COM number every test maps to a simulator device; the startup tests expect the stored
// ComPort value to name it.
constexpr int kPort = 3;

class MonitorSerialLink : public ::testing::Test {
 protected:
  // Each test gets a new empty directory from mkdtemp, which fills in the XXXXXX in place, and
  // ORLETTA_ROOT is pointed at it, so the port map and registry values of one test never reach the
  // next.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "moncore-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("ORLETTA_ROOT", root_.c_str(), 1);
    std::filesystem::create_directories(root_ / "dosdevices");
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    unsetenv("ORLETTA_ROOT");
  }

  // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
  // returning void; a failed Start still hands back the receiver.
  std::unique_ptr<sim::Receiver> start_receiver(uint8_t protocol, double latitude = 48.1173) {
    sim::ReceiverOptions options;
    options.protocol = protocol;
    options.epochMs = 250;
    options.startLatitude = latitude;
    auto receiver = std::make_unique<sim::Receiver>(options);
    EXPECT_EQ(receiver->Start(), 0);
    return receiver;
  }

  // Polls every 20 ms and checks once more after the deadline, so a condition that became true
  // during the last sleep still counts.
  static bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20000ms) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (condition()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return condition();
  }

  // A copy of the parser's model at this moment; the reader keeps updating the parser behind it.
  static FixModel snap(SerialLink& link) {
    FixModel m;
    link.parser().snapshot(m);
    return m;
  }

  std::filesystem::path root_;
};

TEST_F(MonitorSerialLink, NmeaReceiverGivesAFix) {
  auto receiver = start_receiver(sim::kProtocolNmea);
  ASSERT_TRUE(plat::MapComPort(kPort, receiver->DevicePath()));
  SerialLink link;
  ASSERT_TRUE(link.open(kPort, merrow::kMonitorBaud, 0));
  EXPECT_EQ(link.port(), kPort);
  EXPECT_EQ(link.baud(), merrow::kMonitorBaud);
  // Both fields are read from separate snapshots, so they can come from two different moments of
  // the stream.
  ASSERT_TRUE(wait_until([&] { return snap(link).fixValid == 1 && snap(link).fixMode == 3; }));
  const FixModel m = snap(link);
  // Positions are in millionths of a degree: the start latitude 48.1173 gives 48117300, and 20000
  // allows 0.02 degrees of drift.
  EXPECT_NEAR(m.latitude, 48117300, 20000);
  EXPECT_NEAR(m.longitude, 11516700, 20000);
  EXPECT_GT(m.year, 2000);
  EXPECT_FALSE(link.parser().binary_mode());
  EXPECT_TRUE(link.parser().seen(merrow::Sentence::Rmc));
  EXPECT_TRUE(wait_until([&] { return snap(link).inView[0].prn != 0; }));
  EXPECT_FALSE(link.line_history().empty());

  // Commands reach the receiver on the same port.
  ASSERT_TRUE(link.write_text("$PSRF104,0,0,0,96000,237759,922,12,1*2B\r\n"));
  // The simulator records the kind of reset each command asked for, which shows the text went out
  // through the same port the reader uses.
  EXPECT_TRUE(receiver->WaitFor([&] { return receiver->LastReset() == sim::ResetKind::Hot; }, 15000ms));
  link.close();
  // A closed link reports -1 for both port and baud, and any write fails.
  EXPECT_EQ(link.port(), -1);
  EXPECT_EQ(link.baud(), -1);
  EXPECT_FALSE(link.write_text("$PSRF104\r\n"));
}

TEST_F(MonitorSerialLink, SirfReceiverGivesAFix) {
  auto receiver = start_receiver(sim::kProtocolSirf);
  ASSERT_TRUE(plat::MapComPort(kPort, receiver->DevicePath()));
  SerialLink link;
  ASSERT_TRUE(link.open(kPort, merrow::kMonitorBaud, 0));
  ASSERT_TRUE(wait_until([&] { return link.parser().binary_mode() && snap(link).fixMode == 3; }));
  ASSERT_TRUE(wait_until([&] { return snap(link).inView[0].prn != 0; }));
  const FixModel m = snap(link);
  EXPECT_NEAR(m.latitude, 48117300, 20000);
  EXPECT_NEAR(m.longitude, 11516700, 20000);
  EXPECT_GT(m.satellitesUsed, 3);

  const std::vector<uint8_t> reset{0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x77, 0x00,
                                   0, 0, 0, 0, 0, 0, 12, 0x34};
  // The simulator keeps every SiRF message it received, so the lambda below looks for this exact
  // payload before checking the cold reset it asks for.
  ASSERT_TRUE(link.send_sirf_message(reset.data(), reset.size()));
  EXPECT_TRUE(receiver->WaitFor(
      [&] {
        for (const auto& message : receiver->ReceivedSirfMessages()) {
          if (message == reset) return true;
        }
        return false;
      },
      15000ms));
  EXPECT_TRUE(receiver->WaitFor([&] { return receiver->LastReset() == sim::ResetKind::Cold; }, 15000ms));
}

// The receiver goes away: the reader neither hangs nor crashes, writes fail,
// and when the port is there again the reader opens it in place.
TEST_F(MonitorSerialLink, PortVanishesAndComesBack) {
  auto first = start_receiver(sim::kProtocolNmea);
  ASSERT_TRUE(plat::MapComPort(kPort, first->DevicePath()));
  SerialLink link;
  ASSERT_TRUE(link.open(kPort, merrow::kMonitorBaud, 0));
  ASSERT_TRUE(wait_until([&] { return snap(link).fixValid == 1; }));

  first->DropLink();
  // A write fails only once the link has noticed the device is gone, so this is polled rather than
  // checked once.
  EXPECT_TRUE(wait_until([&] { return !link.write_text("x"); }));
  std::this_thread::sleep_for(300ms);

  // Its start latitude differs from the first receiver's, so reaching about -33800000 can only
  // come from the new device on the same port number.
  auto second = start_receiver(sim::kProtocolNmea, -33.8);
  ASSERT_TRUE(plat::MapComPort(kPort, second->DevicePath()));
  EXPECT_TRUE(wait_until([&] { return std::abs(snap(link).latitude + 33800000) < 20000; }));
  EXPECT_TRUE(link.is_open());

  second->DropLink();
  const auto before = std::chrono::steady_clock::now();
  link.close();
  // Promptly, not after a read or reopen attempt has timed out; the margin
  // is for a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  EXPECT_FALSE(link.is_open());
}

// Each refused open leaves the link closed, and the link can still be opened properly afterwards.
TEST_F(MonitorSerialLink, OpenRefusals) {
  SerialLink link;
  EXPECT_FALSE(link.open(kPort, merrow::kMonitorBaud, 0));  // not in the map
  ASSERT_TRUE(plat::MapComPort(kPort, (root_ / "no-such-device").string()));
  EXPECT_FALSE(link.open(kPort, merrow::kMonitorBaud, 0));
  auto receiver = start_receiver(sim::kProtocolNmea);
  ASSERT_TRUE(plat::MapComPort(kPort, receiver->DevicePath()));
  // The device exists here, so the refusal comes from the parity argument alone.
  EXPECT_FALSE(link.open(kPort, merrow::kMonitorBaud, 2));  // parity other than none
  EXPECT_EQ(link.port(), -1);
  ASSERT_TRUE(link.open(kPort, merrow::kMonitorBaud, 0));
  // Opening again closes the previous connection first.
  ASSERT_TRUE(link.open(kPort, merrow::kMonitorBaud, 0));
}

TEST_F(MonitorSerialLink, StartupReadsTheStoredPort) {
  // Without a key or a value, port 1 is the default.
  EXPECT_EQ(merrow::stored_com_port(), 1);  // no key
  auto key = plat::RegKey::Create(merrow::kOptionsKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(merrow::stored_com_port(), 1);  // no value
  // Only the low part decides the port: 0x00070000 + 3 is read back as 3.
  ASSERT_TRUE(key->SetDword(merrow::kComPortValue, 0x00070000u + kPort));
  EXPECT_EQ(merrow::stored_com_port(), kPort);

  std::vector<uint32_t> waits;
  // The injected wait only records the requested delay, so the retries cost no real time.
  auto wait = [&](uint32_t ms) { waits.push_back(ms); };
  SerialLink link;
  // Port 3 is not mapped yet, so every attempt fails, and two waits of 3000 ms are asked for.
  EXPECT_FALSE(merrow::open_stored_port(link, wait));
  EXPECT_EQ(waits, (std::vector<uint32_t>{3000, 3000}));

  auto receiver = start_receiver(sim::kProtocolNmea);
  ASSERT_TRUE(plat::MapComPort(kPort, receiver->DevicePath()));
  waits.clear();
  // The port is there on the first attempt, so no wait is asked for.
  EXPECT_TRUE(merrow::open_stored_port(link, wait));
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(link.port(), kPort);
}

// The port comes up between attempts: the second attempt opens it.
TEST_F(MonitorSerialLink, StartupRetriesUntilThePortIsThere) {
  std::unique_ptr<sim::Receiver> receiver;
  int waited = 0;
  // No ComPort is stored here, so the default port 1 is tried; the first wait brings up a receiver
  // on it, and the next attempt succeeds.
  auto wait = [&](uint32_t) {
    if (++waited == 1) {
      receiver = start_receiver(sim::kProtocolNmea);
      plat::MapComPort(1, receiver->DevicePath());
    }
  };
  SerialLink link;
  EXPECT_TRUE(merrow::open_stored_port(link, wait));
  EXPECT_EQ(waited, 1);
  EXPECT_EQ(link.port(), 1);
}

}  // namespace

namespace {

// The monitor keeps a network source under its own key, beside tavrin's
// ComPort, which stays as it is; choosing a port again forgets the source.
TEST_F(MonitorSerialLink, StoredNetworkSourceComesBeforeTheComPort) {
  // A plain port number, without high bits, is also read as that port.
  ASSERT_TRUE(plat::RegKey::Create(merrow::kOptionsKey)->SetDword(merrow::kComPortValue, kPort));
  EXPECT_EQ(merrow::stored_source().kind, merrow::SourceKind::Port);
  EXPECT_EQ(merrow::stored_source().port, kPort);

  const auto gpsd = merrow::parse_network_source("gpsd://127.0.0.1:1");
  ASSERT_TRUE(merrow::store_source(*gpsd));
  EXPECT_EQ(plat::RegKey::Open(merrow::kMonitorOptionsKey)->QueryString(merrow::kNetworkSourceValue),
            std::optional<std::string>("gpsd://127.0.0.1:1"));
  EXPECT_EQ(merrow::stored_source(), *gpsd);
  EXPECT_EQ(merrow::stored_com_port(), kPort);

  // A network source starts at once: the reader connects (or keeps trying).
  SerialLink link;
  std::vector<uint32_t> waits;
  EXPECT_TRUE(merrow::open_stored_port(link, [&](uint32_t ms) { waits.push_back(ms); }));
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(link.source(), *gpsd);
  // The network source accepts no commands, unlike a serial port.
  EXPECT_FALSE(link.writable());
  link.close();

  // A value someone spoilt is no source: the ComPort is used.
  ASSERT_TRUE(plat::RegKey::Create(merrow::kMonitorOptionsKey)->SetString(merrow::kNetworkSourceValue, "gpsd://"));
  EXPECT_EQ(merrow::stored_source().kind, merrow::SourceKind::Port);

  merrow::SourceAddress port;
  port.port = 4;
  ASSERT_TRUE(merrow::store_source(port));
  // Storing a port source removes the network value but leaves the ComPort as it was, still kPort
  // rather than 4.
  EXPECT_FALSE(plat::RegKey::Open(merrow::kMonitorOptionsKey)->QueryString(merrow::kNetworkSourceValue));
  EXPECT_EQ(plat::RegKey::Open(merrow::kOptionsKey)->QueryDword(merrow::kComPortValue), std::optional<uint32_t>(kPort));
  EXPECT_TRUE(merrow::store_source(port));  // nothing to forget
}

}  // namespace
