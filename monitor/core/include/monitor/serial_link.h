// The monitor's serial link: one port at a time, read by a worker thread that
// parses the receiver's output into the fix model; commands are written from
// the window thread on the same port.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <plat/serial_device.h>

#include <monitor/fix_parser.h>
#include <monitor/receiver_stream.h>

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
  // Stops the reader, waits for it and closes the port. Window thread only.
  void close();
  // Each returns true when every byte went out; false on a closed port.
  bool write_text(const char* text);
  bool write_binary(const uint8_t* bytes, size_t length);
  // Wraps the payload in a SiRF binary frame and writes it.
  bool send_sirf_message(const uint8_t* payload, size_t length);

  bool is_open() const { return reading_; }
  // False while the reader has lost the device (it failed or vanished) and
  // has not reopened it yet.
  bool device_open() const { return deviceOpen_.load(); }
  int port() const { return port_; }  // -1 when closed
  int baud() const { return baud_; }  // -1 when closed
  int parity() const { return 0; }

  // Every byte read also goes to log, as read and before cutting (nullptr:
  // nowhere). The log only queues it, so the reader never waits on it. The
  // log must outlive its use: set nullptr before destroying it.
  void set_capture_log(CaptureLog* log);

  FixParser& parser() { return parser_; }
  std::vector<std::string> line_history() const { return stream_.history().lines(); }
  MessageKind message_kind() const { return stream_.last_kind(); }

 private:
  static constexpr size_t kReadSize = 512;
  static constexpr uint32_t kPacingMs = 100;

  // Opens the device of COM<port> and sets it up; portMutex_ held.
  bool open_device(int port, int baud);
  void run();
  // Sleeps, or returns early with true when close() asks the thread to end.
  bool wait_for_stop(uint32_t ms);

  FixParser parser_;
  ReceiverStream stream_{parser_};

  std::mutex portMutex_;  // the device: reads, writes, reopen
  plat::SerialDevice device_;
  // Set by the window thread while no reader runs; read by the reader.
  int port_ = -1;
  int baud_ = -1;
  bool reading_ = false;

  std::mutex logMutex_;  // held by the reader only while it queues a read
  CaptureLog* log_ = nullptr;

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> deviceOpen_{false};
  std::mutex stopMutex_;
  std::condition_variable stopSignal_;
};

}  // namespace merrow
