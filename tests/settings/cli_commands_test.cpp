// The settings commands of the command line against the simulated receiver:
// the same rules as the pages, reached through options.
#include "settings_fixture.h"

#include <link/cmd_msg.h>
#include <settings/cli_commands.h>
#include <settings/texts.h>

#include <sstream>

namespace {

using namespace settings::cli;

struct Outcome {
  int code = -1;
  std::string out, err;
};

Outcome Call(CommandFunction command, connection::CConnectionManager& manager, std::vector<std::string> args,
         const std::string& input = "") {
  std::ostringstream out, err;
  std::istringstream in(input);
  Outcome run;
  run.code = command(manager, args, out, err, in);
  run.out = out.str();
  run.err = err.str();
  return run;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Commands : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(rx.connected); }
  sim::ParamBlock Held() { return rx.receiver->ParameterBlock(); }
  ConnectedReceiver rx;
};

TEST_F(Commands, NavTakesEveryControlOfThePage) {
  Outcome run = Call(RunNavCommand, rx.manager,
                 {"--gga", "2", "--gsv", "5", "--elevation", "7.55", "--dop", "pdop=10", "--degraded", "off",
                  "--sbas", "on", "--protocol", "sirf", "--yes"});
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
  EXPECT_EQ(rx.manager.NmeaMode(), 0u);
}

TEST_F(Commands, NavAsksBeforeAProtocolChangeAndCancelSendsNothing) {
  Outcome run = Call(RunNavCommand, rx.manager, {"--protocol", "sirf"}, "cancel\n");
  EXPECT_EQ(run.code, kExitFailed);
  EXPECT_TRUE(Contains(run.out, settings::kTextSwitchProtocol));
  EXPECT_TRUE(rx.CommandIds().empty());

  run = Call(RunNavCommand, rx.manager, {"--protocol=sirf"}, "ok\n");
  EXPECT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(rx.CommandIds(), (std::vector<uint8_t>{kCmdSetNavParam, kCmdSetProtocol}));
}

TEST_F(Commands, NavRefusesWhatThePageWouldNotTake) {
  Outcome run = Call(RunNavCommand, rx.manager, {"--gga", "7"});
  EXPECT_EQ(run.code, kExitUsage);
  EXPECT_EQ(run.err, "--gga: choose one of 0 1 2 3 4 5\n");
  run = Call(RunNavCommand, rx.manager, {"--elevation", "95"});
  EXPECT_EQ(run.code, kExitFailed);
  EXPECT_EQ(run.err, "Please enter a number between 0 and 90.\n");
  run = Call(RunNavCommand, rx.manager, {"--dop", "disabled=5"});
  EXPECT_EQ(run.code, kExitUsage);
  run = Call(RunNavCommand, rx.manager, {"--colour", "red"});
  EXPECT_EQ(run.code, kExitUsage);
  EXPECT_TRUE(rx.CommandIds().empty());
}

TEST_F(Commands, NavWithoutOptionsShowsTheReceiverValues) {
  Outcome run = Call(RunNavCommand, rx.manager, {});
  EXPECT_EQ(run.code, kExitOk);
  EXPECT_EQ(run.out,
            "NMEA Mode\nGGA 1  GLL 0  GSA 1  GSV 1  RMC 1  VTG 0\nDegraded Mode: on\n"
            "Elevation Mask(0~90 deg): 5.00\nDOP Mask(1~50): PDOP 40\nSBAS Mode: Disabled\n");
  EXPECT_TRUE(rx.CommandIds().empty());
}

TEST_F(Commands, PowerManualSettingAndItsLists) {
  Outcome run = Call(RunPowerCommand, rx.manager, {"--mode", "max", "--on-time", "300"});
  EXPECT_EQ(run.code, kExitUsage);
  EXPECT_TRUE(Contains(run.err, "--on-time: not available"));

  run = Call(RunPowerCommand, rx.manager, {"--mode", "manual", "--on-time", "900"});
  EXPECT_EQ(run.code, kExitUsage);  // 900 only with rate 2
  EXPECT_EQ(run.err, "--on-time: choose one of 200 300 400 500 600\n");

  run = Call(RunPowerCommand, rx.manager, {"--mode", "manual", "--update-rate", "2", "--on-time", "900"});
  EXPECT_EQ(run.code, kExitOk) << run.err;
  auto held = Held();
  EXPECT_EQ(held[36], 3);
  EXPECT_EQ(held[40] | held[41] << 8, 900);
  EXPECT_EQ(held[44] | held[45] << 8, 2000);
}

