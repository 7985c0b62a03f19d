#include <link/serial_port.h>

#include <plat/trace.h>

#include <cerrno>
#include <cstdio>

namespace {

// Fixed time-outs of the configuration link: a one-byte read gives up after
// about 2005 ms, a frame write after 150 ms plus 5 ms per byte.
constexpr plat::CommTimeouts kLinkTimeouts{0, 5, 2000, 5, 150};

}  // namespace

int BaudRateIndex(uint32_t baud) {
  for (int i = 0; i < 6; ++i)
    if (kBaudRates[i] == baud) return i;
  return -1;
}

SerialPort::~SerialPort() { Close(); }

uint32_t SerialPort::Open(const char* path, uint32_t baud) {
  if (!path) return kSpError;
  Close();
  if (device_.Open(path) != 0) {
    plat::Trace("Unable to open the port");
    return kSpCannotOpen;
  }
  device_.Purge(true, true);
  device_.SetTimeouts(kLinkTimeouts);
  if (SetBaudRate(baud) != kSpOk) {
    plat::Trace("Unable to set Baudrate");
    return kSpError;  // stays open; the next Open or Close closes it
  }
  return kSpOk;
}

uint32_t SerialPort::SetBaudRate(uint32_t baud) {
  if (!device_.IsOpen()) return kSpNotOpen;
  if (device_.SetLine(baud) != 0) {
    plat::Trace("Fail: SetCommState");
    return kSpError;
  }
  return kSpOk;
}

uint32_t SerialPort::Close() {
  if (!device_.IsOpen()) return kSpOk;
  // The last frames written (the Logout) go out before DTR drops; the close
  // then discards only what came in.
  device_.WaitUntilSent(plat::kCloseDrainMs);
  device_.SetDtr(false);
  return device_.Close() == 0 ? kSpOk : kSpError;
}

uint32_t SerialPort::Read(void* buffer, uint32_t count, uint32_t* bytesRead) {
  if (!device_.IsOpen()) return kSpNotOpen;
  if (!buffer || !bytesRead) return kSpError;
  size_t got = 0;
  int err = device_.Read(buffer, count, &got);
  *bytesRead = uint32_t(got);
  if (err != 0) {
    char text[48];
    std::snprintf(text, sizeof text, "SP: Read error:%d\r\n", err);
    plat::Trace(text);
    return kSpError;
  }
  if (got < count) {
    plat::Trace("**SP: Read timeout**");
    return kSpTimeout;
  }
  return kSpOk;
}

uint32_t SerialPort::Write(const void* buffer, uint32_t count, uint32_t* bytesWritten) {
  if (!device_.IsOpen()) return kSpNotOpen;
  if (!buffer || !bytesWritten) return kSpError;
  size_t put = 0;
  int err = device_.Write(buffer, count, &put);
  *bytesWritten = uint32_t(put);
  if (err != 0) {
    char text[48];
    std::snprintf(text, sizeof text, "SP: Write error:%d\r\n", err);
    plat::Trace(text);
    return kSpError;
  }
  if (put < count) {
    plat::Trace("**SP: write timeout**");
    return kSpTimeout;
  }
  return kSpOk;
}

void SerialPort::PurgeReceive() { device_.Purge(true, false); }
