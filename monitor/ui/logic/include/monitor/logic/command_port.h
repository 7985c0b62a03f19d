// Where the monitor's commands go: the serial link in the program, a
// recorder in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace merrow {

class CommandPort {
 public:
  virtual ~CommandPort() = default;
  virtual bool write_text(const char* text) = 0;
  // Wraps the payload in a SiRF binary frame and writes it.
  virtual bool send_sirf_message(const uint8_t* payload, size_t length) = 0;
  // True while the receiver streams SiRF binary rather than NMEA.
  virtual bool binary_mode() const = 0;
};

// Runs work later on the caller's thread (a window timer in the program), so
// that spaced commands never hold up the window.
class Scheduler {
 public:
  virtual ~Scheduler() = default;
  virtual void after(uint32_t ms, std::function<void()> work) = 0;
};

}  // namespace merrow
