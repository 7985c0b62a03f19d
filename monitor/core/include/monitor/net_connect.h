// A TCP connection that the monitor's reader can give up at once: the name
// is resolved on a thread of its own and the connection made without
// blocking, both waited for in poll() beside the reader's wake-up.
#pragma once

#include <cstdint>
#include <string>

namespace merrow {

class Wakeup;

inline constexpr int kResolveTimeoutMs = 10000;
inline constexpr int kConnectTimeoutMs = 5000;

// Connects to host:port, trying each address the name has. On success *fd
// is a non-blocking socket with keep-alive probes, so that a peer that
// vanished without a word is noticed within a quarter of a minute. 0, or
// kHostNotFound, ETIMEDOUT, ECANCELED (wake signalled) or the errno value
// of the last attempt.
int connect_tcp(const std::string& host, uint16_t port, const Wakeup& wake, int* fd);

// Writes all of bytes to the non-blocking socket fd within timeoutMs.
// 0 or an errno value (ETIMEDOUT).
int send_all(int fd, const uint8_t* bytes, size_t count, int timeoutMs);

}  // namespace merrow
