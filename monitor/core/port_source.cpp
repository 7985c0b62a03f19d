// A COM port of the device map, or a serial device named by its path.
#include <cerrno>

#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <plat/device_map.h>
#include <plat/serial_device.h>

#include <monitor/port_setup.h>

#include "source_kinds.h"

namespace merrow {
namespace {

// Unix 98 pseudo-terminal slaves: majors 136 to 143.
bool is_pseudo_terminal(int fd) {
  struct stat device {};
  return fd >= 0 && ::fstat(fd, &device) == 0 && S_ISCHR(device.st_mode) && major(device.st_rdev) >= 136 &&
         major(device.st_rdev) <= 143;
}

// The far end of the terminal is gone for good.
bool hung_up(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
}

class PortSource : public Source {
 public:
  PortSource(const SourceAddress& address, int baud) : address_(address), baud_(baud) {}

  int open(const Wakeup&) override {
    close();
    // A pseudo-terminal whose far end went away never comes back: its
    // number goes to the next terminal opened anywhere, a user's shell or
    // another program's port. The same name is opened again only once the
    // device map has been given it anew, by the program behind it.
    if (lostTerminal_) {
      if (address_.kind != SourceKind::Port || plat::ComPortEntryStamp(address_.port) == openedEntry_)
        return ENODEV;
      lostTerminal_ = false;
    }
    std::string path = address_.path;
    if (address_.kind == SourceKind::Port) {
      // A reopen does not try a device that is not there, so that the reason
      // kept for the last failed open stays the one the user was told.
      if (tried_ && !plat::ComPortPresent(address_.port)) return ENODEV;
      tried_ = true;
      const auto mapped = plat::DevicePathForCom(address_.port);
      if (!mapped) return ENOENT;
      path = *mapped;
      openedEntry_ = plat::ComPortEntryStamp(address_.port);
    }
    return open_monitor_port(device_, path, baud_);
  }
  void close() override {
    if (device_.IsOpen() && is_pseudo_terminal(device_.fd()) && hung_up(device_.fd())) lostTerminal_ = true;
    device_.Close();
  }
  bool is_open() const override { return device_.IsOpen(); }
  int fd() const override { return device_.fd(); }

  int read(uint8_t* buffer, size_t count, size_t* got) override {
    // The port is set up so that a read returns at once with what is there.
    return device_.Read(buffer, count, got);
  }

  int write(const uint8_t* bytes, size_t count) override {
    size_t put = 0;
    const int rc = device_.Write(bytes, count, &put);
    if (rc != 0) return rc;
    return put == count ? 0 : ETIMEDOUT;
  }

  bool writable() const override { return true; }
  const SourceAddress& address() const override { return address_; }

 private:
  SourceAddress address_;
  int baud_;
  bool tried_ = false;
  bool lostTerminal_ = false;
  uint64_t openedEntry_ = 0;  // the device map entry the open went by
  plat::SerialDevice device_;
};

}  // namespace

std::unique_ptr<Source> make_port_source(const SourceAddress& address, int baud) {
  return std::make_unique<PortSource>(address, baud);
}

}  // namespace merrow
