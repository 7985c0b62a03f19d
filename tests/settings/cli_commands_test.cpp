// The settings commands of the command line against the simulated receiver:
// the same rules as the pages, reached through options.
#include "settings_fixture.h"

#include <link/cmd_msg.h>
#include <settings/cli_commands.h>
#include <settings/texts.h>

#include <sstream>

namespace {

using ::cli::kExitFailed;
using ::cli::kExitOk;
using ::cli::kExitUsage;

// code stays -1 when the command was never found and so never ran.
struct Outcome {
  int code = -1;
  std::string out, err;
};

// The command through the front end, as tavrinctl runs it once connected;
// `input` is what a person at the terminal types.
Outcome Call(const std::string& name, connection::CConnectionManager& manager, std::vector<std::string> args,
             const std::string& input = "", bool person = true) {
  // Output and errors are captured apart, so tests can check that questions and refusals never
  // reach standard output.
  std::ostringstream out, err;
  std::istringstream in(input);
  ::cli::Terminal terminal(out, err, in);
  // false answers every question Cancel without reading the input.
  terminal.interactive = person;
  Outcome run;
  const ::cli::Command* command = ::cli::FindCommand(settings::cli::Commands(), name);
  // A missing command fails the test but still returns, with code -1 and empty texts.
  if (!command) {
    ADD_FAILURE() << "no command " << name;
    return run;
  }
  run.code = ::cli::RunCommand(*command, args, terminal, manager);
  run.out = out.str();
  run.err = err.str();
  return run;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Commands : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(rx.connected); }
  // Each call returns the receiver's current parameter block, read by fixed byte offsets.
  sim::ParamBlock Held() { return rx.receiver->ParameterBlock(); }
  ConnectedReceiver rx;
};

TEST_F(Commands, NavTakesEveryControlOfThePage) {
  Outcome run = Call("nav", rx.manager,
                 {"--gga", "2", "--gsv", "5", "--elevation", "7.55", "--dop", "pdop=10", "--degraded", "off",
                  "--sbas", "on", "--protocol", "sirf", "--yes"});
  // --yes answers the protocol question, so no input is read.
  EXPECT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(run.out, "Successful\n");
  auto held = Held();
  EXPECT_EQ(held[52], 2);
  EXPECT_EQ(held[55], 5);
  EXPECT_EQ(held[60], 75);  // truncated tenths
  EXPECT_EQ(held[61], 0);
  EXPECT_EQ(held[62], 1);
  EXPECT_EQ(held[64], 10);
  EXPECT_EQ(held[66], 0);
  EXPECT_EQ(held[67], 1);
  EXPECT_EQ(held[32], 2);
  // After the switch to SiRF the manager reports NMEA mode 0.
  EXPECT_EQ(rx.manager.NmeaMode(), 0u);
}

// The question goes to standard error, so that standard output holds only
// results; a person's answer is read in any case, and without a person
// nothing is asked: Cancel, unless --yes.
TEST_F(Commands, NavAsksBeforeAProtocolChangeAndCancelSendsNothing) {
  Outcome run = Call("nav", rx.manager, {"--protocol", "sirf"}, "cancel\n");
  EXPECT_EQ(run.code, kExitFailed);
  EXPECT_TRUE(Contains(run.err, settings::kTextSwitchProtocol)) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(rx.CommandIds().empty());

  // The input holds "ok", but a run without a person reads nothing and counts as Cancel.
  run = Call("nav", rx.manager, {"--protocol=sirf"}, "ok\n", /*person=*/false);
  EXPECT_EQ(run.code, kExitFailed);
  EXPECT_TRUE(Contains(run.err, "not a terminal: answered Cancel")) << run.err;
  EXPECT_TRUE(rx.CommandIds().empty());

  // Surrounding spaces and letter case do not matter in the answer.
  run = Call("nav", rx.manager, {"--protocol=sirf"}, "  Yes \n");
  EXPECT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(run.out, "Successful\n");
  // The navigation block goes out first, then the protocol switch.
  EXPECT_EQ(rx.CommandIds(), (std::vector<uint8_t>{kCmdSetNavParam, kCmdSetProtocol}));
}

TEST_F(Commands, NavRefusesWhatThePageWouldNotTake) {
  Outcome run = Call("nav", rx.manager, {"--gga", "7"});
  // A value outside a fixed list is a usage error, while an elevation outside 0 to 90 fails the
  // page's own check with kExitFailed and its message.
  EXPECT_EQ(run.code, kExitUsage);
  EXPECT_EQ(run.err, "--gga: choose one of 0 1 2 3 4 5\n");
  run = Call("nav", rx.manager, {"--elevation", "95"});
  EXPECT_EQ(run.code, kExitFailed);
  EXPECT_EQ(run.err, "Please enter a number between 0 and 90.\n");
  run = Call("nav", rx.manager, {"--dop", "disabled=5"});
  EXPECT_EQ(run.code, kExitUsage);
  run = Call("nav", rx.manager, {"--colour", "red"});
  EXPECT_EQ(run.code, kExitUsage);
  // rfind at 0 checks only that the error starts with this text, whatever synopsis follows.
  EXPECT_EQ(run.err.rfind("tavrinctl nav: unknown option: --colour\nusage: tavrinctl nav [", 0), 0u) << run.err;
  EXPECT_TRUE(rx.CommandIds().empty());
}

