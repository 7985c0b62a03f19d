// Where the capture log puts the receiver's raw bytes: a file, or another
// serial port that forwards them. A sink is written from the capture log's own
// thread only, never from the reader.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace merrow {

class CaptureSink {
 public:
  virtual ~CaptureSink() = default;
  // Writes what it can and returns how many bytes went out; fewer than
  // length means the destination is stalled or failed.
  virtual size_t write(const uint8_t* bytes, size_t length) = 0;
  // Ends a write blocked in another thread; later writes return 0 at once.
  // Safe from any thread.
  virtual void abort() = 0;
};

// Opens path for writing, created if missing: cut to length 0 with
// overwrite, else written at its end. 0 or an errno value.
int open_file_sink(const std::string& path, bool overwrite, std::unique_ptr<CaptureSink>& sink);

// Opens COM<port> of the device map exclusively at baud, 8N1, for writing
// only. A write gives up after a short time-out, so that a port nobody reads
// cannot hold the writer for long. 0 or an errno value (ENOENT when the map
// has no such port).
int open_port_sink(int port, int baud, std::unique_ptr<CaptureSink>& sink);

// How long one forwarded write of count bytes may wait at baud: twice the
// line time, and never less than 200 ms.
uint32_t forward_write_timeout_ms(int baud, size_t count);

}  // namespace merrow
