// The test and receiver settings in the registry, and the dialog's choices.
#include <gtest/gtest.h>

#include <algorithm>

#include <plat/registry.h>

#include "../../platform/temp_root.h"
#include <monitor/logic/receiver_settings.h>
#include <monitor/logic/test_request.h>
#include <monitor/logic/test_settings.h>

namespace {

using namespace merrow;

// Reads a DWORD from the options key. 0xDEAD stands for a missing key or value, so a missing entry
// fails the comparison instead of passing as 0, and a missing key also fails the EXPECT.
uint32_t stored(const char* name) {
  const auto key = plat::RegKey::Open(kMonitorOptionsKey);
  EXPECT_TRUE(key.has_value());
  return key ? key->QueryDword(name).value_or(0xDEAD) : 0xDEAD;
}

// TempRoot starts from an empty registry, so the load falls back to the defaults.
TEST(TestSettings, DefaultsAndRoundTrip) {
  TempRoot root;
  EXPECT_EQ(load_test_settings(), TestSettings{});
  const TestSettings defaults;
  EXPECT_EQ(defaults.type, 0u);
  EXPECT_EQ(defaults.durationType, 1u);
  EXPECT_EQ(defaults.duration, 120u);
  EXPECT_EQ(defaults.overwrite, 0u);
  EXPECT_EQ(defaults.delay, 5u);
  EXPECT_EQ(defaults.delayType, 1u);

  // The aggregate order is type, durationType, duration, overwrite, delay, delayType, matching the
  // registry values checked below.
  const TestSettings changed{2, 0, 7, 1, 30, 0};
  ASSERT_TRUE(save_test_settings(changed));
  EXPECT_EQ(stored("tType"), 2u);
  EXPECT_EQ(stored("tDurType"), 0u);
  EXPECT_EQ(stored("tDuration"), 7u);
  EXPECT_EQ(stored("tOverwrite"), 1u);
  EXPECT_EQ(stored("tDelay"), 30u);
  EXPECT_EQ(stored("tDelayType"), 0u);
  EXPECT_EQ(load_test_settings(), changed);
}

// make_test_plan returns an error text, or an empty string on success. The duration is checked
// before the reset choice, so the first call reports the duration even though a choice was made.
TEST(TestRequest, DialogChecksAndUnits) {
  TestRequest request;
  request.duration = 0;
  request.resetChoice = ResetChoice::ResetFrequency;
  TestPlan plan;
  EXPECT_EQ(make_test_plan(request, plan), "Please, specify a valid test duration!");
  request.duration = 2;
  request.resetChoice = ResetChoice::None;
  EXPECT_EQ(make_test_plan(request, plan), "Please, select the reset frequency type.");

  // Hours become minutes: 2 hours gives 120 with the minutes type. Reset frequency takes
  // periodMinutes (15) as the delay and leaves holdSeconds unused.
  request.unit = DurationUnit::Hours;
  request.resetChoice = ResetChoice::ResetFrequency;
  request.periodMinutes = 15;
  request.holdSeconds = 9;
  request.type = ResetType::OnOff;
  ASSERT_EQ(make_test_plan(request, plan), "");
  EXPECT_EQ(plan.duration, 120u);
  EXPECT_EQ(plan.durationType, kDurationMinutes);
  EXPECT_EQ(plan.mode, kResetFrequency);
  EXPECT_EQ(plan.delay, 15u);
  EXPECT_EQ(plan.type, ResetType::OnOff);

  // The same plan is filled again. The Runs unit keeps the count of 2, and FixesBeforeReset takes
  // holdSeconds (9) as the delay in place of the period.
  request.unit = DurationUnit::Runs;
  request.resetChoice = ResetChoice::FixesBeforeReset;
  ASSERT_EQ(make_test_plan(request, plan), "");
  EXPECT_EQ(plan.duration, 2u);
  EXPECT_EQ(plan.durationType, kDurationRuns);
  EXPECT_EQ(plan.mode, kFixesBeforeReset);
  EXPECT_EQ(plan.delay, 9u);

  // What the next dialog shows after this test.
  const TestRequest again = request_from_settings(settings_for_plan(plan), plan.logPath);
  EXPECT_EQ(again.unit, DurationUnit::Runs);
  EXPECT_EQ(again.resetChoice, ResetChoice::FixesBeforeReset);
  EXPECT_EQ(again.holdSeconds, 9u);
  EXPECT_EQ(again.type, ResetType::OnOff);
  // A stored reset mode the dialog does not know selects neither button.
  TestSettings odd;
  // 7 matches neither reset mode, so the request falls back to None.
  odd.delayType = 7;
  EXPECT_EQ(request_from_settings(odd, "x").resetChoice, ResetChoice::None);
}

TEST(ReceiverSettings, EmptyKeyLoadsTheTableDefaults) {
  TempRoot root;
  const ReceiverSettings s = load_receiver_settings();
  EXPECT_EQ(s.operatingMode, 3);
  EXPECT_EQ(s.dgpsMode, 0);
  EXPECT_EQ(s.dynamics, 5);
  EXPECT_EQ(s.maxOscOffset, 2.0f);
  EXPECT_EQ(s.elevationMask, 5.0f);
  EXPECT_EQ(s.signalMask, 20.0f);
  EXPECT_EQ(s.dopMask, 12.0f);
  EXPECT_EQ(s.pdopSwitch, 6.0f);
  // The load default for maxOscOffset is 2.0, while the Default button gives 8.0; the two sets are
  // kept apart.
  EXPECT_EQ(receiver_default_button_settings().maxOscOffset, 8.0f) << "the Default button differs from the load default";
}

TEST(ReceiverSettings, ChoicesMapToStoredValues) {
  TempRoot root;
  const auto& amu = receiver_field_choices(ReceiverField::SignalMask);
  // find returns end when the label is absent, which makes the index equal to size; the ASSERT_LT
  // stops the test there.
  const int index35 = static_cast<int>(std::find(amu.begin(), amu.end(), "3.5") - amu.begin());
  ASSERT_LT(index35, static_cast<int>(amu.size()));
  const auto& dop = receiver_field_choices(ReceiverField::DopMask);
  const int index30 = static_cast<int>(std::find(dop.begin(), dop.end(), "30") - dop.begin());
  ASSERT_LT(index30, static_cast<int>(dop.size()));

  ReceiverSettings s;
  // Choices go from index to value to setting. The "3.5" signal mask is stored as 35, and
  // PdopSwitch index 6 is stored as 9.
  set_receiver_setting(s, ReceiverField::SignalMask, receiver_value_for_index(ReceiverField::SignalMask, index35));
  set_receiver_setting(s, ReceiverField::DopMask, receiver_value_for_index(ReceiverField::DopMask, index30));
  set_receiver_setting(s, ReceiverField::PdopSwitch, receiver_value_for_index(ReceiverField::PdopSwitch, 6));
  set_receiver_setting(s, ReceiverField::OperatingMode, receiver_value_for_index(ReceiverField::OperatingMode, 6));
  ASSERT_TRUE(save_receiver_settings(s));
  EXPECT_EQ(stored("fltAmuMask"), 35u);
  EXPECT_EQ(stored("fltDopMask"), 30u);
  EXPECT_EQ(stored("fltPdopSwitch"), 9u);
  EXPECT_EQ(stored("ucOprtngDim"), 6u);
  // maxOscOffset is never set on s, so it keeps 2, the same value an empty key loads.
  EXPECT_EQ(stored("fltMaxOscOffset"), 2u);
  // Loading returns the same struct, so the scaling applied on save is undone on load.
  EXPECT_EQ(load_receiver_settings(), s);
}

TEST(ReceiverSettings, StoredValuesSelectTheirChoice) {
  // This is the inverse of the previous test: 35 selects index 5, the "3.5" choice.
  EXPECT_EQ(receiver_index_for_value(ReceiverField::SignalMask, 35), 5);
  EXPECT_EQ(receiver_index_for_value(ReceiverField::DopMask, 30), 2);
  EXPECT_EQ(receiver_index_for_value(ReceiverField::MaxOscOffset, 8), 6);
  EXPECT_EQ(receiver_index_for_value(ReceiverField::Dynamics, 5), 5);
  // Values the list does not hold (another tool wrote them) take the nearest.
  EXPECT_EQ(receiver_index_for_value(ReceiverField::DopMask, 1000), 3);
  EXPECT_EQ(receiver_index_for_value(ReceiverField::ElevationMask, 0), 0);
  EXPECT_EQ(receiver_index_for_value(ReceiverField::OperatingMode, 99), 6);
}

}  // namespace
