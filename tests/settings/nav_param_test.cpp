// The Navigation page's logic against the simulated receiver: what reaches
// the receiver, what the receiver then holds, and what the page shows.
#include "settings_fixture.h"

#include <link/cmd_msg.h>
#include <settings/nav_param.h>
#include <settings/texts.h>

namespace {

// Offset of the 16-byte navigation block within the receiver's parameter block; HeldNavBlock
// copies bytes 52 to 67, the same span the simulator's layout test checks.
constexpr size_t kNav = 52;  // the navigation block inside the 92-byte block

struct NavPage : ::testing::Test {
  explicit NavPage(const sim::ReceiverOptions& options = FullReceiver()) : rx(options) {}
  // LoadParams must succeed before Create so the page fills from the receiver's values; if either
  // returns anything but 1, the test stops before its body runs.
  void SetUp() override {
    ASSERT_TRUE(rx.connected);
    ASSERT_EQ(p.logic.LoadParams(), 1);
    ASSERT_EQ(p.logic.Create(&p.page), 1);
  }
  // The navigation block of the last SetNavParam, without its ID.
  sim::Bytes LastNavBlock() {
    // Frames keeps the command ID as byte 0, so dropping it leaves the 16 payload bytes, which
    // line up index for index with HeldNavBlock.
    auto frames = rx.Frames(kCmdSetNavParam);
    if (frames.empty()) return {};
    return sim::Bytes(frames.back().begin() + 1, frames.back().end());
  }
  sim::Bytes HeldNavBlock() {
    auto block = rx.receiver->ParameterBlock();
    return sim::Bytes(block.begin() + kNav, block.begin() + kNav + 16);
  }
  ConnectedReceiver rx;
  MemoryPageOf<CNavParam> p{rx.manager};
};

TEST_F(NavPage, ElevationGoesOutInTruncatedTenthsAndTheProtocolFollows) {
  struct Case {
    const char* typed;
    uint8_t low, high;
  };
  // The wanted bytes are the typed degrees times ten, truncated, then little-endian: 7.55 gives
  // 75.5, cut to 75 = 0x4B; 90 gives 900 = 0x0384, so the low byte is 0x84 and the high byte 0x03.
  for (Case c : {Case{"7.55", 0x4B, 0x00}, Case{"0", 0x00, 0x00}, Case{"90", 0x84, 0x03}}) {
    SCOPED_TRACE(c.typed);
    p[CNavParam::kIdElevation].SetText(c.typed);
    ASSERT_EQ(p.logic.Set(), 1);
    sim::Bytes sent = LastNavBlock();
    ASSERT_EQ(sent.size(), 16u);
    // Bytes 6 and 7 are not on the page and go out as 50 and 0 whatever elevation is typed.
    EXPECT_EQ(sent[6], 50);
    EXPECT_EQ(sent[7], 0);
    EXPECT_EQ(sent[8], c.low);
    EXPECT_EQ(sent[9], c.high);
    // Matching the held block shows the receiver accepted the frame and stored it exactly as sent.
    EXPECT_EQ(HeldNavBlock(), sent);
  }
  // Every Set sends SetProtocol after SetNavParam, and with the protocol
  // unchanged nothing is asked.
  EXPECT_EQ(rx.CommandIds(), (std::vector<uint8_t>{kCmdSetNavParam, kCmdSetProtocol, kCmdSetNavParam,
                                                   kCmdSetProtocol, kCmdSetNavParam, kCmdSetProtocol}));
  // The protocol byte 1 matches the NMEA mode the login left in place, so each SetProtocol repeats
  // the current protocol and needs no question.
  EXPECT_EQ(rx.Frames(kCmdSetProtocol).back(), (sim::Bytes{kCmdSetProtocol, 1}));
  EXPECT_TRUE(p.messages.asked.empty());
  EXPECT_EQ(p.messages.shown, std::vector<std::string>(3, settings::kTextSuccessful));
}

TEST_F(NavPage, ElevationOutsideItsRangeIsRefusedAndNothingIsSent) {
  // 95 is a number above the 0 to 90 range and "north" is no number at all; each gets its own
  // message and makes Set return 0.
  p[CNavParam::kIdElevation].SetText("95");
  EXPECT_EQ(p.logic.Set(), 0);
  p[CNavParam::kIdElevation].SetText("north");
  EXPECT_EQ(p.logic.Set(), 0);
  EXPECT_EQ(p.messages.shown, (std::vector<std::string>{"Please enter a number between 0 and 90.",
                                                        "Please enter a number."}));
  // After a refusal the page puts the focus back on the field with the bad entry.
  EXPECT_TRUE(p[CNavParam::kIdElevation].Focused());
  EXPECT_TRUE(rx.CommandIds().empty());
}

TEST_F(NavPage, RatesDegradedModeAndSbasReachTheReceiver) {
  const uint8_t rates[6] = {5, 4, 3, 2, 1, 0};
  // Each rate list's selection index becomes that rate's byte, so the picks 5 down to 0 must
  // appear as bytes 0 to 5 in the same order.
  for (int i = 0; i < 6; ++i) p[CNavParam::kRateIds[i]].SetSelection(rates[i]);
  p[CNavParam::kIdDegradedMode].SetChecked(0);
  p[CNavParam::kIdSbas].SetSelection(1);
  ASSERT_EQ(p.logic.Set(), 1);
  sim::Bytes held = HeldNavBlock();
  EXPECT_EQ(sim::Bytes(held.begin(), held.begin() + 6), sim::Bytes(rates, rates + 6));
  // Byte 14 carries the unchecked degraded-mode box as 0 and byte 15 the SBAS selection index.
  EXPECT_EQ(held[14], 0);
  EXPECT_EQ(held[15], 1);
}

// Receiver whose stored GDOP, PDOP and HDOP masks all differ, so a test can tell which mask each
// byte came from.
struct NavPageWithMasks : NavPage {
  static sim::ReceiverOptions Options() {
    sim::ReceiverOptions options = FullReceiver();
    options.nav.pdopMask = 12;
    options.nav.hdopMask = 7;
    options.nav.gdopMask = 30;
    return options;
  }
  NavPageWithMasks() : NavPage(Options()) {}
};

TEST_F(NavPageWithMasks, PickedPdopValueIsSentWithTheOtherMasksUnchanged) {
  auto& type = p[CNavParam::kIdDopType];
  auto& value = p[CNavParam::kIdDopValue];
  // With the receiver's stored DOP type, the page opens on PDOP and shows the stored PDOP mask.
  EXPECT_EQ(type.Selection(), CNavParam::kSelPdop);
  EXPECT_EQ(value.Item(value.Selection()), "12");

  value.SetSelection(value.Find("10"));
  ASSERT_EQ(p.logic.Set(), 1);
  sim::Bytes sent = LastNavBlock();
  // Byte 10 is the DOP type, 1 for PDOP, and bytes 11 to 13 hold the GDOP, PDOP and HDOP masks;
  // only the PDOP byte takes the picked 10, while 30 and 7 come unchanged from the receiver.
  EXPECT_EQ(sent[10], 1);
  EXPECT_EQ(sent[11], 30);
  EXPECT_EQ(sent[12], 10);
  EXPECT_EQ(sent[13], 7);
  EXPECT_EQ(HeldNavBlock(), sent);
}

TEST_F(NavPageWithMasks, SwitchingDopTypesWithoutSetShowsTheStoredMasks) {
  auto& type = p[CNavParam::kIdDopType];
  auto& value = p[CNavParam::kIdDopValue];
  type.SetSelection(CNavParam::kSelHdop);
  // DOPTypeChanged reloads the value list from the stored mask of the new type, so the unsent pick
  // of 33 for HDOP is lost after switching away and back.
  ASSERT_EQ(p.logic.DOPTypeChanged(), 1);
  EXPECT_EQ(value.Item(value.Selection()), "7");
  value.SetSelection(value.Find("33"));  // picked, never sent

  type.SetSelection(CNavParam::kSelPdop);
  ASSERT_EQ(p.logic.DOPTypeChanged(), 1);
  EXPECT_EQ(value.Item(value.Selection()), "12");
  type.SetSelection(CNavParam::kSelHdop);
  ASSERT_EQ(p.logic.DOPTypeChanged(), 1);
  EXPECT_EQ(value.Item(value.Selection()), "7");

  // Choosing Disabled greys the value list; Set then sends type 4 and keeps all three stored
  // masks.
  type.SetSelection(CNavParam::kSelDisabled);
  ASSERT_EQ(p.logic.DOPTypeChanged(), 1);
  EXPECT_FALSE(value.Enabled());
  ASSERT_EQ(p.logic.Set(), 1);
  sim::Bytes sent = LastNavBlock();
  EXPECT_EQ(sent[10], 4);
  EXPECT_EQ((sim::Bytes{sent[11], sent[12], sent[13]}), (sim::Bytes{30, 12, 7}));
  // Switching types sends nothing to the receiver; the single SetNavParam frame comes from Set.
  EXPECT_EQ(rx.Frames(kCmdSetNavParam).size(), 1u);
}

struct NavPageFromReceiverBlock : NavPage {
  static sim::ReceiverOptions Options() {
    sim::ReceiverOptions options = FullReceiver();
    options.nav.elevationMaskTenths = 75;
    options.nav.dopMaskType = 0;  // some receivers report PDOP as 0
    options.nav.pdopMask = 25;
    return options;
  }
  NavPageFromReceiverBlock() : NavPage(Options()) {}
};

TEST_F(NavPageFromReceiverBlock, ShowsTheReceiverValuesAndSendsDopModeZeroAsPdop) {
  // 75 tenths are shown with two decimals as "7.50".
  EXPECT_EQ(p[CNavParam::kIdElevation].Text(), "7.50");
  EXPECT_EQ(p[CNavParam::kIdDopType].Selection(), CNavParam::kSelPdop);
  EXPECT_EQ(p[CNavParam::kIdDopValue].Item(p[CNavParam::kIdDopValue].Selection()), "25");
  EXPECT_TRUE(p[CNavParam::kIdOk].Enabled());
  EXPECT_TRUE(p[CNavParam::kIdSbas].Enabled());
  ASSERT_EQ(p.logic.Set(), 1);
  sim::Bytes sent = LastNavBlock();
  // A stored type 0 is shown as PDOP and goes back out as 1, not 0, and the elevation stays at 75
  // tenths.
  EXPECT_EQ(sent[10], 1);
  EXPECT_EQ(sent[8], 75);
}

TEST_F(NavPage, ProtocolChangeAsksFirstAndCancelSendsNothing) {
  // The login left the receiver in NMEA mode.
  ASSERT_EQ(rx.manager.NmeaMode(), 1u);
  p[CNavParam::kIdNmeaMode].SetChecked(0);
  p[CNavParam::kIdSirfMode].SetChecked(1);
  ASSERT_EQ(p.logic.ProtocolChanged(), 1);
  // Picking SiRF greys the rate lists at once, before anything is sent.
  EXPECT_FALSE(p[CNavParam::kRateIds[0]].Enabled());

  p.messages.answer = false;
  // Declining the protocol question still returns 1, but Set sends neither frame and shows no
  // message.
  EXPECT_EQ(p.logic.Set(), 1);
  EXPECT_EQ(p.messages.asked, std::vector<std::string>{settings::kTextSwitchProtocol});
  EXPECT_TRUE(rx.CommandIds().empty());
  EXPECT_TRUE(p.messages.shown.empty());

  p.messages.answer = true;
  ASSERT_EQ(p.logic.Set(), 1);
  // Once the question is confirmed, the nav block goes out before SetProtocol with 2 for SiRF; the
  // receiver stores 2 at byte 32 and the manager leaves NMEA mode.
  EXPECT_EQ(rx.CommandIds(), (std::vector<uint8_t>{kCmdSetNavParam, kCmdSetProtocol}));
  EXPECT_EQ(rx.Frames(kCmdSetProtocol).back(), (sim::Bytes{kCmdSetProtocol, 2}));
  EXPECT_EQ(rx.receiver->ParameterBlock()[32], 2);
  EXPECT_EQ(rx.manager.NmeaMode(), 0u);

  // UpdateUI rebuilds the page from the new state, so the rates stay grey and SiRF stays checked.
  ASSERT_EQ(p.logic.UpdateUI(), 1);
  for (int id : CNavParam::kRateIds) EXPECT_FALSE(p[id].Enabled());
  EXPECT_TRUE(p[CNavParam::kIdSirfMode].Checked());
}

TEST_F(NavPage, RefusedBlockShowsTheFailureAndSendsNoProtocol) {
  // No DOP value picked: the mask goes out as 0, which the receiver refuses.
  p[CNavParam::kIdNmeaMode].SetChecked(0);
  p[CNavParam::kIdSirfMode].SetChecked(1);
  // Selection -1 means no DOP value is picked.
  p[CNavParam::kIdDopValue].SetSelection(-1);
  // Set returns 0 after the receiver refuses the block, and the protocol change that would follow
  // is dropped, so the manager stays in NMEA mode although SiRF was picked.
  EXPECT_EQ(p.logic.Set(), 0);
  EXPECT_EQ(p.messages.shown, std::vector<std::string>{settings::kTextNavSetFailed});
  EXPECT_EQ(rx.CommandIds(), std::vector<uint8_t>{kCmdSetNavParam});
  EXPECT_EQ(rx.manager.NmeaMode(), 1u);
}

struct NavPageOnVariant4 : NavPage {
  static sim::ReceiverOptions Options() {
    sim::ReceiverOptions options = FullReceiver();
    // Variant 4 with SBAS stored as on, to show that the SBAS control stays grey regardless of the
    // stored value.
    options.variant = 4;
    options.nav.sbas = 1;
    return options;
  }
  NavPageOnVariant4() : NavPage(Options()) {}
};

TEST_F(NavPageOnVariant4, DefaultDisablesTheDopMaskAndSbasStaysDisabled) {
  EXPECT_FALSE(p[CNavParam::kIdSbas].Enabled());
  p[CNavParam::kIdElevation].SetText("30");
  // DefaultValue only rewrites the controls: elevation back to 7.50, DOP type Disabled, SBAS index
  // 0 and the fixed rate picks below, with no frame sent.
  ASSERT_EQ(p.logic.DefaultValue(), 1);
  ASSERT_EQ(p.logic.UpdateUI(), 1);
  EXPECT_EQ(p[CNavParam::kIdDopType].Selection(), CNavParam::kSelDisabled);
  EXPECT_FALSE(p[CNavParam::kIdDopValue].Enabled());
  EXPECT_FALSE(p[CNavParam::kIdSbas].Enabled());
  EXPECT_EQ(p[CNavParam::kIdSbas].Selection(), 0);
  EXPECT_EQ(p[CNavParam::kIdElevation].Text(), "7.50");
  const int defaults[6] = {1, 0, 1, 5, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p[CNavParam::kRateIds[i]].Selection(), defaults[i]);
  EXPECT_TRUE(rx.CommandIds().empty());  // Default sends nothing
}

TEST(NavPageOffline, WithoutAConnectionOkIsDisabledAndTheDefaultsShow) {
  TempRoot root;
  connection::CConnectionManager manager;
  MemoryPageOf<CNavParam> p{manager};
  // Before Create the logic has no page, so UpdateUI fails with 0.
  EXPECT_EQ(p.logic.UpdateUI(), 0);  // not attached yet
  ASSERT_EQ(p.logic.Create(&p.page), 1);
  // With no receiver connected, the page fills its lists with built-in defaults and greys Ok, so
  // nothing can be sent.
  EXPECT_FALSE(p[CNavParam::kIdOk].Enabled());
  EXPECT_TRUE(p[CNavParam::kIdNmeaMode].Checked());
  EXPECT_EQ(p[CNavParam::kIdDopType].Items(),
            (std::vector<std::string>{"PDOP", "HDOP", "GDOP", "Disabled"}));
  EXPECT_EQ(p[CNavParam::kIdSbas].Items(), (std::vector<std::string>{"Disabled", "Enabled"}));
  // 50 DOP values are offered and 40 is the default pick.
  EXPECT_EQ(p[CNavParam::kIdDopValue].Count(), 50);
  EXPECT_EQ(p[CNavParam::kIdGsv].Items().back(), "5");
  EXPECT_EQ(p[CNavParam::kIdDopValue].Item(p[CNavParam::kIdDopValue].Selection()), "40");
}

}  // namespace
