// A simulated Bluetooth GPS receiver behind a pseudo-terminal.
//
// The product opens DevicePath() (the slave side) as it would open the real
// serial port. While idle the receiver streams NMEA sentences or SiRF binary
// messages once per output second; the Login sequence switches it into the
// framed configuration protocol (AA 55 ... 33 CC), which it leaves on Logout.
// Resets ($PSRF104, SiRF message 128) drop the fix for a time to first fix.
//
// The simulator carries its own codecs for every wire format and shares no
// code with the product, so that a mistake in one shows up against the other.
//
// Every public member is thread-safe. Several receivers can run in one process.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/datalog.h"

namespace sim {

inline constexpr uint8_t kProtocolNmea = 1;
inline constexpr uint8_t kProtocolSirf = 2;

inline constexpr size_t kAllParamSize = 92;
using ParamBlock = std::array<uint8_t, kAllParamSize>;
using Bytes = std::vector<uint8_t>;

// Power manager block (16 bytes on the wire, bytes 36-51 of the 92-byte block).
struct PowerSettings {
  uint8_t mode = 0;            // 3 = manual
  uint32_t onTimeMs = 600;
  uint32_t periodMs = 1000;
};

// Navigation block (16 bytes on the wire, bytes 52-67 of the 92-byte block).
// Rates: 0 = off, n = once every n output seconds. Order GGA GLL GSA GSV RMC VTG.
struct NavSettings {
  std::array<uint8_t, 6> rates{1, 0, 1, 1, 1, 0};
  int16_t elevationMaskTenths = 50;  // 5.0 degrees
  uint8_t dopMaskType = 1;           // 1 PDOP, 2 HDOP, 3 GDOP, 4 disabled
  uint8_t gdopMask = 40;
  uint8_t pdopMask = 40;
  uint8_t hdopMask = 40;
  uint8_t degradedMode = 1;
  uint8_t sbas = 0;
};

// Datalog block (24 bytes on the wire, bytes 68-91 of the 92-byte block).
struct DatalogSettings {
  uint32_t enabled = 1;
  uint32_t overwriteWhenFull = 1;
  uint32_t withoutAltitude = 0;
  uint32_t intervalSeconds = 5;
  uint32_t intervalMetres = 0;
  float speedLimitKmh = 0.0f;
};

// Starting values. FactoryReset returns the store to these.
struct ReceiverOptions {
  std::string name = "GPS Receiver";     // at most 14 characters
  std::string firmware = "3.13.1.39";    // at most 14 characters
  uint8_t variant = 4;                   // answer to QueryVariant(12)
  bool passwordEnabled = false;
  std::string password = "0000";         // four ASCII digits
  bool batteryLow = false;
  uint8_t protocol = kProtocolNmea;      // kProtocolNmea or kProtocolSirf
  PowerSettings power;
  NavSettings nav;
  DatalogSettings datalog;

  // Time to first fix after each kind of reset, in seconds, times ttffScale
  // (1.0 = real time; tests use 0.01 or so).
  double ttffHotSeconds = 2.0;
  double ttffWarmSeconds = 30.0;
  double ttffColdSeconds = 40.0;
  double ttffScale = 1.0;
  bool startWithFix = true;  // false: the first fix comes after a cold TTFF

  // Length of one output second in milliseconds. The sentences still carry
  // whole seconds of simulated time; tests shorten this to see many epochs.
  uint32_t epochMs = 1000;

  // Write no faster than 57600 baud 8N1 would carry (5760 bytes/s).
  bool pace = false;

  // Track: a loop of trackRadiusMetres around the start point at speedKmh
  // (0 = standing still).
  double startLatitude = 48.1173;   // degrees, north positive
  double startLongitude = 11.5167;  // degrees, east positive
  double startAltitude = 520.0;     // metres above sea level
  double speedKmh = 5.0;
  double trackRadiusMetres = 250.0;

