// The monitor's reader on network sources: a TCP stream that drops and is
// connected again, and a real gpsd reading the simulated receiver, whose raw
// output must decode to the same fixes as the bytes the receiver sent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <sim/receiver.h>

#include <monitor/receiver_stream.h>
#include <monitor/serial_link.h>

#include "../platform/temp_root.h"
#include "gpsd_process.h"
#include "pty_pair.h"
#include "tcp_server.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;
using merrow::FixModel;
using merrow::SerialLink;
using monitor_test::sentence;

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 30000ms) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return condition();
}

FixModel snap(SerialLink& link) {
  FixModel m;
  link.parser().snapshot(m);
  return m;
}

std::string epoch(const char* time, const char* latitude) {
  return sentence(std::string("GPRMC,") + time + ",A," + latitude + ",N,01131.000,E,000.0,000.0,230394,,");
}

// The stream ends (the phone app stopped, the feed was restarted): the
// reader connects again, and what the new connection brings is shown.
TEST(MonitorNetworkLink, DroppedTcpStreamIsConnectedAgain) {
  monitor_test::TcpServer server;
  ASSERT_TRUE(server.ok());
  SerialLink link;
  ASSERT_TRUE(link.open_source(*merrow::parse_network_source(server.url("tcp")), merrow::kMonitorBaud));
  EXPECT_EQ(link.port(), 0);
  EXPECT_EQ(link.source_name(), server.url("tcp"));
  EXPECT_TRUE(link.writable());

  int first = server.accept_one(20s);
  ASSERT_GE(first, 0);
  ASSERT_TRUE(monitor_test::send_text(first, epoch("120000", "4807.038")));
  ASSERT_TRUE(wait_until([&] { return snap(link).latitude == 48117300; }));
  EXPECT_TRUE(link.device_open());
  // Commands go to the stream's other end.
  ASSERT_TRUE(link.write_text("$PSRF104\r\n"));
  EXPECT_EQ(monitor_test::receive_line(first, 10s), "$PSRF104\r\n");
  ::close(first);
  EXPECT_TRUE(wait_until([&] { return !link.device_open(); }));
  EXPECT_FALSE(link.write_text("$PSRF104\r\n"));

  const int second = server.accept_one(20s);
  ASSERT_GE(second, 0);
  ASSERT_TRUE(monitor_test::send_text(second, epoch("120005", "3348.000")));
  EXPECT_TRUE(wait_until([&] { return snap(link).latitude == 33800000; }));
  EXPECT_TRUE(link.device_open());
  EXPECT_TRUE(link.is_open());
  link.close();
  ::close(second);
  EXPECT_FALSE(link.is_open());
  EXPECT_FALSE(link.writable());
}

// The fix of each epoch: the snapshot taken when the receiver's time moved
// on, keyed by that time (NMEA) or time of week (binary).
struct Fixes {
  using Key = std::tuple<int, int, int, uint32_t>;
  struct Fix {
    int32_t latitude, longitude;
    int16_t altitude;
    uint8_t fixMode;
    uint16_t speed, course;
    bool operator==(const Fix&) const = default;
  };
  void take(const FixModel& m) {
    const Key key{m.hour, m.minute, m.second, m.timeOfWeek};
    std::lock_guard lock(mutex);
    if (key == std::tuple<int, int, int, uint32_t>{} || byKey.count(key)) return;
    byKey[key] = {m.latitude, m.longitude, m.altitude, m.fixMode, m.speed, m.course};
    order.push_back(key);
  }
  size_t size() {
    std::lock_guard lock(mutex);
    return order.size();
  }
  std::mutex mutex;
  std::map<Key, Fix> byKey;
  std::vector<Key> order;
};

