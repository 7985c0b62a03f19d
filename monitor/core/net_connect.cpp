/*
 * Resolves a host and connects a non-blocking TCP socket so that every wait can be cut short by
 * the reader's Wakeup. resolve first reads the text as a numeric address and otherwise runs
 * getaddrinfo on a detached thread that reports through a shared PendingLookup, while the caller
 * waits on that lookup's descriptor and its own wake together. connect_tcp then tries the
 * addresses in order with connect_one until one connects or the wake is signalled. send_all keeps
 * sending through short and blocked sends until a deadline.
 */
#include <monitor/net_connect.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <monitor/source.h>
#include <monitor/wakeup.h>

namespace merrow {
namespace {

using Clock = std::chrono::steady_clock;

struct Endpoint {
  sockaddr_storage address{};
  socklen_t length = 0;
};

// Copies each address out of the getaddrinfo list so that the list can be freed at once; an entry
// larger than sockaddr_storage is skipped.
std::vector<Endpoint> endpoints_of(const addrinfo* list) {
  std::vector<Endpoint> out;
  for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Endpoint e;
    std::memcpy(&e.address, a->ai_addr, a->ai_addrlen);
    e.length = a->ai_addrlen;
    out.push_back(e);
  }
  return out;
}

// The service is always a decimal port here, hence AI_NUMERICSERV. Returns getaddrinfo's own code,
// not an errno value.
int lookup(const std::string& host, const std::string& service, int flags, std::vector<Endpoint>& out) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags | AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) return rc;
  out = endpoints_of(list);
  ::freeaddrinfo(list);
  return 0;
}

// What a name lookup on its own thread leaves behind. The thread owns a
// share of it, so that a reader that stopped waiting may go.
struct PendingLookup {
  std::mutex mutex;
  bool done = false;
  int rc = 0;
  std::vector<Endpoint> endpoints;
  Wakeup finished;
};

int resolve(const std::string& host, uint16_t port, const Wakeup& wake, std::vector<Endpoint>& out) {
  const std::string service = std::to_string(port);
  // An address needs no name server.
  if (lookup(host, service, AI_NUMERICHOST, out) == 0) return out.empty() ? kHostNotFound : 0;
  // Both the thread and this function hold the shared state, so after a timeout or a wake the
  // detached thread still writes to live memory and frees it last.
  auto pending = std::make_shared<PendingLookup>();
  // The lookup's own wake descriptor could not be made.
  if (!pending->finished.ok()) return EMFILE;
  try {
    std::thread([pending, host, service] {
      std::vector<Endpoint> found;
      const int rc = lookup(host, service, AI_ADDRCONFIG, found);
      std::lock_guard lock(pending->mutex);
      pending->rc = rc;
      pending->endpoints = std::move(found);
      pending->done = true;
      pending->finished.signal();
    }).detach();
  } catch (const std::system_error&) {
    // std::thread reports a thread that cannot start by throwing system_error.
    return EAGAIN;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(kResolveTimeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Past the deadline the wait still polls once with 0 ms, so a result that is already there is
    // taken.
    const WaitResult waited = wait_for_input(pending->finished.fd(), wake, left > 0 ? static_cast<int>(left) : 0);
    // A signalled wake wins even when the lookup has finished.
    if (waited == WaitResult::Woken) return ECANCELED;
    std::lock_guard lock(pending->mutex);
    // Checked before the timeout, so a result that landed at the deadline is still used; an empty
    // address list counts as not found.
    if (pending->done) {
      if (pending->rc != 0 || pending->endpoints.empty()) return kHostNotFound;
      out = pending->endpoints;
      return 0;
    }
    if (waited == WaitResult::TimedOut) return ETIMEDOUT;
  }
}

void keep_alive(int fd) {
  // Probes start after 10 s without traffic and go every 3 s, 3 of them: a silent peer is dropped
  // about 10 + 3 × 3 = 19 s after the last traffic.
  const int on = 1, idle = 10, interval = 3, count = 3;
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

// One address: 0 with *fd, or an errno value.
int connect_one(const Endpoint& endpoint, const Wakeup& wake, int* fd) {
  const int s = ::socket(endpoint.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) return errno;
  int rc = 0;
  if (::connect(s, reinterpret_cast<const sockaddr*>(&endpoint.address), endpoint.length) != 0) {
    rc = errno;
    // EINPROGRESS is the usual answer of a non-blocking connect, and after EINTR the attempt also
    // goes on; both wait until the socket becomes writable.
    if (rc == EINPROGRESS || rc == EINTR) {
      switch (wait_for_output(s, wake, kConnectTimeoutMs)) {
        case WaitResult::Woken: rc = ECANCELED; break;
        case WaitResult::TimedOut: rc = ETIMEDOUT; break;
        case WaitResult::Ready: {
          int error = 0;
          socklen_t size = sizeof error;
          // Writable only says the attempt ended; SO_ERROR holds its outcome, 0 when connected,
          // for example ECONNREFUSED when not.
          rc = ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) == 0 ? error : errno;
          break;
        }
      }
    }
  }
  // A failed socket is closed here, so the caller owns a descriptor only on 0.
  if (rc != 0) {
    ::close(s);
    return rc;
  }
  keep_alive(s);
  *fd = s;
  return 0;
}

}  // namespace

int connect_tcp(const std::string& host, uint16_t port, const Wakeup& wake, int* fd) {
  std::vector<Endpoint> endpoints;
  int rc = resolve(host, port, wake, endpoints);
  if (rc != 0) return rc;
  for (const Endpoint& endpoint : endpoints) {
    rc = connect_one(endpoint, wake, fd);
    // A cancel ends the search at once; any other failure moves on to the next address, and the
    // last address's error is returned.
    if (rc == 0 || rc == ECANCELED) return rc;
  }
  return rc;
}

int send_all(int fd, const uint8_t* bytes, size_t count, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  size_t done = 0;
  while (done < count) {
    // MSG_NOSIGNAL turns a closed peer into EPIPE rather than SIGPIPE; MSG_DONTWAIT keeps each
    // send from blocking.
    const ssize_t n = ::send(fd, bytes + done, count - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return errno;
    // A send that took nothing, or EAGAIN, waits in poll for room for the time left, measured from
    // the one deadline set at the start.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return ETIMEDOUT;
    pollfd p{fd, POLLOUT, 0};
    // Only a poll error other than EINTR ends the loop; a socket fault is reported by the next
    // send.
    if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace merrow
