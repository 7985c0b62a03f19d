/*
 * Drives NmeaTcpServer over loopback with real sockets: the server listens on port 0, reports the
 * port it got, accepts clients on its own and broadcasts each Send to the clients connected at
 * that moment. TestClient connects, reads with poll under a 5 s deadline and detects closure by
 * the server. WaitForClients polls ClientCount because accepts and drops happen asynchronously
 * after connect or close returns. The tests cover delivery order, dropping a client that stops
 * reading without blocking Send, Close, bind errors and endpoint text parsing.
 */
#include <datalog/nmea_tcp_server.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using datalog::NmeaTcpServer;

struct TestClient {
  // A nonzero receiveBuffer shrinks SO_RCVBUF so a client that never reads fills up quickly; a
  // failed connect is recorded, not asserted, so a refused connection can be checked.
  explicit TestClient(uint16_t port, int receiveBuffer = 0) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~TestClient() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // Reads until `size` bytes came or the peer closed or 5 s passed.
  std::string Read(size_t size) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < size && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      // The 100 ms poll keeps the deadline checked even when nothing arrives.
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      // Never asks for more than is still wanted, so bytes meant for a later Read stay in the
      // socket.
      ssize_t n = ::recv(fd, buf, std::min(sizeof buf, size - got.size()), 0);
      // Zero means the peer closed; a negative value is an error; either ends the read with what
      // came so far.
      if (n <= 0) break;
      got.append(buf, size_t(n));
    }
    return got;
  }
  // True once the server has closed this connection.
  bool ClosedByServer() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char buf[65536];
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      // Incoming data is discarded; only end-of-stream or an error counts as closed, and 5 s
      // without it returns false.
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return true;
    }
    return false;
  }
  int fd = -1;
  bool connected = false;
};

void WaitForClients(const NmeaTcpServer& server, size_t n) {
  // Up to 500 waits of 5 ms, about 2.5 s; the final ASSERT reports the count seen.
  for (int i = 0; i < 500 && server.ClientCount() != n; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(server.ClientCount(), n);
}

TEST(NmeaTcpServer, EveryClientGetsTheLinesSentAfterItCame) {
  NmeaTcpServer server;
  // Port 0 lets the system pick a free port, which Port() must then report as nonzero.
  ASSERT_EQ(server.Listen("127.0.0.1", 0), 0);
  ASSERT_NE(server.Port(), 0);
  TestClient a(server.Port());
  ASSERT_TRUE(a.connected);
  WaitForClients(server, 1);
  const std::string first = "$GPGSA,A,3,,,,,,,,,,,,,1.5,0.9,,*33\r\n";
  server.Send(first.data(), first.size());
  TestClient b(server.Port());
  ASSERT_TRUE(b.connected);
  WaitForClients(server, 2);
  const std::string second = "$GPGLL,2530.0000,N,12115.0000,W,083005.250,A*00\r\n";
  server.Send(second.data(), second.size());
  // a was connected for both sends and gets both lines in order; b joined after the first and gets
  // only the second.
  EXPECT_EQ(a.Read(first.size() + second.size()), first + second);
  EXPECT_EQ(b.Read(second.size()), second);
  // A client that leaves is forgotten; the others go on.
  a.Close();
  WaitForClients(server, 1);
  server.Send(first.data(), first.size());
  EXPECT_EQ(b.Read(first.size()), first);
  EXPECT_EQ(server.DroppedCount(), 0u);
}

TEST(NmeaTcpServer, ClientThatStopsReadingIsDroppedWithoutStallingTheOthers) {
  NmeaTcpServer server(16 * 1024);
  ASSERT_EQ(server.Listen("127.0.0.1", 0), 0);
  // The slow client has a 4096-byte receive buffer and never reads.
  TestClient slow(server.Port(), 4096);
  TestClient fast(server.Port());
  WaitForClients(server, 2);
  std::string line(80, 'x');
  // An 80-byte line: "$GPGGA," then filler, then CR LF at bytes 78 and 79; 20000 of them make
  // 1,600,000 bytes.
  line.replace(0, 7, "$GPGGA,");
  line.replace(78, 2, "\r\n");
  // Far more than the slow client's socket buffers and backlog can hold;
  // Send must return every time (a blocking send would hang here).
  std::string expected;
  size_t received = 0;
  bool intact = true;
  for (int i = 0; i < 20000; ++i) {
    server.Send(line.data(), line.size());
    expected += line;
    // Every 100 lines the fast client drains all 8000 outstanding bytes, and intact records
    // whether they match the sent bytes in order.
    if (i % 100 == 99) {  // the fast client keeps up
      std::string got = fast.Read(expected.size() - received);
      intact = intact && got == expected.substr(received);
      received += got.size();
    }
  }
  EXPECT_TRUE(intact);
  EXPECT_EQ(received, expected.size());
  // Exactly one drop: the slow client, never the fast one.
  EXPECT_EQ(server.DroppedCount(), 1u);
  EXPECT_TRUE(slow.ClosedByServer());
  WaitForClients(server, 1);
}

TEST(NmeaTcpServer, CloseEndsEveryConnection) {
  NmeaTcpServer server;
  ASSERT_EQ(server.Listen("127.0.0.1", 0), 0);
  const uint16_t port = server.Port();
  TestClient a(port);
  WaitForClients(server, 1);
  server.Close();
  EXPECT_TRUE(a.ClosedByServer());
  TestClient late(port);
  // After Close nobody listens on the port any more, so a new connect is refused.
  EXPECT_FALSE(late.connected);
  server.Send("x", 1);  // harmless after Close
}

TEST(NmeaTcpServer, PortInUseIsReported) {
  NmeaTcpServer first, second;
  ASSERT_EQ(first.Listen("127.0.0.1", 0), 0);
  // Listen returns 0 on success or an errno value: EADDRINUSE for a taken port, EINVAL for text
  // that is not an address.
  EXPECT_EQ(second.Listen("127.0.0.1", first.Port()), EADDRINUSE);
  EXPECT_EQ(second.Listen("not an address", 1), EINVAL);
}

TEST(NmeaTcpServer, EndpointTexts) {
  std::string address;
  uint16_t port = 0;
  // A bare port number binds to 127.0.0.1.
  ASSERT_TRUE(datalog::ParseTcpEndpoint("10110", &address, &port));
  EXPECT_EQ(address, "127.0.0.1");
  EXPECT_EQ(port, 10110);
  ASSERT_TRUE(datalog::ParseTcpEndpoint("0.0.0.0:2947", &address, &port));
  EXPECT_EQ(address, "0.0.0.0");
  EXPECT_EQ(port, 2947);
  // An IPv6 address goes in brackets, and the brackets are stripped from the address.
  ASSERT_TRUE(datalog::ParseTcpEndpoint("[::1]:5000", &address, &port));
  EXPECT_EQ(address, "::1");
  for (const char* bad : {"", "0", "65536", "12a", ":80", "host:", "[::1]80", "-5"})
    EXPECT_FALSE(datalog::ParseTcpEndpoint(bad, &address, &port)) << bad;
}

}  // namespace