TEST(CommandsOnVariant4, PowerIsNotAvailable) {
  sim::ReceiverOptions options = FullReceiver();
  options.variant = 4;
  ConnectedReceiver rx(options);
  ASSERT_TRUE(rx.connected);
  Outcome run = Call(RunPowerCommand, rx.manager, {});
  EXPECT_EQ(run.out, "Maximum Navigation Performance\n(power management is not available on this receiver)\n");
  run = Call(RunPowerCommand, rx.manager, {"--mode", "battery"});
  EXPECT_EQ(run.code, kExitUsage);
  EXPECT_EQ(run.err, "--mode: not available (the page has it disabled)\n");
  run = Call(RunNavCommand, rx.manager, {"--sbas", "on"});
  EXPECT_EQ(run.code, kExitUsage);
  EXPECT_TRUE(rx.CommandIds().empty());
}

TEST_F(Commands, DatalogSettingsFoldTheTimeAndCheckTheEvents) {
  Outcome run = Call(RunDatalogSettingsCommand, rx.manager,
                 {"--log", "on", "--time", "off", "--distance", "off", "--speed", "off"});
  EXPECT_EQ(run.code, kExitFailed);
  EXPECT_EQ(run.err, std::string(settings::kTextChooseLogEvent) + "\n");
  EXPECT_TRUE(rx.CommandIds().empty());

  run = Call(RunDatalogSettingsCommand, rx.manager,
             {"--log", "on", "--time", "1:2:3:4", "--speed", "88.5", "--when-full", "stop"});
  EXPECT_EQ(run.code, kExitOk) << run.err;
  auto held = Held();
  EXPECT_EQ(held[68], 1);
  EXPECT_EQ(held[72], 0);
  EXPECT_EQ(held[80] | held[81] << 8 | held[82] << 16, 93784);

  run = Call(RunDatalogSettingsCommand, rx.manager, {"--log", "on", "--time", "0:25:0:0"});
  EXPECT_EQ(run.code, kExitUsage);
}

TEST_F(Commands, PasswordFollowsTheDialogRules) {
  Outcome run = Call(RunPasswordCommand, rx.manager, {"--protect", "on", "--new", "123"});
  EXPECT_EQ(run.code, kExitFailed);
  EXPECT_EQ(run.err, std::string(settings::kTextNewFourDigits) + "\n");
  run = Call(RunPasswordCommand, rx.manager, {"--protect", "on", "--new", "1234", "--confirm", "4321"});
  EXPECT_EQ(run.err, std::string(settings::kTextPasswordsDiffer) + "\n");
  EXPECT_TRUE(rx.CommandIds().empty());

  run = Call(RunPasswordCommand, rx.manager, {"--protect", "on", "--new", "2468"});
  EXPECT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(rx.receiver->Password(), "2468");
  EXPECT_EQ(Held()[30], 1);
  EXPECT_EQ(Call(RunPasswordCommand, rx.manager, {}).out, "Enable Password Protection: on\n");
}

TEST(CommandsOffline, EveryCommandNeedsAConnectionAndHasHelp) {
  TempRoot root;
  connection::CConnectionManager manager;
  for (const Command& command : settings::cli::Commands()) {
    SCOPED_TRACE(command.name);
    Outcome run = Call(command.run, manager, {});
    EXPECT_EQ(run.code, kExitFailed);
    EXPECT_EQ(run.err, "Not Connected\n");
    run = Call(command.run, manager, {"--help"});
    EXPECT_EQ(run.code, kExitOk);
    EXPECT_EQ(run.out.rfind(std::string("usage: ") + command.usage, 0), 0u);
  }
}

}  // namespace
