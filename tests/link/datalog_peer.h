// A scripted receiver that holds a datalog, on the far side of a PtyPeer: it
// answers the datalog info, delete and transfer commands and streams blocks
// after a start, 100 at a time, one burst per acknowledgement, ending with a
// short block. Tests bend single blocks through `shape` to inject faults.
#pragma once

#include "pty_peer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <functional>
#include <mutex>

class DatalogPeer {
 public:
  // The frame to send for block `index` (data = the record's bytes); return
  // empty to lose it. Called with the peer's lock held.
  using Shape = std::function<Bytes(uint32_t index, const Bytes& data)>;

  DatalogPeer(PtyPeer& pty, std::vector<Bytes> records, float freeShare = 0.5f)
      : pty_(pty), records_(std::move(records)), freeShare_(freeShare) {
    reported_ = uint32_t(records_.size());
    pty_.SetResponder([this](const Bytes& p) { return Respond(p); });
  }
  ~DatalogPeer() { pty_.SetResponder(nullptr); }

  void SetShape(Shape shape) {
    std::lock_guard<std::mutex> g(mu_);
    shape_ = std::move(shape);
  }
  // The count the info command reports (the true count by default).
  void SetReported(uint32_t n) {
    std::lock_guard<std::mutex> g(mu_);
    reported_ = n;
  }
  // A silent receiver echoes the commands but sends no blocks.
  void SetSilent(bool silent) {
    std::lock_guard<std::mutex> g(mu_);
    silent_ = silent;
  }
  void SetDeleteStatus(uint8_t status) {
    std::lock_guard<std::mutex> g(mu_);
    deleteStatus_ = status;
  }
  // The name and firmware the parameter block reports at login.
  void SetIdentity(const std::string& name, const std::string& firmware) {
    std::lock_guard<std::mutex> g(mu_);
    name_ = name;
    firmware_ = firmware;
  }
  // Silent for `n` more acknowledgements (a lost stretch of the stream).
  void SkipBursts(int n) {
    std::lock_guard<std::mutex> g(mu_);
    skipBursts_ = n;
  }
  bool Deleted() {
    std::lock_guard<std::mutex> g(mu_);
    return deleted_;
  }
  int Starts() {
    std::lock_guard<std::mutex> g(mu_);
    return starts_;
  }

  static Bytes BlockFrame(uint32_t index, const Bytes& data) {
    Bytes p = {0x07, uint8_t(index), uint8_t(index >> 8)};
    p.insert(p.end(), data.begin(), data.end());
    return Frame(p);
  }

 private:
  Bytes Respond(const Bytes& p) {
    std::lock_guard<std::mutex> g(mu_);
    switch (p[0]) {
      case 0x01:  // the variant
        return Frame({0x01, 2});
      case 0x02:  // Ack
        return Frame({0x02, 0});
      case 0x49: {  // all parameters: name, firmware, then zeros
        Bytes r(93, 0);
        r[0] = 0x49;
        std::memcpy(r.data() + 1, name_.data(), std::min<size_t>(name_.size(), 14));
        std::memcpy(r.data() + 16, firmware_.data(), std::min<size_t>(firmware_.size(), 14));
        r[33] = 1;  // NMEA
        return Frame(r);
      }
      case 0x24: {
        Bytes r = {0x24, uint8_t(reported_), uint8_t(reported_ >> 8), uint8_t(reported_ >> 16),
                   uint8_t(reported_ >> 24), 0, 0, 0, 0};
        std::memcpy(r.data() + 5, &freeShare_, 4);
        return Frame(r);
      }
      case 0x34:
        if (deleteStatus_ == 1) {
          records_.clear();
          reported_ = 0;
          deleted_ = true;
        }
        return Frame({0x34, deleteStatus_});
      case 0x10: {
        if (p.size() < 17) return {};
        const uint32_t mode = p[5];
        Bytes out = Frame(p);
        if (mode == 1) {
          ++starts_;
          next_ = uint32_t(p[9] | p[10] << 8 | p[11] << 16 | p[12] << 24);
          streaming_ = true;
          endSent_ = false;
          Bytes burst = Burst();
          out.insert(out.end(), burst.begin(), burst.end());
        } else {
          streaming_ = false;
        }
        return out;
      }
      case 0x06:
        return streaming_ ? Burst() : Bytes{};
      default:
        return {};
    }
  }

  Bytes Burst() {
    Bytes out;
    if (silent_) return out;
    if (skipBursts_ > 0) {
      --skipBursts_;
      return out;
    }
    for (int k = 0; k < 100 && next_ < records_.size(); ++k, ++next_) {
      Bytes f = shape_ ? shape_(next_, records_[next_]) : BlockFrame(next_, records_[next_]);
      out.insert(out.end(), f.begin(), f.end());
    }
    if (next_ >= records_.size() && !endSent_) {
      endSent_ = true;
      Bytes f = Frame({0x07, uint8_t(next_), uint8_t(next_ >> 8)});
      out.insert(out.end(), f.begin(), f.end());
    }
    return out;
  }

  PtyPeer& pty_;
  std::mutex mu_;
  std::vector<Bytes> records_;
  float freeShare_;
  uint32_t reported_ = 0;
  Shape shape_;
  bool silent_ = false;
  int skipBursts_ = 0;
  std::string name_ = "TestLogger";
  std::string firmware_ = "3.13.1.56";
  uint8_t deleteStatus_ = 1;
  bool deleted_ = false;
  int starts_ = 0;
  uint32_t next_ = 0;
  bool streaming_ = false;
  bool endSent_ = false;
};
