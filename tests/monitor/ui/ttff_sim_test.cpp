// The TTFF test against the simulated receiver. One test second passes in
// kTickMs of real time: the receiver's times to first fix are scaled by the
// same factor, and the test's clock and log times follow the ticks.
#include <algorithm>
#include <sstream>

#include <monitor/logic/reset_sender.h>
#include <monitor/logic/ttff_test.h>
#include "scripted_host.h"
#include "sim_fixture.h"

namespace {

using namespace merrow;
using merrow_test::SimLinkTest;
using merrow_test::TempFolder;
using merrow_test::lines_of;
using merrow_test::read_file;

constexpr int kTickMs = 50;
constexpr double kScale = kTickMs / 1000.0;

class ScaledHost : public TtffHost {
 public:
  ScaledHost(SerialLink& link, CommandPort& port, Scheduler& scheduler) : link_(link), sender_(port, scheduler) {}
  void send_reset(ResetType type) override { sender_.send(type); }
  void snapshot(FixModel& model) override { link_.parser().snapshot(model); }
  bool data_flowing() override { return plat::GetTickCount() - link_.parser().last_data_tick() <= 5000; }
  uint64_t now_ms() override { return seconds_ * 1000; }
  LocalTime local_time() override {
    const int s = static_cast<int>(seconds_);
    return {2024, 5, 1, 12 + s / 3600, s / 60 % 60, s % 60};
  }
  // One test second.
  void tick(TtffTest& test) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
    ++seconds_;
    FixModel model;
    test.tick(model);
  }

 private:
  SerialLink& link_;
  ResetSender sender_;
  uint64_t seconds_ = 0;
};

class TtffAgainstReceiver : public SimLinkTest {
 protected:
  void start_receiver(double ttffWarmSeconds) {
    sim::ReceiverOptions options;
    options.epochMs = 200;  // as much output as the reader takes in comfortably
    options.ttffScale = kScale;
    options.ttffWarmSeconds = ttffWarmSeconds;
    start(options);
    ASSERT_TRUE(wait_until([&] { return monitor_sees_fix(); }));
  }

  TestPlan plan(uint32_t runs) const {
    TestPlan p;
    p.type = ResetType::Warm;
    p.mode = kResetFrequency;
    p.delay = 1;
    p.durationType = kDurationRuns;
    p.duration = runs;
    p.logPath = (folder_.path() / "gpsApiTest.txt").string();
    p.overwrite = true;
    return p;
  }

  TempFolder folder_;
};

TEST_F(TtffAgainstReceiver, ThreeRunsOfOneMinute) {
  start_receiver(20.0);
  ScaledHost host(link_, port_, scheduler_);
  TtffTest test(host);
  test.start(plan(3));
  int ticks = 0;
  while (test.running() && ticks < 400) {
    host.tick(test);
    ++ticks;
  }
  ASSERT_FALSE(test.running());
  const auto lines = lines_of(read_file(plan(3).logPath));
  ASSERT_EQ(lines.size(), 10u);
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(lines[5 + run]);
    // Run number, begin time about a minute after the previous one (the
    // reset is repeated while the old fix is still on show), fix time.
    EXPECT_EQ(lines[5 + run].substr(0, 9), "00" + std::to_string(run + 1) + ",  12:");
    const int minute = std::stoi(lines[5 + run].substr(9, 2));
    EXPECT_EQ(minute, run);
    const int fixTime = std::stoi(lines[5 + run].substr(18, 3));
    EXPECT_GE(fixTime, 15);
    EXPECT_LE(fixTime, 30);
  }
  EXPECT_EQ(lines[8].substr(0, 49), " Fail Count = 0( 0.00%), Success Count = 3(100.00");
  EXPECT_EQ(lines[9].substr(0, 25), " Runs = 3, Failures = 0, ");
  // The same runs as CSV: the fix times of the log, and where the receiver was.
  const auto csv = lines_of(read_file(folder_.path() / "gpsApiTest.csv"));
  ASSERT_EQ(csv.size(), 4u);
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(csv[1 + run]);
    EXPECT_EQ(csv[1 + run].substr(0, 17), "2024-05-01 12:0" + std::to_string(run) + ":");
    EXPECT_EQ(csv[1 + run].substr(19, 6), ",Warm,");
    EXPECT_EQ(std::stoi(csv[1 + run].substr(25)), std::stoi(lines[5 + run].substr(18, 3)));
    EXPECT_EQ(std::count(csv[1 + run].begin(), csv[1 + run].end(), '.'), 2) << "a position in decimal degrees";
  }
  EXPECT_GE(receiver_->ResetCount(), 3u);
  for (const std::string& s : receiver_->ReceivedSentences()) EXPECT_EQ(s, "$PSRF104,0,0,0,96000,237759,922,12,2*28");
}

TEST_F(TtffAgainstReceiver, ReceiverThatNeverFindsAFix) {
  start_receiver(100000.0);
  ScaledHost host(link_, port_, scheduler_);
  TtffTest test(host);
  test.start(plan(1));
  int ticks = 0;
  while (test.running() && ticks < 200) {
    host.tick(test);
    ++ticks;
  }
  ASSERT_FALSE(test.running());
  const auto lines = lines_of(read_file(plan(1).logPath));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[5].substr(0, 21), "001,  12:00:00,   -01");
  EXPECT_EQ(lines[6], " Fail Count = 1(100.00%), Success Count = 0( 0.00%), Max = N/A, Min = N/A, Average = N/A");
  EXPECT_EQ(lines[7], " Runs = 1, Failures = 1, Min = N/A, Median = N/A, 95th Percentile = N/A, Max = N/A");
}

}  // namespace
