/*
 * Provides the two capture sinks and their factories. FileSink owns a POSIX descriptor and closes
 * it on destruction. PortSink writes to a serial device whose write time-out is sized to one
 * capture chunk at the port's baud. Both factories reset the out parameter first, so on failure
 * the caller holds no sink.
 */
#include <monitor/capture_sink.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <plat/device_map.h>
#include <plat/serial_device.h>

#include <monitor/capture_log.h>

namespace merrow {
namespace {

constexpr uint32_t kMinForwardWaitMs = 200;

class FileSink : public CaptureSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  ~FileSink() override { ::close(fd_); }

  size_t write(const uint8_t* bytes, size_t length) override {
    size_t done = 0;
    // Partial writes continue and EINTR retries. A zero return or any other error ends the loop,
    // and abort is seen only between write calls.
    while (done < length && !aborted_.load()) {
      const ssize_t n = ::write(fd_, bytes + done, length - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;  // a full disk: the rest is dropped
      }
    }
    return done;
  }
  void abort() override { aborted_.store(true); }

 private:
  int fd_;
  std::atomic<bool> aborted_{false};
};

class PortSink : public CaptureSink {
 public:
  size_t write(const uint8_t* bytes, size_t length) override {
    size_t put = 0;
    device_.Write(bytes, length, &put);
    return put;
  }
  void abort() override { device_.Abort(); }

  plat::SerialDevice device_;
};

}  // namespace

uint32_t forward_write_timeout_ms(int baud, size_t count) {
  if (baud <= 0) return kMinForwardWaitMs;
  // Ten bits a byte on the line, 8N1.
  const uint64_t lineMs = static_cast<uint64_t>(count) * 10 * 1000 / static_cast<uint64_t>(baud);
  return static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(2 * lineMs, kMinForwardWaitMs), 60000));
}

int open_file_sink(const std::string& path, bool overwrite, std::unique_ptr<CaptureSink>& sink) {
  sink.reset();
  // O_CLOEXEC keeps the descriptor out of child processes, and the 0644 mode applies only when the
  // file is created.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_APPEND);
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return errno;
  sink = std::make_unique<FileSink>(fd);
  return 0;
}

int open_port_sink(int port, int baud, std::unique_ptr<CaptureSink>& sink) {
  sink.reset();
  const auto path = plat::DevicePathForCom(port);
  if (!path) return ENOENT;
  auto portSink = std::make_unique<PortSink>();
  plat::SerialDevice& device = portSink->device_;
  int rc = device.Open(*path);
  if (rc == 0) rc = device.SetLine(static_cast<uint32_t>(baud));
  // A failed SetLine still closes the opened device before its code is returned.
  if (rc != 0) {
    device.Close();
    return rc;
  }
  // Only the write total constant is set; the other fields stay as default-constructed.
  plat::CommTimeouts timeouts;
  timeouts.writeTotalConstant = forward_write_timeout_ms(baud, CaptureLog::kWriteChunk);
  device.SetTimeouts(timeouts);
  device.SetDtr(true);
  device.SetRts(true);
  sink = std::move(portSink);
  return 0;
}

}  // namespace merrow
