#include <link/serial_port.h>

#include <plat/trace.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Fixed time-outs of the configuration link: a one-byte read gives up after
// about 2005 ms, a frame write after 150 ms plus 5 ms per byte.
constexpr plat::CommTimeouts kLinkTimeouts{0, 5, 2000, 5, 150};

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TraceReadError(int err) {
  char text[48];
  std::snprintf(text, sizeof text, "SP: Read error:%d\r\n", err);
  plat::Trace(text);
}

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
  DropBuffered();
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
  DropBuffered();
  return device_.Close() == 0 ? kSpOk : kSpError;
}

uint32_t SerialPort::TakeBuffered(uint8_t* out, uint32_t count) {
  const uint32_t n = uint32_t(std::min<size_t>(count, Buffered()));
  std::memcpy(out, rx_.data() + rxBegin_, n);
  rxBegin_ += n;
  if (rxBegin_ == rxEnd_) DropBuffered();
  return n;
}

uint32_t SerialPort::Read(void* buffer, uint32_t count, uint32_t* bytesRead) {
  if (!device_.IsOpen()) return kSpNotOpen;
  if (!buffer || !bytesRead) return kSpError;
  *bytesRead = 0;
  // An aborted port fails every read, also one the buffer could serve.
  if (device_.Aborted()) {
    TraceReadError(ECANCELED);
    return kSpError;
  }
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t done = TakeBuffered(out, count);
  int64_t deadline = 0;
  bool timing = false;
  while (done < count) {
    // The time-out runs from the call, as for a read from the port itself.
    if (!timing) {
      deadline = NowMs() + int64_t(kLinkTimeouts.readTotalMultiplier) * count +
                 kLinkTimeouts.readTotalConstant;
      timing = true;
    }
    const int64_t left = deadline - NowMs();
    size_t got = 0;
    const int err = left > 0 ? device_.ReadAvailable(rx_.data(), rx_.size(), left, &got) : 0;
    if (err != 0) {
      *bytesRead = done;
      TraceReadError(err);
      return kSpError;
    }
    if (got == 0) break;
    rxBegin_ = 0;
    rxEnd_ = got;
    done += TakeBuffered(out + done, count - done);
  }
  *bytesRead = done;
  if (done < count) {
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

void SerialPort::PurgeReceive() {
  device_.Purge(true, false);
  DropBuffered();
}
