// The receiver's side of a pseudo-terminal for link tests: it records every
// byte the link writes and answers each complete frame through a script.
#pragma once

#include <plat/device_map.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <pty.h>
#include <termios.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes Frame(const Bytes& payload) {
  Bytes f = {0xAA, 0x55, uint8_t(payload.size()), uint8_t(payload.size() >> 8)};
  uint8_t x = 0;
  for (uint8_t b : payload) x ^= b;
  f.insert(f.end(), payload.begin(), payload.end());
  f.push_back(x);
  f.push_back(0x33);
  f.push_back(0xCC);
  return f;
}

class PtyPeer {
 public:
  // Answer for one received frame payload: the raw bytes to send back (empty
  // for none).
  using Responder = std::function<Bytes(const Bytes& payload)>;

  explicit PtyPeer(int comNumber) {
    int slave = -1;
    char name[256];
    openpty(&master_, &slave, name, nullptr, nullptr);
    ::close(slave);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    plat::MapComPort(comNumber, name);
    reader_ = std::thread([this] { Run(); });
  }
  ~PtyPeer() {
    stop_ = true;
    reader_.join();
    ::close(master_);
  }

  void SetResponder(Responder r) {
    std::lock_guard<std::mutex> g(mu_);
    responder_ = std::move(r);
  }
  // Writes all of it, waiting while the terminal's buffer is full (a burst
  // of datalog blocks is larger than one write takes), but never past 5 s.
  void Send(const Bytes& bytes) {
    size_t done = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (done < bytes.size() && std::chrono::steady_clock::now() < giveUp) {
      ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += size_t(n);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }
  Bytes Received() {
    std::lock_guard<std::mutex> g(mu_);
    return received_;
  }
  // The line speed the program set on the port (the two ends share it).
  speed_t LineSpeed() const {
    termios t{};
    return tcgetattr(master_, &t) == 0 ? cfgetospeed(&t) : B0;
  }
  // Arrival times of each complete frame, with their payloads.
  struct Arrival {
    Bytes payload;
    std::chrono::steady_clock::time_point at;
  };
  std::vector<Arrival> Frames() {
    std::lock_guard<std::mutex> g(mu_);
    return frames_;
  }

 private:
  void Run() {
    while (!stop_) {
      uint8_t buf[512];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      std::lock_guard<std::mutex> g(mu_);
      received_.insert(received_.end(), buf, buf + n);
      pending_.insert(pending_.end(), buf, buf + n);
      ScanFrames();
    }
  }
  // Pulls complete AA 55 frames out of what came; anything else is skipped.
  void ScanFrames() {
    for (;;) {
      while (pending_.size() >= 2 && !(pending_[0] == 0xAA && pending_[1] == 0x55))
        pending_.pop_front();
      if (pending_.size() < 4) return;
      size_t n = pending_[2] | pending_[3] << 8;
      if (pending_.size() < n + 7) return;
      Bytes payload(pending_.begin() + 4, pending_.begin() + 4 + long(n));
      pending_.erase(pending_.begin(), pending_.begin() + long(n) + 7);
      frames_.push_back({payload, std::chrono::steady_clock::now()});
      if (responder_) Send(responder_(payload));
    }
  }

  int master_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  Responder responder_;
  Bytes received_;
  std::deque<uint8_t> pending_;
  std::vector<Arrival> frames_;
  std::thread reader_;
};
