/*
 * Serves NMEA text over TCP to any number of clients. Listen binds a numeric address and starts a
 * thread running Serve, which polls the listening socket, an eventfd used for wake-ups, and every
 * client. Send runs on the caller's thread and appends to each client's backlog under mutex_,
 * writing what the socket takes without blocking. A client whose send fails or whose backlog
 * passes backlogLimit_ is only marked there, and Serve closes it, so a descriptor is never closed
 * while poll may hold it. Close sets closing_, wakes and joins the thread, then closes everything.
 */
#include <datalog/nmea_tcp_server.h>

#include <plat/trace.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace datalog {
namespace {

// Only 1 to 5 plain digits with a value from 1 to 65535 pass, so "0", "+80" and "70000" fail.
bool ParsePort(const std::string& text, uint16_t* port) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  long n = std::strtol(text.c_str(), nullptr, 10);
  if (n < 1 || n > 65535) return false;
  *port = static_cast<uint16_t>(n);
  return true;
}

}  // namespace

bool ParseTcpEndpoint(const std::string& text, std::string* address, uint16_t* port) {
  std::string host = "127.0.0.1";
  std::string portText = text;
  if (!text.empty() && text.front() == '[') {  // [v6 address]:port
    size_t close = text.find("]:");
    if (close == std::string::npos) return false;
    host = text.substr(1, close - 1);
    portText = text.substr(close + 2);
  } else if (size_t colon = text.rfind(':'); colon != std::string::npos) {
    host = text.substr(0, colon);
    portText = text.substr(colon + 1);
  }
  if (host.empty() || !ParsePort(portText, port)) return false;
  *address = host;
  return true;
}

NmeaTcpServer::NmeaTcpServer(size_t backlogLimit) : backlogLimit_(backlogLimit) {}

NmeaTcpServer::~NmeaTcpServer() { Close(); }

int NmeaTcpServer::Listen(const std::string& address, uint16_t port) {
  // A second Listen while one is active returns EBUSY.
  if (listenFd_ >= 0) return EBUSY;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // With AI_NUMERICHOST a host name is rejected as EINVAL, and only the first address found is
  // tried.
  hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0 || !found) return EINVAL;
  int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    const int error = errno;
    ::freeaddrinfo(found);
    return error;
  }
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 16) != 0) {
    const int error = errno;
    ::freeaddrinfo(found);
    ::close(fd);
    return error;
  }
  ::freeaddrinfo(found);
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  // Reading the port back from the bound socket means a port of 0 reports the one the system
  // chose.
  port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                            : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  listenFd_ = fd;
  // These are reset before the thread starts, because Serve reads closing_ from its first pass.
  closing_ = false;
  dropped_ = 0;
  thread_ = std::thread([this] { Serve(); });
  return 0;
}

void NmeaTcpServer::Close() {
  if (listenFd_ < 0) return;
  // closing_ is set before the wake, so Serve sees it once poll returns. The join comes before any
  // descriptor is closed, so none is closed while still polled.
  closing_ = true;
  Wake();
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& client : clients_) ::close(client.fd);
  clients_.clear();
  ::close(listenFd_);
  ::close(wakeFd_);
  listenFd_ = -1;
  wakeFd_ = -1;
}