  // Datalog memory: a generated trip of logRecords records (at most
  // kLogCapacity) starting at the start point; the seed picks the trip.
  uint32_t logRecords = 0;
  uint32_t logSeed = 1;
  // Records of the log that hold a value no fix has (an index may name a
  // record of the growth below; indexes past both are ignored).
  std::vector<OddRecord> oddRecords;
  // The log grows by this many records of the same trip when its block
  // stream first sends the end block: a log that grew during, or since, a
  // download. logRecords plus these stay within kLogCapacity.
  uint32_t growLogRecords = 0;
};

// Faults applied to configuration-protocol replies.
enum class ReplyFault {
  Drop,             // the reply is not sent
  CorruptChecksum,  // XOR byte inverted
  CorruptEndMark,   // 33 CC becomes 33 CD
  NoiseBefore,      // an NMEA line and stray AA bytes precede the frame
};

// Kinds of reset, as seen in $PSRF104 and message 128.
enum class ResetKind { None, Hot, Warm, Cold };

class Receiver {
 public:
  static constexpr int kForever = -1;  // fault count: until ClearFaults()

  explicit Receiver(ReceiverOptions options = {});
  ~Receiver();  // Stop()
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  // Opens the pseudo-terminal and starts the worker thread. 0 or an errno
  // value. A receiver starts once; Stop() is final.
  int Start();
  // Ends the thread and closes the pseudo-terminal. Safe to call twice.
  void Stop();
  // "/dev/pts/N" once started; empty before.
  std::string DevicePath() const;

  // ---- Inspection ----
  // Payloads of every valid frame received in the configuration protocol.
  std::vector<Bytes> ReceivedFrames() const;
  // Every byte that came in from the product, in order.
  Bytes ReceivedBytes() const;
  // Every "$..." line received, without CR LF (also ones with bad checksums).
  std::vector<std::string> ReceivedSentences() const;
  // Payloads of every valid SiRF binary message received.
  std::vector<Bytes> ReceivedSirfMessages() const;
  // Frames in the configuration protocol dropped for a bad checksum or end mark.
  size_t BadFrameCount() const;
  // Replies sent or scheduled; dropped ones are not counted.
  size_t RepliesSent() const;
  // Output seconds streamed so far (NMEA or SiRF).
  uint64_t EpochsSent() const;
  // The 92-byte block as GetAllParam would answer now.
  ParamBlock ParameterBlock() const;
  std::string Password() const;
  bool InConfigProtocol() const;
  bool HasFix() const;
  bool LinkUp() const;
  // The protocol the receiver streams outside the configuration protocol.
  uint8_t OutputProtocol() const;
  ResetKind LastReset() const;
  uint32_t ResetCount() const;
  // Clears the received records above (not the store).
  void ClearRecords();

  // Polls condition (from the calling thread, without the receiver's lock
  // held) until it holds or the time-out passes. Returns its last value.
  bool WaitFor(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout) const;

  // ---- Fault injection ----
  // Applies fault to the next count replies (kForever: until ClearFaults).
  void InjectReplyFault(ReplyFault fault, int count = 1);
  // Answers the next count requests with command ID id by the error reply
  // 03 code (kForever: until ClearFaults).
  void RefuseCommand(uint8_t id, uint8_t code, int count = 1);
  // Holds the next count replies back by delay each.
  void DelayReplies(std::chrono::milliseconds delay, int count = 1);
  // Silent: neither streams nor answers; input is recorded and otherwise ignored.
  void SetSilent(bool silent);
  // Closes the master side: the product's reads and writes fail and the
  // device path disappears. Final, like unplugging the receiver.
  void DropLink();
  // Ends every fault above, the transfer faults included.
  void ClearFaults();

  // ---- Datalog ----
  // The records the receiver holds now, as they were generated (empty after
  // a DeleteDatalogs).
  std::vector<LogRecord> Datalog() const;
  // Replaces them, for tests that need particular records.
  void SetDatalog(std::vector<LogRecord> records);
  // GetDatalogInfo reports count instead of the true number (nullopt: the
  // true number again); the stream still sends every record.
  void ReportRecordCount(std::optional<uint32_t> count);
  TransferCounters DatalogTransferCounters() const;
  // Fires kind when the block stream first reaches block atBlock (count:
  // blocks lost, or stray blocks sent; StrayEndBlock ignores both). A
  // ShortBlocks fault sends the block short count times, then whole.
  void InjectTransferFault(TransferFault kind, uint32_t atBlock, uint32_t count = 1);
  // Faults drawn as the stream goes; ClearFaults ends them.
  void SetRandomTransferFaults(const RandomTransferFaults& faults);

  // ---- Live state changes ----
  void SetBatteryLow(bool low);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
