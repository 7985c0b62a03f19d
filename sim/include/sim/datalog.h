// The receiver's datalog: the fixes it recorded, as the simulator generates
// them, and the faults its block stream can suffer.
//
// A log record travels in a 0x07 block frame as 52 little-endian bytes:
//   0 year-2000 u8, 1 month u8, 2 day u8, 3 reserved, 4 hour u8, 5 minute u8,
//   6-7 reserved, 8 second f32, 12 latitude f64, 20 longitude f64,
//   28 altitude f32, 32 PDOP f32, 36 HDOP f32, 40 speed km/h f32,
//   44 direction f32, 48 satellites u8, 49 event type u8, 50-51 reserved.
// Event type bits: 0 logged by time, 1 by distance, 2 by speeding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

inline constexpr size_t kLogRecordSize = 52;
// The log memory holds this many records; the free share is counted from it.
inline constexpr uint32_t kLogCapacity = 65536;

inline constexpr uint8_t kEventTime = 1;
inline constexpr uint8_t kEventDistance = 2;
inline constexpr uint8_t kEventSpeeding = 4;

struct LogRecord {
  uint8_t year = 0;  // minus 2000
  uint8_t month = 1, day = 1, hour = 0, minute = 0;
  float second = 0;
  double latitude = 0, longitude = 0;
  float altitude = 0, pdop = 0, hdop = 0, speedKmh = 0, direction = 0;
  uint8_t satellites = 0;
  uint8_t eventType = 0;

  bool operator==(const LogRecord&) const = default;
};

using LogRecordBytes = std::array<uint8_t, kLogRecordSize>;
LogRecordBytes EncodeLogRecord(const LogRecord& r);
LogRecord DecodeLogRecord(const uint8_t* bytes);  // 52 bytes

// What a trip looks like in the log. The same values give the same records.
struct TrackOptions {
  uint32_t records = 0;  // at most kLogCapacity
  uint32_t seed = 1;
  double startLatitude = 48.1173;
  double startLongitude = 11.5167;
  double startAltitude = 520.0;
};

// A trip logged once a second: driving, walking and standing, with turns,
// minute and midnight roll-overs, and "held" positions (runs of records at one
// position while the speed is above 2.5 km/h, as a receiver's static hold
// produces them), some followed one second later by the next position and
// some after a gap. Every event type 1..7 occurs in nearly every log of 600
// records, and in every log of 3000 (seeds 1..300 checked).
std::vector<LogRecord> GenerateTrack(const TrackOptions& options);

// Faults of the block stream, each fired when the stream first reaches a
// block (count says how many blocks it concerns).
enum class TransferFault {
  LoseBlocks,     // count blocks are never sent; the stream goes on after them
  CorruptBlocks,  // count blocks go out with a wrong checksum
  StrayBlocks,    // count blocks with another index (older blocks again) come before it
  Stall,          // the stream falls silent until the next start command
  DropLink,       // the line goes down (final, as Receiver::DropLink)
  StrayEndBlock,  // the short end block carries another index (block ignored)
  ShortBlocks,    // block atBlock goes out with only kShortBlockBytes of its
                  // record the first count times the stream sends it, then whole
};

// Record bytes in a block sent short (a damaged block of the receiver).
inline constexpr size_t kShortBlockBytes = 20;

// Values a record can hold that no fix has: for tests of what reads the log.
enum class OddValue {
  NanAltitude,    // altitude not a number
  InfiniteSpeed,  // speed +infinity
  LatitudeRange,  // latitude beyond +-90 degrees
  LongitudeRange, // longitude beyond +-180 degrees
  Year100,        // year byte of 100 or more
};
struct OddRecord {
  uint32_t index = 0;
  OddValue kind = OddValue::NanAltitude;
};
// Puts the odd value into the record; the other fields stay.
void MakeOdd(LogRecord& r, OddValue kind);

// Faults drawn at random as the stream goes, for fault-tolerance runs.
struct RandomTransferFaults {
  uint32_t seed = 1;
  double perBlock = 0.0;       // chance that a fault starts at a block sent
  bool stalls = true;          // include silences that force a restart
  bool strayEndBlock = true;   // the first end block may carry another index
  bool dropLink = false;       // include a dropped link (ends the session)
};

// What the block stream did so far (since the receiver started).
struct TransferCounters {
  uint32_t starts = 0, stops = 0, acks = 0;
  uint32_t blocksSent = 0, endBlocks = 0;  // data blocks and end blocks on their way
  uint32_t lost = 0, strays = 0, stalls = 0, corrupted = 0;
  uint32_t shortBlocks = 0;  // blocks sent short
  uint32_t grown = 0;        // records the log gained after its first end block
};

}  // namespace sim
