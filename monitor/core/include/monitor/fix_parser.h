// The NMEA and SiRF binary parsers and the fix model they fill.
//
// The reader thread calls parse_nmea / parse_binary with blocks of receiver
// output; the window thread calls snapshot once a second and clears the seen
// flags. A mutex guards the model for the short parse-and-update of one block
// and for the copy, so a snapshot never mixes two updates. The seen flags, the
// tick of the last data, the intervals and the output mode are atomics that
// the window reads without the lock.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>

#include <plat/machine.h>

#include <monitor/fix_model.h>
#include <monitor/sirf_collector.h>

namespace merrow {

enum class Sentence : int { Gga, Gll, Gsa, Gsv, Rmc, Vtg };
inline constexpr int kSentenceCount = 6;

// A tracker channel of the binary output (message 4 and 13).
struct TrackerChannel {
  uint8_t prn = 0;
  uint16_t azimuth = 0;  // degrees
  uint8_t elevation = 0;  // degrees
  uint8_t signal = 0;     // highest of the ten levels, dB-Hz
  uint16_t state = 0;
};

// What the binary messages carry beside the fix model.
struct BinaryDetails {
  std::array<int32_t, 3> ecef{};         // metres
  std::array<double, 3> ecefVelocity{};  // km/h
  uint8_t mode1 = 0;
  uint8_t mode2 = 0;
  double hdop = 0.0;
  uint8_t satellitesInFix = 0;
  std::array<TrackerChannel, kSlotCount> channels{};
};

class FixParser {
 public:
  using TickSource = uint32_t (*)();

  // The time zone of the environment is read here, once.
  explicit FixParser(TickSource ticks = &plat::GetTickCount);
  FixParser(const FixParser&) = delete;
  FixParser& operator=(const FixParser&) = delete;

  // Text sentences. Each sentence must end in CR or LF inside the block; a
  // checksum is optional, but one that is there must be right. Anything else
  // is skipped.
  void parse_nmea(const char* block, size_t length);
  // Binary frames; a frame may run across several blocks.
  void parse_binary(const uint8_t* block, size_t length);

  // Copies the whole model (rebuilding the in-view slots from the tracker
  // table while binary data is in use).
  void snapshot(FixModel& destination);

  // Called on the parsing thread after every sentence or frame taken, with
  // the snapshot as it stands then and the output mode. It runs under the
  // model's lock: it must not call back into the parser. Set it before
  // parsing starts.
  using MessageHook = std::function<void(const FixModel& snapshot, bool binaryMode)>;
  void set_message_hook(MessageHook hook) { hook_ = std::move(hook); }
  // Called on the parsing thread with the payload of every good binary
  // frame, before it is taken; the same rules as for the message hook.
  using FrameHook = std::function<void(const uint8_t* payload, size_t size)>;
  void set_frame_hook(FrameHook hook) { frameHook_ = std::move(hook); }
  // Zeroes the model and the binary tables and drops a half-collected frame.
  void clear();

  bool seen(Sentence type) const;
  void clear_seen();
  // Time between the last two sentences of a type, in ms (GSV: between epochs).
  uint32_t interval_ms(Sentence type) const;
  uint32_t last_data_tick() const { return lastDataTick_.load(); }
  void set_last_data_tick(uint32_t tick) { lastDataTick_.store(tick); }
  // False for NMEA output, true for SiRF binary output.
  bool binary_mode() const { return binaryMode_.load(); }
  BinaryDetails binary_details() const;

 private:
  static constexpr int kMaxFields = 24;
  struct Fields {
    std::array<std::string_view, kMaxFields> text{};
    int count = 0;
    std::string_view operator[](int i) const { return i < count ? text[i] : std::string_view{}; }
  };

  void take_sentence(Sentence type, std::string_view sentence);
  void record_interval(Sentence type, uint32_t now);
  void parse_gga(const Fields& f);
  void parse_gll(const Fields& f);
  void parse_rmc(const Fields& f);
  void parse_vtg(const Fields& f);
  void parse_gsa(const Fields& f);
  void parse_gsv(const Fields& f);
  // UTC time of day to local time; with a known date the date rolls too.
  void store_local_time(int hour, int minute, int second, int millisecond, bool withDate);

  void dispatch_frame(const uint8_t* payload, size_t length);
  // The snapshot's copy; mutex_ held.
  void copy_model(FixModel& destination);
  void message_taken();
  void take_navigation(const uint8_t* p, size_t n);
  void take_tracker(const uint8_t* p, size_t n);
  void take_visible_list(const uint8_t* p, size_t n);

  TickSource ticks_;
  MessageHook hook_;
  FrameHook frameHook_;
  int32_t biasSeconds_ = 0;  // seconds, UTC minus local, when the model was created

  mutable std::mutex mutex_;  // guards everything below that is not atomic
  FixModel model_;
  BinaryDetails binary_;
  SirfCollector collector_;
  bool rmcSeen_ = false;  // for the rest of the run, not reset by clear
  std::array<uint32_t, kSentenceCount> lastSentenceTick_{};
  std::array<bool, kSentenceCount> sentenceCounted_{};

  std::array<std::atomic<bool>, kSentenceCount> seen_{};
  std::array<std::atomic<uint32_t>, kSentenceCount> interval_{};
  std::atomic<uint32_t> lastDataTick_{0};
  std::atomic<bool> binaryMode_{false};
};

}  // namespace merrow
