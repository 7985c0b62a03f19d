// The capture log behind the serial reader: a file receives exactly what came
// in, COM1 receives it too, and a forwarding port nobody reads never holds
// up the reader.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include <plat/device_map.h>
#include <sim/receiver.h>

#include "../platform/temp_root.h"
#include <monitor/capture_log.h>
#include <monitor/capture_sink.h>
#include "pty_pair.h"
#include <monitor/serial_link.h>
#include "test_support.h"

namespace {

using namespace std::chrono_literals;
using merrow::CaptureLog;
using merrow::CaptureSink;
using merrow::SerialLink;
using Bytes = std::vector<uint8_t>;

constexpr int kMonitorPort = 3;

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// NMEA with a fix, a binary frame, line noise with every kind of byte, and
// a sentence that arrives in two pieces.
std::vector<Bytes> receiver_output() {
  using monitor_test::sentence;
  std::vector<Bytes> pieces;
  for (int second = 10; second < 16; ++second) {
    const std::string time = "1235" + std::to_string(second);
    Bytes piece = text(sentence("GPGGA," + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    append(piece, text(sentence("GPRMC," + time + ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")));
    append(piece, monitor_test::frame({0x29, 0x00, 0x02, 0x07, 0x00, 0x00, 0x00, 0x01}));
    for (int b = 0; b < 256; b += 3) piece.push_back(static_cast<uint8_t>(b));
    pieces.push_back(piece);
  }
  const Bytes split = text(sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"));
  pieces.emplace_back(split.begin(), split.begin() + 20);
  pieces.emplace_back(split.begin() + 20, split.end());
  return pieces;
}

Bytes file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class CaptureLink : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input_.ok());
    ASSERT_TRUE(plat::MapComPort(kMonitorPort, input_.slave_path()));
    ASSERT_TRUE(link_.open(kMonitorPort, merrow::kMonitorBaud, 0));
  }
  void TearDown() override {
    link_.set_capture_log(nullptr);
    link_.close();
  }

  // Sends the receiver output in pieces, some across the reader's passes.
  Bytes send_output() {
    Bytes sent;
    for (const Bytes& piece : receiver_output()) {
      EXPECT_TRUE(input_.send(piece));
      append(sent, piece);
      std::this_thread::sleep_for(60ms);
    }
    return sent;
  }

  TempRoot root_;
  monitor_test::PtyPair input_;
  SerialLink link_;
};

TEST_F(CaptureLink, FileHoldsEveryByteAsRead) {
  const auto path = root_.path() / "Log.nmea";
  std::unique_ptr<CaptureSink> sink;
  ASSERT_EQ(merrow::open_file_sink(path.string(), true, sink), 0);
  auto log = CaptureLog::start(std::move(sink));
  ASSERT_TRUE(log);
  link_.set_capture_log(log.get());

  const Bytes sent = send_output();
  ASSERT_TRUE(wait_until([&] { return log->written() >= sent.size(); }));
  // The monitor parsed the same bytes.
  merrow::FixModel model;
  link_.parser().snapshot(model);
  EXPECT_EQ(model.second, 15);
  EXPECT_EQ(model.fixValid, 1);

  link_.set_capture_log(nullptr);
  log->close();
  EXPECT_EQ(log->dropped(), 0u);
  EXPECT_EQ(file_bytes(path), sent);
}

TEST_F(CaptureLink, Com1ReceivesEveryByteAsRead) {
  monitor_test::PtyPair com1;
  ASSERT_TRUE(com1.ok());
  ASSERT_TRUE(plat::MapComPort(1, com1.slave_path()));
  std::unique_ptr<CaptureSink> sink;
  ASSERT_EQ(merrow::open_port_sink(1, merrow::kMonitorBaud, sink), 0);
  auto log = CaptureLog::start(std::move(sink));
  ASSERT_TRUE(log);
  link_.set_capture_log(log.get());

  const Bytes sent = send_output();
  EXPECT_EQ(com1.receive(sent.size(), 10000ms), sent);
  link_.set_capture_log(nullptr);
  log->close();
  EXPECT_EQ(log->written(), sent.size());
}

// COM1's peer reads nothing and its buffers are full: the log drops and
// counts, while the monitor goes on reading the receiver and updating the
// fix.
TEST(CaptureStall, ForwardNobodyReadsNeverHoldsTheReader) {
  TempRoot root;
  SerialLink link;  // before the receiver's thread runs: both set up the time zone
  sim::ReceiverOptions options;
  options.epochMs = 100;
  sim::Receiver receiver(options);
  ASSERT_EQ(receiver.Start(), 0);
  ASSERT_TRUE(plat::MapComPort(kMonitorPort, receiver.DevicePath()));
  monitor_test::PtyPair com1;
  ASSERT_TRUE(com1.ok());
  ASSERT_GT(com1.fill_towards_master(), 0u);
  ASSERT_TRUE(plat::MapComPort(1, com1.slave_path()));

  ASSERT_TRUE(link.open(kMonitorPort, merrow::kMonitorBaud, 0));
  std::unique_ptr<CaptureSink> sink;
  ASSERT_EQ(merrow::open_port_sink(1, merrow::kMonitorBaud, sink), 0);
  auto log = CaptureLog::start(std::move(sink), 2048);
  ASSERT_TRUE(log);
  link.set_capture_log(log.get());

  auto fix_time = [&] {
    merrow::FixModel m;
    link.parser().snapshot(m);
    return m.hour * 3600 + m.minute * 60 + m.second;
  };
  ASSERT_TRUE(wait_until([&] { return log->dropped() > 2048; }));
  // Seconds of receiver time go by on the fix while the log drops.
  const int stalledAt = fix_time();
  const uint64_t droppedAt = log->dropped();
  EXPECT_TRUE(wait_until([&] { return fix_time() >= stalledAt + 3; }));
  EXPECT_GT(log->dropped(), droppedAt);
  EXPECT_LE(log->queued(), 2048u);

  const auto closing = std::chrono::steady_clock::now();
  link.set_capture_log(nullptr);
  log->close();
  link.close();
  EXPECT_LT(std::chrono::steady_clock::now() - closing, 5s);
  receiver.Stop();
}

}  // namespace
