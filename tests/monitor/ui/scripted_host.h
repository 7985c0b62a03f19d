// A TTFF host whose receiver follows a script: after each reset the old fix
// stays visible for a few ticks, then the fix is gone until the time to
// first fix has passed. One tick is one second of its clock.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <monitor/logic/ttff_test.h>

namespace merrow_test {

using merrow::FixModel;
using merrow::LocalTime;
using merrow::ResetType;

inline FixModel fixed_model() {
  FixModel m;
  m.fixValid = 1;
  m.fixQuality = 1;
  m.fixMode = 3;
  m.latitude = 48117300;    // 48.1173 N
  m.longitude = -11516666;  // 11.516666 W
  for (int i = 0; i < 4; ++i) m.inView[static_cast<size_t>(i)] = {static_cast<uint8_t>(i + 3), 40, static_cast<uint8_t>(30 + i), 90};
  return m;
}

inline FixModel no_fix_model() {
  FixModel m;
  m.fixMode = 1;
  m.inView[0] = {7, 20, 0, 180};
  return m;
}

class ScriptedHost : public merrow::TtffHost {
 public:
  int staleTicks = 0;    // ticks the monitor still shows the old fix after a reset
  int ttffTicks = 30;    // seconds without a fix after a reset; < 0: never a fix
  // When not empty, the k-th reset's ttffTicks (the last one repeats).
  std::vector<int> ttffPerReset;
  int finished = 0;  // test_finished() calls
  bool flowing = true;
  uint64_t nowMs = 0;
  std::vector<ResetType> resets;
  int snapshots = 0;

  void send_reset(ResetType type) override {
    resets.push_back(type);
    // Only a reset of a receiver that had a fix leaves an old fix on show;
    // a reset repeated meanwhile restarts the receiver but shows nothing new.
    if (receiver_has_fix()) staleEnd_ = tick_ + staleTicks;
    resetTick_ = tick_;
    everReset_ = true;
    if (!ttffPerReset.empty()) ttffTicks = ttffPerReset[std::min(resets.size(), ttffPerReset.size()) - 1];
  }
  void snapshot(FixModel& model) override {
    ++snapshots;
    model = (receiver_has_fix() || tick_ <= staleEnd_) ? fixed_model() : no_fix_model();
  }
  bool data_flowing() override { return flowing; }
  uint64_t now_ms() override { return nowMs; }
  // 2024/05/01 12:00:00 plus the clock.
  void test_finished() override { ++finished; }
  LocalTime local_time() override {
    const int s = static_cast<int>(nowMs / 1000);
    return {2024, 5, 1, 12 + s / 3600, s / 60 % 60, s % 60};
  }

  // One second passes, then the test ticks.
  merrow::TickOutcome tick(merrow::TtffTest& test) {
    nowMs += 1000;
    ++tick_;
    FixModel model;
    return test.tick(model);
  }
  // Ticks until the test ends (or the limit is reached); returns the ticks.
  int run_to_end(merrow::TtffTest& test, int limit = 100000) {
    int ticks = 0;
    while (test.running() && ticks < limit) {
      tick(test);
      ++ticks;
    }
    return ticks;
  }

 private:
  // The fix is back once more than ttffTicks seconds passed since the last reset.
  bool receiver_has_fix() const { return !everReset_ || (ttffTicks >= 0 && tick_ - resetTick_ > ttffTicks); }

  bool everReset_ = false;
  int tick_ = 0;
  int resetTick_ = 0;
  int staleEnd_ = -1;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A folder of its own for each test's log files.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/merrow-ui-test-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace merrow_test
