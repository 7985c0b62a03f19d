// Network source addresses, the reader's wake-up, the TCP and gpsd sources
// against a loopback server, and a COM port's pseudo-terminal that hung up.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <monitor/source.h>
#include <monitor/wakeup.h>
#include <plat/device_map.h>
#include <plat/serial_device.h>

#include "../platform/temp_root.h"
#include "pty_pair.h"
#include "tcp_server.h"

namespace {

using namespace std::chrono_literals;
using merrow::SourceAddress;
using merrow::SourceKind;
using monitor_test::TcpServer;

TEST(MonitorSourceAddress, NetworkSourcesAreParsedAndNamedBack) {
  auto tcp = merrow::parse_network_source("tcp://phone.local:10110");
  ASSERT_TRUE(tcp);
  EXPECT_EQ(tcp->kind, SourceKind::Tcp);
  EXPECT_EQ(tcp->host, "phone.local");
  EXPECT_EQ(tcp->tcpPort, 10110);
  EXPECT_TRUE(tcp->network());
  EXPECT_EQ(merrow::source_name(*tcp), "tcp://phone.local:10110");

  // gpsd has its usual port; the scheme is read in any case.
  auto gpsd = merrow::parse_network_source("GPSD://127.0.0.1");
  ASSERT_TRUE(gpsd);
  EXPECT_EQ(gpsd->kind, SourceKind::Gpsd);
  EXPECT_EQ(gpsd->tcpPort, merrow::kGpsdPort);
  EXPECT_EQ(merrow::source_name(*gpsd), "gpsd://127.0.0.1:2947");

  auto v6 = merrow::parse_network_source("gpsd://[::1]:3000/");
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->host, "::1");
  EXPECT_EQ(v6->tcpPort, 3000);
  EXPECT_EQ(merrow::source_name(*v6), "gpsd://[::1]:3000");

