// The fix model as gpsd reports a receiver, so that scripts written for
// gpsd read merrow-decode: a TPV object (time, position, altitude, speed,
// track, fix mode) for every epoch, and before it a SKY object (the
// satellites in view, which of them are used, the DOPs) whenever those
// changed.
//
// An epoch is a new receiver time: an RMC (or, before any RMC, a GGA or GLL)
// with another time, or a navigation message with another time of week. The
// report is made from the model as that message left it. Times are UTC; the
// model must come from a parser made in the UTC zone.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <monitor/fix_model.h>

namespace merrow {

class GpsdReport {
 public:
  // device: what "device" says in every object (the input's name).
  explicit GpsdReport(const std::string& device);

  // After every message: appends the objects due, one line each.
  void on_message(const FixModel& model, bool binaryMode, std::string& out);
  // At the end of the input: a SKY line when the satellites changed after
  // the last epoch's.
  void finish(std::string& out);

 private:
  struct Epoch {
    uint16_t year = 0;
    uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    uint16_t millisecond = 0;
    uint32_t week = 0, timeOfWeek = 0;
    bool operator==(const Epoch&) const = default;
  };
  struct Sky {
    std::array<SatelliteInView, kSlotCount> inView{};
    std::array<uint8_t, kSlotCount> usedPrns{};
    uint16_t pdop = 0, hdop = 0, vdop = 0;
    float binaryHdop = 0.0f;
    bool operator==(const Sky&) const = default;
  };
  static Epoch epoch_of(const FixModel& m);
  static Sky sky_of(const FixModel& m);
  void append_tpv(const FixModel& m, bool binaryMode, std::string& out) const;
  void append_sky(const FixModel& m, bool binaryMode, std::string& out) const;

  std::string tpvStart_;
  std::string skyStart_;
  Epoch epoch_;
  Sky sky_;
  bool skyShown_ = false;
  FixModel last_;
  bool lastBinary_ = false;
};

}  // namespace merrow
