#include "session.h"

#include "interrupt.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrinctl {
namespace {

constexpr int kBaud = 57600;
constexpr char kFailedToSetUp[] = "Failed to set up connection ";
constexpr char kNotSerial[] = "not a serial device";

}  // namespace

std::string SerialDeviceProblem(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (!S_ISCHR(info.st_mode)) return kNotSerial;
  // A character device that is no terminal (/dev/null, /dev/zero) has no
  // line settings: nothing a receiver can sit behind.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};  // the open's own failure is reported when connecting
  const bool terminal = ::isatty(fd) != 0;
  ::close(fd);
  return terminal ? std::string() : kNotSerial;
}

Session::~Session() { Close(); }

int Session::CheckDevice() const {
  if (options_.choice != cli::Port::Choice::kDevice) return cli::kExitOk;
  const std::string problem = SerialDeviceProblem(options_.device);
  if (problem.empty()) return cli::kExitOk;
  std::fprintf(stderr, "tavrinctl: %s: %s\n", options_.device.c_str(), problem.c_str());
  return cli::kExitFailed;
}

int Session::Open() {
  const int messagesBefore = messages_.Count();
  int connected = 0;
  if (options_.choice == cli::Port::Choice::kScan) {
    connected = manager_.AutoScan();
    if (connected) port_ = manager_.Link().PortNumber();
  } else {
    if (options_.choice == cli::Port::Choice::kNumber) {
      port_ = options_.number;
    } else if (options_.choice == cli::Port::Choice::kDevice) {
      std::string error;
      port_ = temporaryPort_.Acquire(options_.device, &error);
      if (!port_) {
        std::fprintf(stderr, "tavrinctl: %s\n", error.c_str());
        return cli::kExitFailed;
      }
    } else {
      port_ = int(manager_.ComPort());
    }
    connected = manager_.Connect(port_, kBaud);
  }
  if (!connected) {
    // The manager's own message says it better when it gave one; after
    // Ctrl-C the attempt was the user's to end.
    if (messages_.Count() == messagesBefore && !Interrupted())
      std::fprintf(stderr, "%s\n", kFailedToSetUp);
    return cli::kExitFailed;
  }
  // An entry of this run only is no port to come back to.
  if (!PortIsTemporary()) manager_.SaveComPort(uint32_t(port_));
  return cli::kExitOk;
}

void Session::Close() {
  manager_.Disconnect();
  temporaryPort_.Release();
}

std::string Session::DevicePath() const {
  return plat::DevicePathForCom(port_).value_or(options_.device);
}

}  // namespace tavrinctl
