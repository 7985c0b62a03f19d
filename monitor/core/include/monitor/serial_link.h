// The monitor's link to the receiver: one source at a time (a COM port, a
// serial device, a TCP stream or gpsd), read by a worker thread that parses
// the receiver's output into the fix model; commands are written from the
// window thread on the same source.
//
// The reader sleeps in poll() until the source has data, and close() wakes it
// at once. A source that fails is opened again by the reader: a port after
// 100 ms, as long as its device is there; a network source every 3 s.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <monitor/fix_parser.h>
#include <monitor/receiver_stream.h>
#include <monitor/source.h>
#include <monitor/wakeup.h>

namespace merrow {

class CaptureLog;

inline constexpr int kMonitorBaud = 57600;

class SerialLink {
 public:
  SerialLink() = default;
  ~SerialLink() { close(); }
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // Closes a previous connection, opens COM<port> through the device map and
  // starts the reader. Parity must be 0 (none). False when the port cannot be
  // opened or the thread cannot be started.
  bool open(int port, int baud, int parity);
  // The same for any source. A port or device is opened here, once; a
  // network source is connected by the reader, so that the window never
  // waits on a name server or a far host: for it this is false only when
  // the thread cannot start, and device_open() tells when it is connected.
  bool open_source(const SourceAddress& address, int baud);
  // Stops the reader, waits for it and closes the source. Window thread only.
  void close();
  // Each returns true when every byte went out; false on a closed source or
  // one that takes no commands.
  bool write_text(const char* text);
  bool write_binary(const uint8_t* bytes, size_t length);
  // Wraps the payload in a SiRF binary frame and writes it.
  bool send_sirf_message(const uint8_t* payload, size_t length);

  bool is_open() const { return reading_; }
  // False while the reader has lost the source (a port that failed or
  // vanished, a connection that dropped or is not made yet) and has not
  // opened it again.
  bool device_open() const { return deviceOpen_.load(); }
  // The COM number; 0 for another kind of source; -1 when closed.
  int port() const { return port_; }
  int baud() const { return baud_; }  // -1 when closed
  int parity() const { return 0; }
  // Whether resets and configuration reach the receiver through this
  // source: false on gpsd, which shares the receiver, and when closed.
  bool writable() const { return reading_ && writable_; }
  // The source last opened (kept after close, for the indicator).
  const SourceAddress& source() const { return address_; }
  std::string source_name() const { return merrow::source_name(address_); }

  // Every byte read also goes to log, as read and before cutting (nullptr:
  // nowhere). The log only queues it, so the reader never waits on it. The
  // log must outlive its use: set nullptr before destroying it.
  void set_capture_log(CaptureLog* log);

  FixParser& parser() { return parser_; }
  std::vector<std::string> line_history() const { return stream_.history().lines(); }
  MessageKind message_kind() const { return stream_.last_kind(); }

 private:
  static constexpr size_t kReadSize = 512;

  void run();
  // Opens the source again after a loss; false when stopped meanwhile.
  bool reopen(bool waitFirst);
  // Sleeps, or returns early with true when close() asks the thread to end.
  bool wait_for_stop(uint32_t ms);

  FixParser parser_;
  ReceiverStream stream_{parser_};

  // Guards the source for reads, writes and the change of its state; never
  // held while connecting. Only the reader opens and closes the source while
  // it runs, and writes touch it only while deviceOpen_ says it is open.
  std::mutex portMutex_;
  std::unique_ptr<Source> source_;
  // Set by the window thread while no reader runs; read by the reader.
  SourceAddress address_;
  int port_ = -1;
  int baud_ = -1;
  bool writable_ = false;
  bool reading_ = false;

  std::mutex logMutex_;  // held by the reader only while it queues a read
  CaptureLog* log_ = nullptr;

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> deviceOpen_{false};
  Wakeup wake_;  // signalled by close()
};

}  // namespace merrow
