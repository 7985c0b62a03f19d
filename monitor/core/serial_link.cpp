#include <monitor/serial_link.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <plat/device_map.h>

#include <monitor/capture_log.h>
#include <monitor/port_setup.h>
#include <monitor/sirf_frame.h>

namespace merrow {

bool SerialLink::open_device(int port, int baud) {
  const auto path = plat::DevicePathForCom(port);
  return path && open_monitor_port(device_, *path, baud) == 0;
}

bool SerialLink::open(int port, int baud, int parity) {
  close();
  if (parity != 0 || baud <= 0) return false;
  plat::EnsureDeviceMap();
  {
    std::lock_guard lock(portMutex_);
    if (!open_device(port, baud)) return false;
  }
  port_ = port;
  baud_ = baud;
  stop_.store(false);
  parser_.clear_seen();
  stream_.reset();
  try {
    thread_ = std::thread(&SerialLink::run, this);
  } catch (const std::system_error&) {
    std::lock_guard lock(portMutex_);
    device_.Close();
    port_ = baud_ = -1;
    return false;
  }
  reading_ = true;
  deviceOpen_.store(true);
  return true;
}

void SerialLink::close() {
  if (!reading_) return;
  {
    std::lock_guard lock(stopMutex_);
    stop_.store(true);
  }
  stopSignal_.notify_all();
  device_.Abort();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(portMutex_);
  device_.Close();
  port_ = baud_ = -1;
  reading_ = false;
  deviceOpen_.store(false);
}

bool SerialLink::wait_for_stop(uint32_t ms) {
  std::unique_lock lock(stopMutex_);
  return stopSignal_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_.load(); });
}

void SerialLink::run() {
  std::array<uint8_t, kReadSize> buffer{};
  while (!stop_.load()) {
    size_t got = 0;
    int rc = 0;
    {
      std::lock_guard lock(portMutex_);
      if (!device_.IsOpen()) {
        // A failed reopen is tried again on every pass.
        if (plat::ComPortPresent(port_)) open_device(port_, baud_);
        rc = device_.IsOpen() ? 0 : ENODEV;
      }
      if (rc == 0) rc = device_.Read(buffer.data(), buffer.size(), &got);
      if (rc != 0 && rc != ENODEV && !stop_.load()) {
        // The read failed: reopen the port in place while its device exists,
        // else let it go until the device comes back.
        device_.Close();
        if (plat::ComPortPresent(port_)) open_device(port_, baud_);
      }
      deviceOpen_.store(device_.IsOpen());
    }
    if (rc != 0) {
      // Without this pause a port that keeps failing would spin the core.
      wait_for_stop(kPacingMs);
      continue;
    }
    if (got > 0) {
      {
        std::lock_guard lock(logMutex_);
        if (log_ != nullptr) log_->push(buffer.data(), got);
      }
      stream_.consume(buffer.data(), got);
    }
    if (wait_for_stop(kPacingMs)) break;
    if (got == 0 && wait_for_stop(kPacingMs)) break;
  }
}

void SerialLink::set_capture_log(CaptureLog* log) {
  std::lock_guard lock(logMutex_);
  log_ = log;
}

bool SerialLink::write_text(const char* text) {
  if (text == nullptr) return false;
  return write_binary(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

bool SerialLink::write_binary(const uint8_t* bytes, size_t length) {
  if (bytes == nullptr && length > 0) return false;
  std::lock_guard lock(portMutex_);
  if (!device_.IsOpen()) return false;
  size_t put = 0;
  return device_.Write(bytes, length, &put) == 0 && put == length;
}

bool SerialLink::send_sirf_message(const uint8_t* payload, size_t length) {
  std::array<uint8_t, kMaxSentPayload + kSirfFrameOverhead> frame{};
  if (payload == nullptr) return false;
  const size_t size = build_sirf_frame(payload, length, frame.data(), frame.size());
  return size > 0 && write_binary(frame.data(), size);
}

}  // namespace merrow
