// The Datalog page's logic: the event check, the block it sends, its
// enabling rules, and how it reads the receiver's block.
#include "settings_fixture.h"

#include <link/cmd_msg.h>
#include <settings/datalogger_param.h>
#include <settings/texts.h>

#include <cstring>

namespace {

using D = CDataLoggerParam;

// Assembles a 32-bit value low byte first, whatever the host's byte order.
uint32_t U32At(const sim::Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
float FloatAt(const sim::Bytes& b, size_t at) {
  const uint32_t bits = U32At(b, at);
  float value;
  // memcpy moves the bits into a float without breaking aliasing rules.
  std::memcpy(&value, &bits, 4);
  return value;
}

struct DatalogPage : ::testing::Test {
  // Fixtures derived from this one pass other receiver contents here.
  explicit DatalogPage(const sim::ReceiverOptions& options = FullReceiver()) : rx(options) {}
  void SetUp() override {
    ASSERT_TRUE(rx.connected);
    // LoadParams comes before Create, so the page fills its controls from values that are already
    // loaded.
    ASSERT_EQ(p.logic.LoadParams(), 1);
    ASSERT_EQ(p.logic.Create(&p.page), 1);
  }
  void Check(int id, int on) {
    // Setting the box only changes its state, so the matching handler is called next, as a click
    // would, to run the enabling rules.
    p[id].SetChecked(on);
    switch (id) {
      case D::kIdEnableDatalog: ASSERT_EQ(p.logic.EnalbeDataLogChanged(), 1); break;
      case D::kIdConstantDistance: ASSERT_EQ(p.logic.ConstantDistanceChanged(), 1); break;
      case D::kIdConstantTime: ASSERT_EQ(p.logic.ConstantTimeChanged(), 1); break;
      case D::kIdSpeedingLimit: ASSERT_EQ(p.logic.SpeedLimitChanged(), 1); break;
      default: break;
    }
  }
  void PickTime(int days, int hours, int minutes, int seconds) {
    // Selections are list indices, and each list starts at 0, so an index equals its value.
    p[D::kIdDays].SetSelection(days);
    p[D::kIdHours].SetSelection(hours);
    p[D::kIdMinutes].SetSelection(minutes);
    p[D::kIdSeconds].SetSelection(seconds);
  }
  // The datalog block of the last SetDatalogParam, without its ID.
  sim::Bytes LastBlock() {
    auto frames = rx.Frames(kCmdSetDatalogParam);
    if (frames.empty()) return {};
    // Byte 0 of a frame is the command ID, so the block starts one byte in.
    return sim::Bytes(frames.back().begin() + 1, frames.back().end());
  }
  sim::Bytes HeldBlock() {
    auto block = rx.receiver->ParameterBlock();
    // The datalog block starts at byte 68 of the receiver's parameter block.
    return sim::Bytes(block.begin() + 68, block.end());
  }
  ConnectedReceiver rx;
  MemoryPageOf<D> p{rx.manager};
};

TEST_F(DatalogPage, LoggingWithoutAnEventSendsNothingAndLoggingOffStillSends) {
  Check(D::kIdEnableDatalog, 1);
  Check(D::kIdConstantTime, 0);
  Check(D::kIdConstantDistance, 0);
  Check(D::kIdSpeedingLimit, 0);
  // Set returns 1 even when it refuses for lack of an event: it only shows the message.
  EXPECT_EQ(p.logic.Set(), 1);
  EXPECT_EQ(p.messages.shown, std::vector<std::string>{settings::kTextChooseLogEvent});
  EXPECT_TRUE(rx.CommandIds().empty());

  Check(D::kIdEnableDatalog, 0);
  ASSERT_EQ(p.logic.Set(), 1);
  sim::Bytes sent = LastBlock();
  // Six 32-bit words, read below as on flag, when-full, altitude, time, distance and speed.
  ASSERT_EQ(sent.size(), 24u);
  // With logging off the event check is skipped and the block is still sent, its first word 0.
  EXPECT_EQ(U32At(sent, 0), 0u);
  EXPECT_EQ(HeldBlock(), sent);
  EXPECT_EQ(p.messages.shown.back(), settings::kTextSuccessful);
}

TEST_F(DatalogPage, ConstantTimeIsFoldedIntoSeconds) {
  Check(D::kIdEnableDatalog, 1);
  Check(D::kIdConstantTime, 1);
  PickTime(1, 2, 3, 4);
  ASSERT_EQ(p.logic.Set(), 1);
  // 1*86400 + 2*3600 + 3*60 + 4 = 93784.
  EXPECT_EQ(U32At(LastBlock(), 12), 93784u);
  EXPECT_EQ(U32At(HeldBlock(), 12), 93784u);

  // The lists go up to 24 hours and 60 minutes and seconds.
  PickTime(0, 24, 60, 60);
  ASSERT_EQ(p.logic.Set(), 1);
  // The parts are simply added, so 24*3600 + 60*60 + 60 = 90060, and 60 minutes counts as a whole
  // hour.
  EXPECT_EQ(U32At(LastBlock(), 12), 90060u);

  // All at 0 passes the event check and sends 0.
  PickTime(0, 0, 0, 0);
  ASSERT_EQ(p.logic.Set(), 1);
  EXPECT_EQ(U32At(LastBlock(), 12), 0u);
  // Three sends, three success messages, and nothing else shown.
  EXPECT_EQ(p.messages.shown, std::vector<std::string>(3, settings::kTextSuccessful));
}

TEST_F(DatalogPage, EventsAltitudeAndFullMemoryReachTheReceiver) {
  Check(D::kIdEnableDatalog, 1);
  Check(D::kIdConstantTime, 0);
  Check(D::kIdConstantDistance, 1);
  p[D::kIdDistance].SetText("250");
  Check(D::kIdSpeedingLimit, 1);
  p[D::kIdSpeed].SetText("88.5");
  p[D::kIdIncludeAltitude].SetChecked(1);
  p[D::kIdOverwrite].SetChecked(0);
  p[D::kIdStop].SetChecked(1);
  ASSERT_EQ(p.logic.Set(), 1);
  sim::Bytes held = HeldBlock();
  EXPECT_EQ(held, LastBlock());
  EXPECT_EQ(U32At(held, 0), 1u);
  EXPECT_EQ(U32At(held, 4), 0u);   // stop when full
  EXPECT_EQ(U32At(held, 8), 0u);   // with altitude
  EXPECT_EQ(U32At(held, 12), 0u);  // time off
  EXPECT_EQ(U32At(held, 16), 250u);
  // The speed is held as a float, not an integer.
  EXPECT_FLOAT_EQ(FloatAt(held, 20), 88.5f);

  p[D::kIdIncludeAltitude].SetChecked(0);
  Check(D::kIdSpeedingLimit, 0);
  ASSERT_EQ(p.logic.Set(), 1);
  // Unchecking altitude sets this word to 1, so the flag is inverted.
  EXPECT_EQ(U32At(HeldBlock(), 8), 1u);
  // A speed limit that is off is sent as all-zero bits.
  EXPECT_EQ(U32At(HeldBlock(), 20), 0u);
}

TEST_F(DatalogPage, CheckedFieldOutsideItsRangeIsRefusedBeforeSending) {
  Check(D::kIdEnableDatalog, 1);
  Check(D::kIdConstantDistance, 1);
  p[D::kIdDistance].SetText("9");
  // A value out of range makes Set return 0, unlike a missing event.
  EXPECT_EQ(p.logic.Set(), 0);
  p[D::kIdDistance].SetText("10");
  Check(D::kIdSpeedingLimit, 1);
  p[D::kIdSpeed].SetText("1000");
  // 10 is the lowest distance allowed, so only the speed of 1000, above 999, is refused.
  EXPECT_EQ(p.logic.Set(), 0);
  EXPECT_EQ(p.messages.shown, (std::vector<std::string>{"Please enter an integer between 10 and 100000.",
                                                        "Please enter a number between 1 and 999."}));
  EXPECT_TRUE(rx.CommandIds().empty());
}

TEST_F(DatalogPage, EnablingRulesFollowTheCheckBoxes) {
  const std::vector<int> inputs{D::kIdConstantDistance, D::kIdDistance, D::kIdConstantTime, D::kIdDays,
                                D::kIdHours, D::kIdMinutes, D::kIdSeconds, D::kIdSpeedingLimit,
                                D::kIdSpeed, D::kIdIncludeAltitude, D::kIdOverwrite, D::kIdStop};
  Check(D::kIdEnableDatalog, 0);
  // With logging off every field below it is disabled, whatever its box holds.
  for (int id : inputs) EXPECT_FALSE(p[id].Enabled()) << id;

  Check(D::kIdConstantDistance, 1);  // as the receiver could have it
  p[D::kIdConstantTime].SetChecked(0);
  p[D::kIdSpeedingLimit].SetChecked(0);
  Check(D::kIdEnableDatalog, 1);
  // Enabling logging enables only the fields whose boxes are checked, here the distance.
  EXPECT_TRUE(p[D::kIdDistance].Enabled());
  for (int id : {D::kIdDays, D::kIdHours, D::kIdMinutes, D::kIdSeconds, D::kIdSpeed})
    EXPECT_FALSE(p[id].Enabled()) << id;
  for (int id : {D::kIdConstantDistance, D::kIdConstantTime, D::kIdSpeedingLimit, D::kIdIncludeAltitude,
                 D::kIdOverwrite, D::kIdStop})
    EXPECT_TRUE(p[id].Enabled()) << id;

  Check(D::kIdConstantTime, 1);
  EXPECT_TRUE(p[D::kIdSeconds].Enabled());
  Check(D::kIdSpeedingLimit, 1);
  EXPECT_TRUE(p[D::kIdSpeed].Enabled());
  Check(D::kIdConstantDistance, 0);
  EXPECT_FALSE(p[D::kIdDistance].Enabled());
}

sim::ReceiverOptions WithDatalog(uint32_t seconds, uint32_t metres, float speed) {
  sim::ReceiverOptions options = FullReceiver();
  options.datalog.enabled = 1;
  options.datalog.intervalSeconds = seconds;
  options.datalog.intervalMetres = metres;
  options.datalog.speedLimitKmh = speed;
  options.datalog.withoutAltitude = 1;
  return options;
}

struct DatalogPageHourly : DatalogPage {
  // 3661 seconds is 0 days, 1 hour, 1 minute and 1 second.
  DatalogPageHourly() : DatalogPage(WithDatalog(3661, 0, 0.0f)) {}
};

TEST_F(DatalogPageHourly, ShowsTheReceiverTimeAndDefaultsForEventsOff) {
  EXPECT_TRUE(p[D::kIdConstantTime].Checked());
  EXPECT_EQ(p[D::kIdDays].Selection(), 0);
  EXPECT_EQ(p[D::kIdHours].Selection(), 1);
  EXPECT_EQ(p[D::kIdMinutes].Selection(), 1);
  EXPECT_EQ(p[D::kIdSeconds].Selection(), 1);
  EXPECT_FALSE(p[D::kIdConstantDistance].Checked());
  // Events that are off show defaults: 20 for distance and 100.00 for speed.
  EXPECT_EQ(p[D::kIdDistance].Text(), "20");
  EXPECT_FALSE(p[D::kIdSpeedingLimit].Checked());
  EXPECT_EQ(p[D::kIdSpeed].Text(), "100.00");
  // withoutAltitude set leaves this box unchecked.
  EXPECT_FALSE(p[D::kIdIncludeAltitude].Checked());
  EXPECT_TRUE(p[D::kIdOk].Enabled());
}

struct DatalogPageNoTime : DatalogPage {
  DatalogPageNoTime() : DatalogPage(WithDatalog(0, 40, 55.5f)) {}
};

TEST_F(DatalogPageNoTime, TimeZeroReadsAsConstantTimeOff) {
  // An interval of 0 seconds reads as constant time off, not as a zero interval.
  EXPECT_FALSE(p[D::kIdConstantTime].Checked());
  EXPECT_TRUE(p[D::kIdConstantDistance].Checked());
  EXPECT_EQ(p[D::kIdDistance].Text(), "40");
  EXPECT_TRUE(p[D::kIdSpeedingLimit].Checked());
  // The speed is shown with two decimals.
  EXPECT_EQ(p[D::kIdSpeed].Text(), "55.50");
}

TEST(DatalogPageOffline, LoadsBeforeItsPageExistsAndShowsDefaultsWithOkDisabled) {
  TempRoot root;
  connection::CConnectionManager manager;
  MemoryPageOf<D> p{manager};
  EXPECT_EQ(p.logic.LoadParams(), 1);  // the sheet never creates this page
  ASSERT_EQ(p.logic.Create(&p.page), 1);
  // Without a connection Ok stays disabled.
  EXPECT_FALSE(p[D::kIdOk].Enabled());
  // The lists run 0 to 100 days, 0 to 24 hours, and 0 to 60 minutes and seconds.
  EXPECT_EQ(p[D::kIdDays].Count(), 101);
  EXPECT_EQ(p[D::kIdHours].Count(), 25);
  EXPECT_EQ(p[D::kIdMinutes].Count(), 61);
  EXPECT_EQ(p[D::kIdSeconds].Count(), 61);
}

}  // namespace