// Carries the simulated receiver's output to the pseudo-terminal gpsd reads,
// keeping a copy of every byte: the capture file the gpsd path is checked
// against.
class Relay {
 public:
  Relay(const std::string& receiverDevice, const monitor_test::PtyPair& toGpsd) : out_(toGpsd) {
    fd_ = ::open(receiverDevice.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    termios tio{};
    if (fd_ >= 0 && ::tcgetattr(fd_, &tio) == 0) {
      ::cfmakeraw(&tio);
      ::tcsetattr(fd_, TCSANOW, &tio);
    }
  }
  ~Relay() {
    stop();
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  void start() {
    thread_ = std::thread([this] {
      uint8_t buffer[4096];
      while (!stop_.load()) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) continue;
        std::vector<uint8_t> bytes(buffer, buffer + n);
        std::lock_guard lock(mutex_);
        copy_.insert(copy_.end(), bytes.begin(), bytes.end());
        out_.send(bytes);
      }
    });
  }
  void stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  std::vector<uint8_t> copy() {
    std::lock_guard lock(mutex_);
    return copy_;
  }

 private:
  const monitor_test::PtyPair& out_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<uint8_t> copy_;
};

class MonitorGpsdLink : public ::testing::TestWithParam<uint8_t> {
 protected:
  void SetUp() override {
    if (monitor_test::GpsdProcess::program().empty()) GTEST_SKIP() << "gpsd is not installed (Debian package gpsd)";
  }
};

TEST_P(MonitorGpsdLink, RawWatchDecodesToTheFixesTheReceiverSent) {
  TempRoot root;
  sim::ReceiverOptions options;
  options.protocol = GetParam();
  options.epochMs = 200;
  options.speedKmh = 60;  // every epoch its own position
  sim::Receiver receiver(options);
  ASSERT_EQ(receiver.Start(), 0);
  monitor_test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  monitor_test::GpsdProcess gpsd;
  ASSERT_TRUE(gpsd.start(pty.slave_path(), root.path()));

  SerialLink link;
  Fixes viaGpsd;
  link.parser().set_message_hook([&](const FixModel& m, bool) { viaGpsd.take(m); });
  ASSERT_TRUE(link.open_source(*merrow::parse_network_source(gpsd.url()), merrow::kMonitorBaud));
  EXPECT_FALSE(link.writable());
  EXPECT_FALSE(link.write_text("$PSRF104\r\n"));
  // gpsd's answer to the watch request comes before any data.
  ASSERT_TRUE(wait_until([&] {
    for (const std::string& line : link.line_history())
      if (line.rfind("{\"class\":\"WATCH\"", 0) == 0) return true;
    return false;
  })) << "no answer from gpsd";

  Relay relay(receiver.DevicePath(), pty);
  ASSERT_TRUE(relay.ok());
  relay.start();
  ASSERT_TRUE(wait_until([&] { return viaGpsd.size() >= 12; })) << viaGpsd.size() << " epochs through gpsd";
  relay.stop();

  // The same parsers over the copy, as merrow-decode reads a capture file.
  Fixes fromFile;
  merrow::FixParser parser(monitor_test::fake_ticks);
  merrow::ReceiverStream stream(parser);
  parser.set_message_hook([&](const FixModel& m, bool) { fromFile.take(m); });
  const std::vector<uint8_t> copy = relay.copy();
  stream.consume(copy.data(), copy.size());
  // Everything the receiver sent reaches the watch before the comparison.
  ASSERT_TRUE(wait_until([&] {
    std::lock_guard lock(viaGpsd.mutex);
    return viaGpsd.order.back() == fromFile.order.back();
  }));
  link.close();

  // gpsd's first epochs may miss sentences it read before it was in step.
  size_t compared = 0;
  for (size_t i = 2; i < viaGpsd.order.size(); ++i) {
    const auto key = viaGpsd.order[i];
    ASSERT_TRUE(fromFile.byKey.count(key)) << "an epoch the receiver did not send";
    EXPECT_TRUE(viaGpsd.byKey[key] == fromFile.byKey[key]) << "epoch " << i;
    ++compared;
  }
  EXPECT_GE(compared, 10u);
}

INSTANTIATE_TEST_SUITE_P(Output, MonitorGpsdLink, ::testing::Values(sim::kProtocolNmea, sim::kProtocolSirf),
                         [](const auto& info) { return info.param == sim::kProtocolNmea ? "Nmea" : "Sirf"; });

}  // namespace