TEST_F(Commands, NavWithoutOptionsShowsTheReceiverValues) {
  Outcome run = Call("nav", rx.manager, {});
  EXPECT_EQ(run.code, kExitOk);
  EXPECT_EQ(run.out,
            "NMEA Mode\nGGA 1  GLL 0  GSA 1  GSV 1  RMC 1  VTG 0\nDegraded Mode: on\n"
            "Elevation Mask(0~90 deg): 5.00\nDOP Mask(1~50): PDOP 40\nSBAS Mode: Disabled\n");
  // Showing the values sends no command.
  EXPECT_TRUE(rx.CommandIds().empty());
}

TEST_F(Commands, PowerManualSettingAndItsLists) {
  Outcome run = Call("power", rx.manager, {"--mode", "max", "--on-time", "300"});
  EXPECT_EQ(run.code, kExitUsage);
  // The on-time belongs to manual mode only.
  EXPECT_TRUE(Contains(run.err, "--on-time: not available"));

  run = Call("power", rx.manager, {"--mode", "manual", "--on-time", "900"});
  EXPECT_EQ(run.code, kExitUsage);  // 900 only with rate 2
  EXPECT_EQ(run.err, "--on-time: choose one of 200 300 400 500 600\n");

  run = Call("power", rx.manager, {"--mode", "manual", "--update-rate", "2", "--on-time", "900"});
  EXPECT_EQ(run.code, kExitOk) << run.err;
  auto held = Held();
  EXPECT_EQ(held[36], 3);
  // Two-byte values are read low byte first.
  EXPECT_EQ(held[40] | held[41] << 8, 900);
  EXPECT_EQ(held[44] | held[45] << 8, 2000);
}

TEST(CommandsOnVariant4, PowerIsNotAvailable) {
  sim::ReceiverOptions options = FullReceiver();
  options.variant = 4;
  ConnectedReceiver rx(options);
  ASSERT_TRUE(rx.connected);
  Outcome run = Call("power", rx.manager, {});
  EXPECT_EQ(run.out, "Maximum Navigation Performance\n(power management is not available on this receiver)\n");
  run = Call("power", rx.manager, {"--mode", "battery"});
  EXPECT_EQ(run.code, kExitUsage);
  EXPECT_EQ(run.err, "--mode: not available (the page has it disabled)\n");
  run = Call("nav", rx.manager, {"--sbas", "on"});
  EXPECT_EQ(run.code, kExitUsage);
  // On this variant the SBAS option of nav is refused too, and none of these calls sent anything.
  EXPECT_TRUE(rx.CommandIds().empty());
}

TEST_F(Commands, DatalogSettingsFoldTheTimeAndCheckTheEvents) {
  Outcome run = Call("datalog-settings", rx.manager,
                 {"--log", "on", "--time", "off", "--distance", "off", "--speed", "off"});
  EXPECT_EQ(run.code, kExitFailed);
  // Logging on with every event off is refused by the page's check before sending.
  EXPECT_EQ(run.err, std::string(settings::kTextChooseLogEvent) + "\n");
  EXPECT_TRUE(rx.CommandIds().empty());

  run = Call("datalog-settings", rx.manager,
             {"--log", "on", "--time", "1:2:3:4", "--speed", "88.5", "--when-full", "stop"});
  EXPECT_EQ(run.code, kExitOk) << run.err;
  auto held = Held();
  EXPECT_EQ(held[68], 1);
  EXPECT_EQ(held[72], 0);
  // The time folds into seconds, 1*86400 + 2*3600 + 3*60 + 4 = 93784, held in three bytes low
  // first.
  EXPECT_EQ(held[80] | held[81] << 8 | held[82] << 16, 93784);

  run = Call("datalog-settings", rx.manager, {"--log", "on", "--time", "0:25:0:0"});
  // 25 lies outside the hours list, so this is a usage error.
  EXPECT_EQ(run.code, kExitUsage);
}

TEST_F(Commands, PasswordFollowsTheDialogRules) {
  Outcome run = Call("password", rx.manager, {"--protect", "on", "--new", "123"});
  EXPECT_EQ(run.code, kExitFailed);
  EXPECT_EQ(run.err, std::string(settings::kTextNewFourDigits) + "\n");
  run = Call("password", rx.manager, {"--protect", "on", "--new", "1234", "--confirm", "4321"});
  EXPECT_EQ(run.err, std::string(settings::kTextPasswordsDiffer) + "\n");
  EXPECT_TRUE(rx.CommandIds().empty());

  // Without --confirm the new password is taken on its own.
  run = Call("password", rx.manager, {"--protect", "on", "--new", "2468"});
  EXPECT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(rx.receiver->Password(), "2468");
  EXPECT_EQ(Held()[30], 1);
  EXPECT_EQ(Call("password", rx.manager, {}).out, "Enable Password Protection: on\n");
}

TEST(CommandsOffline, EveryCommandNeedsAConnectionAndHasHelp) {
  // The isolated root keeps the unconnected manager away from the machine's real registry and
  // device map.
  TempRoot root;
  connection::CConnectionManager manager;
  for (const ::cli::Command& command : settings::cli::Commands()) {
    SCOPED_TRACE(command.name);
    Outcome run = Call(command.name, manager, {});
    EXPECT_EQ(run.code, kExitFailed);
    EXPECT_EQ(run.err, "Not Connected\n");
    // --help is answered before the connection check, so it works offline.
    run = Call(command.name, manager, {"--help"});
    EXPECT_EQ(run.code, kExitOk);
    EXPECT_EQ(run.out.rfind("usage: tavrinctl " + command.synopsis + "\n", 0), 0u);
  }
}

}  // namespace
