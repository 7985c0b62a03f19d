// The product's side of the line, written again for the tests from the wire
// rules alone: opens the slave path raw, writes bytes, reads configuration
// frames, NMEA lines and SiRF messages with time-outs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<uint8_t>;
using std::chrono::milliseconds;

class Client {
 public:
  explicit Client(const std::string& path);
  ~Client();
  bool ok() const { return fd_ >= 0; }

  bool Write(const Bytes& bytes);
  bool WriteText(const std::string& text);
  void Purge();
  // Whatever arrives within the time.
  Bytes ReadFor(milliseconds time);
  // Read error seen (the line went away).
  bool failed() const { return failed_; }

  // AA 55 len-LE payload XOR 33 CC.
  static Bytes Frame(const Bytes& payload);
  bool SendFrame(const Bytes& payload) { return Write(Frame(payload)); }
  // Next well-formed frame's payload; skips anything else.
  std::optional<Bytes> ReadFrame(milliseconds timeout);
  // The time-out only bounds a failure: a loaded machine may hold a reply back a while.
  std::optional<Bytes> Transact(const Bytes& payload, milliseconds timeout = milliseconds(5000));

  // The Login switch: "$QVTX815*37\r\n" and the 57-byte UART message.
  static std::string LoginText();
  static Bytes LoginUartMessage();
  // Sends the switch and waits until a QueryVariant is answered.
  bool Login();

  // Complete "$...*HH" lines (no CR LF) arriving within the time.
  std::vector<std::string> ReadLines(milliseconds time);
  // Valid SiRF payloads arriving within the time.
  std::vector<Bytes> ReadSirf(milliseconds time);
  // Lines until `enough` says so; `bound` only ends a failure, so a loaded
  // machine that is slow to stream makes the test slower, never wrong.
  std::vector<std::string> ReadLinesUntil(const std::function<bool(const std::vector<std::string>&)>& enough,
                                          milliseconds bound = milliseconds(10000));
  // At least `count` bytes (fewer only when `bound` ran out).
  Bytes ReadBytes(size_t count, milliseconds bound = milliseconds(10000));
  static std::vector<std::string> Lines(const Bytes& raw);

  static std::string NmeaWithChecksum(const std::string& body);  // "$body*HH\r\n"
  static bool NmeaValid(const std::string& line);
  static Bytes SirfFrame(const Bytes& payload);

 private:
  bool ReadSome(Bytes& into, std::chrono::steady_clock::time_point until);
  int fd_ = -1;
  bool failed_ = false;
  Bytes pending_;
};

std::vector<std::string> Fields(const std::string& line);  // split at ',' and '*'

}  // namespace simtest
