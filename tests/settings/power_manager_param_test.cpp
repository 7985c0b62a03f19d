// The Mode page's logic: the power block it sends, the on-time list that
// grows and shrinks with the update rate, and the firmware build and variant
// rules that decide whether the page works.
#include "settings_fixture.h"

#include <link/cmd_msg.h>
#include <settings/power_manager_param.h>
#include <settings/texts.h>

namespace {

using P = CPowerManagerParam;

// Encodes a 32-bit value as four little-endian bytes, the byte order of the power frame.
sim::Bytes U32(uint32_t v) {
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
// Builds a whole SetPowerManager frame as the receiver records it: ID, mode, three zero bytes,
// then on-time, period and a trailing 1, each as four little-endian bytes, 17 bytes in all.
sim::Bytes PowerFrame(uint8_t mode, uint32_t onTime, uint32_t period) {
  sim::Bytes frame{kCmdSetPowerManager, mode, 0, 0, 0};
  for (const sim::Bytes& part : {U32(onTime), U32(period), U32(1)})
    frame.insert(frame.end(), part.begin(), part.end());
  return frame;
}

struct PowerPage : ::testing::Test {
  explicit PowerPage(const sim::ReceiverOptions& options = FullReceiver()) : rx(options) {}
  void SetUp() override {
    ASSERT_TRUE(rx.connected);
    ASSERT_EQ(p.logic.LoadParams(), 1);
    ASSERT_EQ(p.logic.Create(&p.page), 1);
  }
  // Checks exactly one mode button, as a radio group would, then lets the logic react to the
  // change.
  void Click(int modeId) {
    for (int id : P::kModeIds) p[id].SetChecked(id == modeId);
    ASSERT_EQ(p.logic.PowerModeChanged(), 1);
  }
  // Find looks the rate up by its text, so callers do not depend on the order of the list.
  void PickRate(const char* rate) {
    p[P::kIdUpdateRate].SetSelection(p[P::kIdUpdateRate].Find(rate));
    ASSERT_EQ(p.logic.UpdateRateChanged(), 1);
  }
  std::string OnTimeShown() { return p[P::kIdOnTime].Item(p[P::kIdOnTime].Selection()); }
  ConnectedReceiver rx;
  MemoryPageOf<P> p{rx.manager};
};

TEST_F(PowerPage, FixedModesSendTheirOwnRateAndOnTime) {
  Click(P::kIdMaxPerformance);
  ASSERT_EQ(p.logic.PMSet(), 1);
  Click(P::kIdOptimalBattery);
  ASSERT_EQ(p.logic.PMSet(), 1);
  Click(P::kIdIntelligentSwitch);
  ASSERT_EQ(p.logic.PMSet(), 1);
  // Each fixed mode sends its own values whatever the lists show: maximum performance is mode 0
  // with 600 and 1000, optimal battery mode 1 with 200 and 1000, intelligent switch mode 4 with
  // 200 and 1000.
  EXPECT_EQ(rx.Frames(kCmdSetPowerManager),
            (std::vector<sim::Bytes>{PowerFrame(0, 600, 1000), PowerFrame(1, 200, 1000),
                                     PowerFrame(4, 200, 1000)}));
  EXPECT_EQ(p.messages.shown, std::vector<std::string>(3, settings::kTextSuccessful));
}

TEST_F(PowerPage, ManualSettingSendsThePickedRateAndOnTime) {
  Click(P::kIdManual);
  EXPECT_TRUE(p[P::kIdUpdateRate].Enabled());
  EXPECT_TRUE(p[P::kIdOnTime].Enabled());
  PickRate("2");
  p[P::kIdOnTime].SetSelection(p[P::kIdOnTime].Find("900"));
  ASSERT_EQ(p.logic.PMSet(), 1);
  // Manual is mode 3, and the period is the picked rate times 1000: rate 2 gives 2000, sent with
  // the picked on-time of 900.
  const sim::Bytes expected = PowerFrame(3, 900, 2000);
  EXPECT_EQ(rx.Frames(kCmdSetPowerManager).back(), expected);
  auto held = rx.receiver->ParameterBlock();
  // The receiver holds the 16 payload bytes that follow the ID at offsets 36 to 51 of its
  // parameter block.
  EXPECT_EQ(sim::Bytes(held.begin() + 36, held.begin() + 52), sim::Bytes(expected.begin() + 1, expected.end()));
  EXPECT_EQ(p.messages.shown, std::vector<std::string>{settings::kTextSuccessful});
}

TEST_F(PowerPage, OnTimeListGrowsWithRateTwoAndShrinksBackToSixHundred) {
  Click(P::kIdManual);
  // At rate 1 the on-time list stops at 600; rate 2 extends it to 900 in steps of 100, and picking
  // the same rate again does not add the steps twice.
  EXPECT_EQ(p[P::kIdOnTime].Items(), (std::vector<std::string>{"200", "300", "400", "500", "600"}));
  PickRate("2");
  PickRate("2");  // picking it again adds nothing
  EXPECT_EQ(p[P::kIdOnTime].Items(),
            (std::vector<std::string>{"200", "300", "400", "500", "600", "700", "800", "900"}));
  p[P::kIdOnTime].SetSelection(p[P::kIdOnTime].Find("800"));
  // Going back to rate 1 drops 700 to 900 again, and a pick above the new end, here 800, falls to
  // 600.
  PickRate("1");
  EXPECT_EQ(OnTimeShown(), "600");
  EXPECT_EQ(p[P::kIdOnTime].Items(), (std::vector<std::string>{"200", "300", "400", "500", "600"}));
}

TEST_F(PowerPage, OtherModesDisableBothLists) {
  Click(P::kIdManual);
  // Leaving manual greys both lists but keeps Ok usable, since the fixed modes need no picks.
  Click(P::kIdOptimalBattery);
  EXPECT_FALSE(p[P::kIdUpdateRate].Enabled());
  EXPECT_FALSE(p[P::kIdOnTime].Enabled());
  EXPECT_TRUE(p[P::kIdOk].Enabled());
}

sim::ReceiverOptions WithPower(uint8_t mode, uint32_t onTime, uint32_t period) {
  sim::ReceiverOptions options = FullReceiver();
  options.power = {mode, onTime, period};
  return options;
}

struct PowerPageAutoSwitch : PowerPage {
  // Stored mode 2 has no button the page can show checked.
  PowerPageAutoSwitch() : PowerPage(WithPower(2, 600, 1000)) {}
};

TEST_F(PowerPageAutoSwitch, ShowsMaximumPerformanceAndSendsModeZero) {
  // The page shows mode 2 as maximum performance, and PMSet replaces it with mode 0 and that
  // mode's fixed values.
  EXPECT_TRUE(p[P::kIdMaxPerformance].Checked());
  EXPECT_FALSE(p[P::kIdAutoSwitch].Checked());
  ASSERT_EQ(p.logic.PMSet(), 1);
  EXPECT_EQ(rx.Frames(kCmdSetPowerManager).back(), PowerFrame(0, 600, 1000));
}

struct PowerPageManual : PowerPage {
  PowerPageManual() : PowerPage(WithPower(3, 800, 2000)) {}
};

TEST_F(PowerPageManual, ShowsManualSettingWithItsRateAndOnTime) {
  EXPECT_TRUE(p[P::kIdManual].Checked());
  // A stored period of 2000 selects rate 2, and the stored on-time of 800 is found in the list
  // that this rate extends.
  EXPECT_EQ(p[P::kIdUpdateRate].Item(p[P::kIdUpdateRate].Selection()), "2");
  EXPECT_EQ(OnTimeShown(), "800");
  EXPECT_TRUE(p[P::kIdOnTime].Enabled());
  ASSERT_EQ(p.logic.PMSet(), 1);
  EXPECT_EQ(rx.Frames(kCmdSetPowerManager).back(), PowerFrame(3, 800, 2000));
}

struct PowerPageManualSlow : PowerPage {
  // A 5000 period has no entry in the rate list.
  PowerPageManualSlow() : PowerPage(WithPower(3, 300, 5000)) {}
};

TEST_F(PowerPageManualSlow, RateTheListCannotShowIsRefusedBeforeSending) {
  // The rate selection is -1; PMSet still returns 1 but shows the failure text and sends no frame.
  EXPECT_EQ(p[P::kIdUpdateRate].Selection(), -1);
  ASSERT_EQ(p.logic.PMSet(), 1);
  EXPECT_EQ(p.messages.shown, std::vector<std::string>{settings::kTextPowerSetFailed});
  EXPECT_TRUE(rx.Frames(kCmdSetPowerManager).empty());
}

// One row of the firmware table: the receiver's build and variant, whether the page works, whether
// intelligent switch is offered and the expected note text.
struct Support {
  const char* firmware;
  uint8_t variant;
  bool page;
  bool intelligentSwitch;
  const char* why;  // the line under greyed modes
};

struct PowerSupport : ::testing::TestWithParam<Support> {};

TEST_P(PowerSupport, FirmwareBuildAndVariantDecideWhatIsEnabled) {
  sim::ReceiverOptions options = FullReceiver();
  options.firmware = GetParam().firmware;
  options.variant = GetParam().variant;
  ConnectedReceiver rx(options);
  ASSERT_TRUE(rx.connected);
  MemoryPageOf<P> p{rx.manager};
  ASSERT_EQ(p.logic.LoadParams(), 1);
  ASSERT_EQ(p.logic.Create(&p.page), 1);
  // Ok and the three basic modes follow only the page flag; intelligent switch also needs its own
  // flag, so build 50 works without it and build 56 with it.
  EXPECT_EQ(p[P::kIdOk].Enabled(), GetParam().page);
  EXPECT_EQ(p[P::kIdMaxPerformance].Enabled(), GetParam().page);
  EXPECT_EQ(p[P::kIdOptimalBattery].Enabled(), GetParam().page);
  EXPECT_EQ(p[P::kIdManual].Enabled(), GetParam().page);
  EXPECT_EQ(p[P::kIdIntelligentSwitch].Enabled(), GetParam().page && GetParam().intelligentSwitch);
  // Greyed modes say why in one line; a working page shows no such line.
  const std::string why = p[P::kIdNoPowerModes].Text();
  EXPECT_EQ(p[P::kIdNoPowerModes].Visible(), !GetParam().page);
  EXPECT_EQ(why.empty(), GetParam().page);
  // The note must fit on one line.
  EXPECT_EQ(why.find('\n'), std::string::npos);
  EXPECT_EQ(why, GetParam().why);
}

// Build 49 is below the cut-off of 50; variants 4 and 5 have no power modes even at build 56;
// "3.13.56" has only three parts, so its build reads as 0.
INSTANTIATE_TEST_SUITE_P(Builds, PowerSupport,
                         ::testing::Values(
                             Support{"3.13.1.49", 2, false, false,
                                     "Power modes need firmware build 50 or later; this receiver has build 49."},
                             Support{"3.13.1.50", 2, true, false, ""},
                             Support{"3.13.1.56", 2, true, true, ""},
                             Support{"3.13.1.56", 4, false, true, "This receiver model has no power modes."},
                             Support{"3.13.1.56", 5, false, true, "This receiver model has no power modes."},
                             Support{"3.13.56", 2, false, false,
                                     "Power modes need firmware build 50 or later; this receiver has build 0."}),
                         [](const ::testing::TestParamInfo<Support>& info) {
                           // Test names may hold only letters, digits and underscores, so the dots
                           // in the firmware string become underscores, for example
                           // Firmware3_13_1_56Variant4.
                           std::string name = std::string("Firmware") + info.param.firmware + "Variant" +
                                              std::to_string(info.param.variant);
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

TEST(PowerPageOffline, BeforeAnyConnectionMaximumPerformanceIsCheckedAndOkDisabled) {
  TempRoot root;
  connection::CConnectionManager manager;
  MemoryPageOf<P> p{manager};
  // Without a connection the page still builds; it checks maximum performance and leaves every
  // mode enabled, but Ok stays grey.
  ASSERT_EQ(p.logic.Create(&p.page), 1);
  EXPECT_TRUE(p[P::kIdMaxPerformance].Checked());
  for (int id : {P::kIdMaxPerformance, P::kIdOptimalBattery, P::kIdManual, P::kIdIntelligentSwitch})
    EXPECT_TRUE(p[id].Enabled());
  EXPECT_FALSE(p[P::kIdUpdateRate].Enabled());
  EXPECT_FALSE(p[P::kIdOnTime].Enabled());
  EXPECT_FALSE(p[P::kIdOk].Enabled());
  EXPECT_FALSE(p[P::kIdNoPowerModes].Visible());  // nothing is greyed
  // BuildNumber takes the fourth dotted part; a string with only three parts gives 0.
  EXPECT_EQ(P::BuildNumber("3.13.1.39"), 39);
  EXPECT_EQ(P::BuildNumber("3.13.1"), 0);
}

}  // namespace
