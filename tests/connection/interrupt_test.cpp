// tavrinctl stopped by Ctrl-C or SIGTERM while the receiver has gone quiet or
// while a question waits: the run ends within half a second (measured here
// with a wide margin for a loaded machine; a run that waits out the link's
// time-outs takes six seconds), logged out, with the signal's status.
#include "../platform/temp_root.h"
#include "child_process.h"
#include "sim_port.h"

#include <link/cmd_msg.h>
#include <plat/device_map.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string kTavrinctl = TAVRINCTL_PATH;

// What a loaded machine may add to the half second before the test calls
// it a hang.
constexpr auto kEndLimit = 2000ms;

// tavrinctl factory-reset waiting for its question's answer on a terminal
// (questions are asked of a person only).
class WaitingForAnswer {
 public:
  explicit WaitingForAnswer(const std::vector<std::string>& portArgs) {
    terminal_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(terminal_, 0);
    EXPECT_EQ(::grantpt(terminal_), 0);
    EXPECT_EQ(::unlockpt(terminal_), 0);
    const int person = ::open(::ptsname(terminal_), O_RDWR | O_NOCTTY);
    EXPECT_GE(person, 0);
    std::vector<std::string> args = portArgs;
    args.push_back("factory-reset");
    started = child.Start(kTavrinctl, args, person);
    ::close(person);
    asked = started && child.WaitForError("Are you sure?", 20000);
  }
  ~WaitingForAnswer() { ::close(terminal_); }
  void Answer(const std::string& line) {
    [[maybe_unused]] ssize_t n = ::write(terminal_, line.data(), line.size());
  }
  // Sends the signal and waits for the end: the result and how long it took.
  std::pair<ChildResult, Clock::duration> Stop(int signal) {
    const auto sent = Clock::now();
    child.Signal(signal);
    ChildResult result = child.Wait(20000);
    const auto took = Clock::now() - sent;
    std::printf("ended %lld ms after the signal\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    return {result, took};
  }

  ChildProcess child;
  bool started = false;
  bool asked = false;

 private:
  int terminal_ = -1;
};

class TavrinctlInterrupt : public ::testing::Test {
 protected:
  TempRoot root;
};

TEST_F(TavrinctlInterrupt, CtrlCWhileTheReceiverIsQuietEndsAtOnceLoggedOut) {
  auto receiver = StartReceiverOnCom(6);
  WaitingForAnswer run({"--port", "6"});
  ASSERT_TRUE(run.asked);
  // OK sends the reset into a receiver that no longer answers: without the
  // abort the command would wait out three 2000 ms reads.
  receiver->InjectReplyFault(sim::ReplyFault::Drop, sim::Receiver::kForever);
  receiver->ClearRecords();
  run.Answer("yes\n");
  for (int i = 0; i < 200 && FramesWithId(*receiver, kCmdFactoryReset) == 0; ++i)
    std::this_thread::sleep_for(10ms);
  ASSERT_EQ(FramesWithId(*receiver, kCmdFactoryReset), 1u);

  auto [result, took] = run.Stop(SIGINT);
  EXPECT_EQ(result.status, 130) << result.err;
  EXPECT_LT(took, kEndLimit);
  // The receiver hears its Logout even though it does not answer (the
  // second frame finds it out of the configuration protocol already).
  EXPECT_EQ(FramesWithId(*receiver, kCmdLogout), 1u);
}

TEST_F(TavrinctlInterrupt, SigtermAtAQuestionLogsOutAndRemovesTheRunsDeviceEntry) {
  auto receiver = std::make_unique<sim::Receiver>(sim::ReceiverOptions{});
  ASSERT_EQ(receiver->Start(), 0);
  WaitingForAnswer run({"--device", receiver->DevicePath()});
  ASSERT_TRUE(run.asked);
  // The run entered the device for itself, with an absolute target.
  const auto during = plat::ListComPorts();
  ASSERT_EQ(during.size(), 1u);
  EXPECT_NE(during[0].ownerPid, 0);
  EXPECT_EQ(during[0].devicePath.front(), '/');
  receiver->ClearRecords();

  auto [result, took] = run.Stop(SIGTERM);
  EXPECT_EQ(result.status, 143) << result.err;
  EXPECT_LT(took, kEndLimit);
  EXPECT_EQ(FramesWithId(*receiver, kCmdLogout), 1u);
  EXPECT_EQ(FramesWithId(*receiver, kCmdFactoryReset), 0u);
  EXPECT_TRUE(plat::ListComPorts().empty());
}

TEST_F(TavrinctlInterrupt, CtrlCDuringTheHandshakeAfterTheFirstAckStillLogsOut) {
  auto receiver = StartReceiverOnCom(6);
  // The login's first two replies come late, so that the test is sure to
  // have its fault in place before the Ack is sent: that reply never comes.
  receiver->DelayReplies(400ms, 2);
  ChildProcess child;
  ASSERT_TRUE(child.Start(kTavrinctl, {"--port", "6", "battery"}, -1));
  ASSERT_TRUE(receiver->WaitFor([&] { return FramesWithId(*receiver, kCmdQueryVariant) > 0; }, 20000ms));
  receiver->InjectReplyFault(sim::ReplyFault::Drop, sim::Receiver::kForever);
  ASSERT_TRUE(receiver->WaitFor([&] { return FramesWithId(*receiver, kCmdAck) > 0; }, 20000ms));
  // The receiver has taken the login and now speaks the configuration
  // protocol, though the program never heard its Ack.
  const auto sent = Clock::now();
  child.Signal(SIGINT);
  ChildResult result = child.Wait(20000);
  EXPECT_EQ(result.status, 130) << result.err;
  EXPECT_LT(Clock::now() - sent, kEndLimit);
  EXPECT_EQ(FramesWithId(*receiver, kCmdLogout), 1u) << result.err;
}

}  // namespace
