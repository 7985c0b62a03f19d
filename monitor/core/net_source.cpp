// A receiver's output over TCP: a plain stream of NMEA or SiRF binary
// messages, or gpsd's raw watch.
#include <algorithm>
#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

#include <monitor/net_connect.h>
#include <monitor/wakeup.h>

#include "source_kinds.h"

namespace merrow {
namespace {

// gpsd passes on the receiver's messages as it read them: sentences as
// they are and, with 2, binary messages unchanged too (1 would turn them
// into hex text). Its own answers come as JSON lines, which hold no message
// start and are skipped like any other text.
constexpr char kWatchRequest[] = "?WATCH={\"enable\":true,\"raw\":2}\n";
// A command gets the time the serial port allows it: 10 ms a byte plus 1 s.
constexpr int kWriteConstantMs = 1000;
constexpr int kWriteMsPerByte = 10;

class NetworkSource : public Source {
 public:
  explicit NetworkSource(const SourceAddress& address) : address_(address) {}
  ~NetworkSource() override { close(); }

  int open(const Wakeup& wake) override {
    close();
    int fd = -1;
    const int rc = connect_tcp(address_.host, address_.tcpPort, wake, &fd);
    if (rc != 0) return rc;
    if (address_.kind == SourceKind::Gpsd) {
      const auto* request = reinterpret_cast<const uint8_t*>(kWatchRequest);
      const int sent = send_all(fd, request, sizeof kWatchRequest - 1, kWriteConstantMs);
      if (sent != 0) {
        ::close(fd);
        return sent;
      }
    }
    fd_ = fd;
    return 0;
  }

  void close() override {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
  }

  bool is_open() const override { return fd_ >= 0; }
  int fd() const override { return fd_; }

  int read(uint8_t* buffer, size_t count, size_t* got) override {
    *got = 0;
    if (fd_ < 0) return EBADF;
    for (;;) {
      const ssize_t n = ::recv(fd_, buffer, count, MSG_DONTWAIT);
      if (n > 0) {
        *got = static_cast<size_t>(n);
        return 0;
      }
      if (n == 0) return count == 0 ? 0 : kEndOfStream;
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
    }
  }

  int write(const uint8_t* bytes, size_t count) override {
    // gpsd shares the receiver among its clients and takes no commands for
    // it in raw form.
    if (!writable()) return EROFS;
    if (fd_ < 0) return EBADF;
    const int perBytes = kWriteMsPerByte * static_cast<int>(std::min<size_t>(count, 1 << 20));
    return send_all(fd_, bytes, count, kWriteConstantMs + perBytes);
  }

  bool writable() const override { return address_.kind == SourceKind::Tcp; }
  const SourceAddress& address() const override { return address_; }

 private:
  SourceAddress address_;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<Source> make_network_source(const SourceAddress& address) {
  return std::make_unique<NetworkSource>(address);
}

}  // namespace merrow