  // The name of every kind parses back to the same source.
  for (const char* text : {"tcp://h:1", "gpsd://[fe80::1%eth0]:2947", "tcp://a-b_c.example:65535"}) {
    const auto parsed = merrow::parse_network_source(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(merrow::parse_network_source(merrow::source_name(*parsed)), parsed) << text;
  }

  SourceAddress port;
  port.port = 7;
  EXPECT_EQ(merrow::source_name(port), "COM7");
  SourceAddress device;
  device.kind = SourceKind::Device;
  device.path = "/dev/ttyUSB0";
  EXPECT_EQ(merrow::source_name(device), "/dev/ttyUSB0");
  EXPECT_FALSE(device.network());
}

TEST(MonitorSourceAddress, MalformedSourcesAreRefused) {
  for (const char* text : {"tcp://host", "tcp://:10110", "tcp://host:0", "tcp://host:65536", "tcp://host:12x",
                           "gpsd://", "gpsd://a b", "gpsd://[::1", "gpsd://[::1]x", "gpsd://::1:2947",
                           "tcp://host/path:1", "udp://host:1", "COM3", "/dev/ttyS0", ""}) {
    EXPECT_FALSE(merrow::parse_network_source(text)) << text;
  }
  EXPECT_TRUE(merrow::looks_like_network_source("Tcp://broken"));
  EXPECT_FALSE(merrow::looks_like_network_source("capture.log"));
}

TEST(MonitorWakeup, ASignalEndsAWaitUntilCleared) {
  merrow::Wakeup wake;
  ASSERT_TRUE(wake.ok());
  EXPECT_EQ(merrow::wait_for_input(-1, wake, 0), merrow::WaitResult::TimedOut);
  // From another thread, while the wait has no time limit.
  std::thread signaller([&] {
    std::this_thread::sleep_for(20ms);
    wake.signal();
  });
  EXPECT_EQ(merrow::wait_for_input(-1, wake, -1), merrow::WaitResult::Woken);
  signaller.join();
  // It stays signalled, so a stop cannot be missed between two waits.
  EXPECT_EQ(merrow::wait_for_input(-1, wake, -1), merrow::WaitResult::Woken);
  wake.clear();
  EXPECT_EQ(merrow::wait_for_input(-1, wake, 0), merrow::WaitResult::TimedOut);
}

// Reads what the source has until it holds `want` bytes or the stream ends.
std::string read_stream(merrow::Source& source, const merrow::Wakeup& wake, size_t want, int* endRc) {
  std::string got;
  uint8_t buffer[256];
  *endRc = 0;
  while (got.size() < want) {
    if (merrow::wait_for_input(source.fd(), wake, 10000) != merrow::WaitResult::Ready) break;
    size_t n = 0;
    *endRc = source.read(buffer, sizeof buffer, &n);
    if (*endRc != 0) break;
    got.append(reinterpret_cast<const char*>(buffer), n);
  }
  return got;
}

TEST(MonitorNetworkSource, TcpStreamIsReadToItsEndAndTakesCommands) {
  TcpServer server;
  ASSERT_TRUE(server.ok());
  auto source = merrow::make_source(*merrow::parse_network_source(server.url("tcp")), merrow::kGpsdPort);
  merrow::Wakeup wake;
  EXPECT_EQ(source->fd(), -1);
  ASSERT_EQ(source->open(wake), 0);
  const int peer = server.accept_one(10s);
  ASSERT_GE(peer, 0);
  EXPECT_TRUE(source->writable());

  const std::string reset = "$PSRF101,0,0,0,000,0,0,12,4*10\r\n";
  const auto* bytes = reinterpret_cast<const uint8_t*>(reset.data());
  EXPECT_EQ(source->write(bytes, reset.size()), 0);
  EXPECT_EQ(monitor_test::receive_line(peer, 10s), reset);

  const std::string stream = "$GPGGA,1*00\r\n" + std::string(1000, 'x');
  ASSERT_TRUE(monitor_test::send_text(peer, stream));
  ::close(peer);
  int endRc = 0;
  EXPECT_EQ(read_stream(*source, wake, stream.size() + 1, &endRc), stream);
  EXPECT_EQ(endRc, merrow::kEndOfStream);
  source->close();
  EXPECT_FALSE(source->is_open());
}

TEST(MonitorNetworkSource, GpsdIsAskedForRawOutputAndTakesNoCommands) {
  TcpServer server;
  ASSERT_TRUE(server.ok());
  const auto address = merrow::parse_network_source(server.url("gpsd"));
  ASSERT_TRUE(address);
  auto source = merrow::make_source(*address, merrow::kGpsdPort);
  merrow::Wakeup wake;
  ASSERT_EQ(source->open(wake), 0);
  const int peer = server.accept_one(10s);
  ASSERT_GE(peer, 0);
  // Binary messages must come through unchanged, not as hex text.
  EXPECT_EQ(monitor_test::receive_line(peer, 10s), "?WATCH={\"enable\":true,\"raw\":2}\n");
  EXPECT_FALSE(source->writable());
  const uint8_t command[] = {'$', 'P', '\r', '\n'};
  EXPECT_EQ(source->write(command, sizeof command), EROFS);
  ::close(peer);
}

TEST(MonitorNetworkSource, RefusedAndCancelledConnections) {
  SourceAddress address;
  address.kind = SourceKind::Tcp;
  address.host = "127.0.0.1";
  address.tcpPort = monitor_test::unused_port();
  auto source = merrow::make_source(address, 0);
  merrow::Wakeup wake;
  EXPECT_EQ(source->open(wake), ECONNREFUSED);
  EXPECT_FALSE(source->is_open());

  // A stop that came first ends the attempt: a name (not an address) is
  // looked up on a thread of its own, and the wait for it sees the stop.
  address.host = "localhost";
  source = merrow::make_source(address, 0);
  wake.signal();
  EXPECT_EQ(source->open(wake), ECANCELED);
  EXPECT_FALSE(source->is_open());
  EXPECT_EQ(merrow::source_error_text(merrow::kHostNotFound), "host not found");
}

// A pseudo-terminal whose far end went away is not opened again by its name:
// the name may lead to another terminal by then (here a link retargeted, as
// a recycled number would). Once the device map is given the port anew, the
// port opens again; a port whose terminal is alive reopens as ever.
TEST(MonitorPortSource, AHungUpTerminalIsNotOpenedAgainUntilThePortIsEnteredAnew) {
  TempRoot root;
  auto first = std::make_unique<monitor_test::PtyPair>();
  monitor_test::PtyPair other;
  ASSERT_TRUE(first->ok() && other.ok());
  const std::filesystem::path name = root.path() / "receiver";
  std::filesystem::create_symlink(first->slave_path(), name);
  ASSERT_TRUE(plat::MapComPort(5, name.string()));
  SourceAddress port;
  port.kind = SourceKind::Port;
  port.port = 5;
  merrow::Wakeup wake;
  auto source = merrow::make_source(port, 4800);
  ASSERT_EQ(source->open(wake), 0);
  ASSERT_EQ(source->open(wake), 0) << "a live terminal reopens (Port Reset)";

  first.reset();  // the far end goes
  std::filesystem::remove(name);
  std::filesystem::create_symlink(other.slave_path(), name);
  EXPECT_NE(source->open(wake), 0);
  EXPECT_FALSE(source->is_open());
  plat::SerialDevice someoneElse;
  EXPECT_EQ(someoneElse.Open(name.string()), 0) << "the other terminal was left alone";
  someoneElse.Close();

  ASSERT_TRUE(plat::MapComPort(5, name.string()));  // the program behind it enters it anew
  EXPECT_EQ(source->open(wake), 0);
  EXPECT_TRUE(source->is_open());
}

}  // namespace
