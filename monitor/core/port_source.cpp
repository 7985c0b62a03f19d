// A COM port of the device map, or a serial device named by its path.
#include <cerrno>

#include <plat/device_map.h>
#include <plat/serial_device.h>

#include <monitor/port_setup.h>

#include "source_kinds.h"

namespace merrow {
namespace {

class PortSource : public Source {
 public:
  PortSource(const SourceAddress& address, int baud) : address_(address), baud_(baud) {}

  int open(const Wakeup&) override {
    device_.Close();
    std::string path = address_.path;
    if (address_.kind == SourceKind::Port) {
      // A reopen does not try a device that is not there, so that the reason
      // kept for the last failed open stays the one the user was told.
      if (tried_ && !plat::ComPortPresent(address_.port)) return ENODEV;
      tried_ = true;
      const auto mapped = plat::DevicePathForCom(address_.port);
      if (!mapped) return ENOENT;
      path = *mapped;
    }
    return open_monitor_port(device_, path, baud_);
  }
  void close() override { device_.Close(); }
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
  plat::SerialDevice device_;
};

}  // namespace

std::unique_ptr<Source> make_port_source(const SourceAddress& address, int baud) {
  return std::make_unique<PortSource>(address, baud);
}

}  // namespace merrow
