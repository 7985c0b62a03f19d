#include <monitor/serial_link.h>

#include <array>
#include <cstring>
#include <system_error>

#include <pthread.h>

#include <plat/device_map.h>

#include <monitor/capture_log.h>
#include <monitor/sirf_frame.h>

namespace merrow {

bool SerialLink::open(int port, int baud, int parity) {
  if (parity != 0) {
    close();
    return false;
  }
  SourceAddress address;
  address.kind = SourceKind::Port;
  address.port = port;
  return open_source(address, baud);
}

bool SerialLink::open_source(const SourceAddress& address, int baud) {
  close();
  if (baud <= 0) return false;
  if (address.kind == SourceKind::Port) plat::EnsureDeviceMap();
  auto source = make_source(address, baud);
  wake_.clear();
  // A port is opened here, so that the caller learns at once whether it can
  // be; a connection is the reader's to make.
  if (!address.network() && source->open(wake_) != 0) return false;
  source_ = std::move(source);
  address_ = address;
  port_ = address.kind == SourceKind::Port ? address.port : 0;
  baud_ = baud;
  writable_ = source_->writable();
  deviceOpen_.store(source_->is_open());
  stop_.store(false);
  parser_.clear_seen();
  stream_.reset();
  try {
    thread_ = std::thread(&SerialLink::run, this);
    // Named for top -H and the benchmark's account of the threads.
    pthread_setname_np(thread_.native_handle(), "merrow-reader");
  } catch (const std::system_error&) {
    source_.reset();
    deviceOpen_.store(false);
    port_ = baud_ = -1;
    return false;
  }
  reading_ = true;
  return true;
}

void SerialLink::close() {
  if (!reading_) return;
  stop_.store(true);
  wake_.signal();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(portMutex_);
  deviceOpen_.store(false);
  source_.reset();
  port_ = baud_ = -1;
  writable_ = false;
  reading_ = false;
}

bool SerialLink::wait_for_stop(uint32_t ms) {
  if (stop_.load()) return true;
  wait_for_input(-1, wake_, static_cast<int>(ms));
  return stop_.load();
}

bool SerialLink::reopen(bool waitFirst) {
  const uint32_t retryMs = address_.network() ? kNetworkRetryMs : kPortRetryMs;
  if (waitFirst && wait_for_stop(retryMs)) return false;
  // No lock while connecting: a write looks at the source only once it is open.
  const int rc = source_->open(wake_);
  std::lock_guard lock(portMutex_);
  deviceOpen_.store(rc == 0);
  return !stop_.load();
}

void SerialLink::run() {
  std::array<uint8_t, kReadSize> buffer{};
  // A network source is connected here the first time, at once; every later
  // attempt waits its interval, so that a source that fails at once cannot
  // spin the core.
  if (!deviceOpen_.load() && !reopen(false)) return;
  int emptyWakes = 0;
  while (!stop_.load()) {
    if (!deviceOpen_.load()) {
      if (!reopen(true)) break;
      continue;
    }
    // Without a wake-up (no descriptor to be had) the reader looks at the
    // stop flag between short waits instead.
    if (wait_for_input(source_->fd(), wake_, wake_.ok() ? -1 : static_cast<int>(kPortRetryMs)) == WaitResult::Woken)
      break;
    size_t got = 0;
    {
      std::lock_guard lock(portMutex_);
      const int rc = source_->read(buffer.data(), buffer.size(), &got);
      if (rc != 0) {
        deviceOpen_.store(false);
        source_->close();
        continue;
      }
    }
    if (got == 0) {
      // Woken without data: once is chance, again is a source that keeps
      // saying so, which must not spin the core.
      if (++emptyWakes > 1 && wait_for_stop(kPortRetryMs)) break;
      continue;
    }
    emptyWakes = 0;
    {
      std::lock_guard lock(logMutex_);
      if (log_ != nullptr) log_->push(buffer.data(), got);
    }
    stream_.consume(buffer.data(), got);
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
  if (!deviceOpen_.load() || !source_) return false;
  return source_->write(bytes, length) == 0;
}

bool SerialLink::send_sirf_message(const uint8_t* payload, size_t length) {
  std::array<uint8_t, kMaxSentPayload + kSirfFrameOverhead> frame{};
  if (payload == nullptr) return false;
  const size_t size = build_sirf_frame(payload, length, frame.data(), frame.size());
  return size > 0 && write_binary(frame.data(), size);
}

}  // namespace merrow
