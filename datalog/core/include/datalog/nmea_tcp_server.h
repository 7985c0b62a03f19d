// Serves one stream of NMEA lines to every client connected to a TCP port,
// as a network receiver would. Clients come and go at any time; each gets
// the lines sent after it connected. A client that does not keep up is
// dropped once its backlog passes a limit, so it never slows the feed or
// the other clients. Whatever clients send is read and discarded.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace datalog {

class NmeaTcpServer {
 public:
  static constexpr size_t kDefaultBacklogLimit = 64 * 1024;

  explicit NmeaTcpServer(size_t backlogLimit = kDefaultBacklogLimit);
  ~NmeaTcpServer();  // Close()
  NmeaTcpServer(const NmeaTcpServer&) = delete;
  NmeaTcpServer& operator=(const NmeaTcpServer&) = delete;

  // Listens on address:port (port 0 picks a free one) and starts serving.
  // Returns 0 or an errno value.
  int Listen(const std::string& address, uint16_t port);
  uint16_t Port() const { return port_; }
  // Stops listening and disconnects every client.
  void Close();

  // Queues the bytes for every connected client. Never blocks on a client.
  void Send(const char* data, size_t size);

  size_t ClientCount() const;
  // Clients dropped for falling behind, since Listen.
  size_t DroppedCount() const { return dropped_.load(); }

 private:
  struct Client {
    int fd = -1;
    std::string backlog;
  };
  void Serve();
  void Wake();
  void Accept();
  // Writes what it can of the backlog; false when the client is gone.
  static bool Flush(Client& client);

  const size_t backlogLimit_;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> closing_{false};
  std::atomic<size_t> dropped_{0};
  mutable std::mutex mutex_;
  std::vector<Client> clients_;
  std::thread thread_;
};

// Splits "PORT" or "ADDRESS:PORT" (port 1..65535); the address defaults
// to the loopback one, so a replay is not offered to the network unasked.
bool ParseTcpEndpoint(const std::string& text, std::string* address, uint16_t* port);

}  // namespace datalog