void NmeaTcpServer::Wake() {
  const uint64_t one = 1;
  // Writing 1 raises the eventfd counter and makes wakeFd_ readable; the result is ignored.
  [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

size_t NmeaTcpServer::ClientCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  // Clients that Send has marked hold a negative fd and are not counted.
  for (const auto& client : clients_)
    if (client.fd >= 0) ++n;
  return n;
}

// Sends until the backlog is empty or the socket would block, erasing each sent prefix. True means
// all was sent or the rest is kept for later; false means an error or a send of 0 bytes. Both
// callers hold mutex_.
bool NmeaTcpServer::Flush(Client& client) {
  while (!client.backlog.empty()) {
    ssize_t n = ::send(client.fd, client.backlog.data(), client.backlog.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      client.backlog.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

void NmeaTcpServer::Send(const char* data, size_t size) {
  if (!data || size == 0) return;
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& client : clients_) {
      // A dropped client keeps its descriptor encoded as -fd-2 until the
      // server thread, which may be polling it, closes it.
      if (client.fd < 0) continue;
      client.backlog.append(data, size);
      // Either reason drops the client, but only an overlong backlog counts in dropped_ and is
      // traced.
      if (!Flush(client) || client.backlog.size() > backlogLimit_) {
        if (client.backlog.size() > backlogLimit_) {
          dropped_.fetch_add(1);
          plat::Trace("NmeaTcpServer: slow client dropped");
        }
        client.backlog.clear();
        client.backlog.shrink_to_fit();
        // Descriptor 5 becomes -7, so every marked value is below -1 and Serve gets 5 back as
        // -(-7)-2.
        client.fd = -client.fd - 2;
        wake = true;
      } else if (!client.backlog.empty()) {
        // The wake makes Serve rebuild its poll set with POLLOUT for this client.
        wake = true;  // the server thread waits for room
      }
    }
  }
  if (wake) Wake();
}

void NmeaTcpServer::Accept() {
  for (;;) {
    // The listening socket is non-blocking, so the loop takes every waiting client and stops when
    // accept fails.
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;  // EAGAIN, or a client that left before we took it
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A small kernel buffer, so that "falling behind" means our backlog
    // limit and not megabytes the system would otherwise queue unseen.
    const int sendBuffer = 32 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    std::lock_guard<std::mutex> lock(mutex_);
    // A new client joins the poll set only on the next pass of Serve.
    clients_.push_back({fd, {}});
  }
}

void NmeaTcpServer::Serve() {
  std::vector<pollfd> fds;
  while (!closing_.load()) {
    fds.clear();
    // Index 0 is always the listening socket and index 1 the eventfd; clients start at 2, and the
    // loop below relies on this.
    fds.push_back({listenFd_, POLLIN, 0});
    fds.push_back({wakeFd_, POLLIN, 0});
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Close the clients Send gave up on; their descriptors are not polled now.
      for (size_t i = 0; i < clients_.size();) {
        // Marked clients are closed and removed before the poll set is built.
        if (clients_[i].fd < -1) {
          ::close(-clients_[i].fd - 2);
          clients_.erase(clients_.begin() + static_cast<long>(i));
        } else {
          ++i;
        }
      }
      for (const auto& client : clients_)
        fds.push_back({client.fd, static_cast<short>(POLLIN | (client.backlog.empty() ? 0 : POLLOUT)), 0});
    }
    // With no timeout poll returns only on a wake, a connection or a client event. A poll error
    // ends the thread; Close still closes the descriptors.
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      plat::Trace("NmeaTcpServer: poll error");
      return;
    }
    if (fds[1].revents) {
      uint64_t count;
      // Reading drains the counter so the next poll blocks again.
      [[maybe_unused]] ssize_t n = ::read(wakeFd_, &count, sizeof count);
    }
    if (fds[0].revents & POLLIN) Accept();
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 2; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      // Clients are matched by fd because the list may have changed during poll; one marked by
      // Send now holds a negative fd and is skipped.
      auto client =
          std::find_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.fd == fds[i].fd; });
      if (client == clients_.end()) continue;
      bool gone = (fds[i].revents & (POLLERR | POLLNVAL)) != 0;
      if (!gone && (fds[i].revents & (POLLIN | POLLHUP))) {
        // Requests of a client are not ours to answer: read and drop them.
        char sink[512];
        ssize_t n = ::recv(client->fd, sink, sizeof sink, MSG_DONTWAIT);
        // 0 means the peer closed; EAGAIN, EWOULDBLOCK and EINTR keep the client.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) gone = true;
      }
      if (!gone && (fds[i].revents & POLLOUT)) gone = !Flush(*client);
      if (gone) {
        ::close(client->fd);
        clients_.erase(client);
      }
    }
  }
}

}  // namespace datalog
