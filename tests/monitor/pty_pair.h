// A pseudo-terminal pair for the tests: the test holds the master side and
// the product opens the slave by its path, as it would a serial port.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace monitor_test {

class PtyPair {
 public:
  PtyPair() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    if (const char* name = ::ptsname(master_)) slave_ = name;
  }
  ~PtyPair() {
    if (master_ >= 0) ::close(master_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return master_ >= 0 && !slave_.empty(); }
  const std::string& slave_path() const { return slave_; }

  // Into the product's port.
  bool send(const std::vector<uint8_t>& bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // What the product wrote to its port: reads until count bytes came or
  // nothing more came for quiet.
  std::vector<uint8_t> receive(size_t count, std::chrono::milliseconds quiet) const {
    std::vector<uint8_t> out;
    uint8_t buffer[4096];
    while (out.size() < count) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, static_cast<int>(quiet.count())) <= 0) break;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.insert(out.end(), buffer, buffer + n);
    }
    return out;
  }

  // Fills the way from the slave to the master until the kernel takes no
  // more, as a port whose peer stopped reading. Bytes buffered.
  size_t fill_towards_master() const {
    const int fd = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
      ::cfmakeraw(&tio);
      ::tcsetattr(fd, TCSANOW, &tio);
    }
    const std::vector<uint8_t> block(256, 'F');
    size_t total = 0;
    // The kernel moves the bytes on in the background and may find room
    // again a moment after saying it has none.
    for (size_t round = 1; round > 0;) {
      round = 0;
      for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) round += static_cast<size_t>(n);
      total += round;
      ::usleep(30000);
    }
    ::close(fd);
    return total;
  }

 private:
  int master_ = -1;
  std::string slave_;
};

}  // namespace monitor_test
