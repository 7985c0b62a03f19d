// Resets on the wire, as the simulated receiver records them, and the
// receiver losing and regaining its fix after each.
#include <algorithm>
#include <string>

#include <monitor/logic/reset_sender.h>
#include "sim_fixture.h"

namespace {

using merrow::ResetSender;
using merrow::ResetType;
using merrow_test::SimLinkTest;
using namespace std::chrono_literals;

// Receiver options that make the reset tests finish quickly; protocol chooses between NMEA and
// binary output.
sim::ReceiverOptions quick_receiver(uint8_t protocol) {
  sim::ReceiverOptions options;
  options.protocol = protocol;
  options.epochMs = 200;
  options.ttffScale = 0.02;  // a cold start is 0.8 s
  // Long enough that at least one output second goes out without a fix.
  options.ttffHotSeconds = 20;
  return options;
}

// The size check comes first, so a buffer shorter than the tail returns false instead of comparing
// from before its start.
bool bytes_end_with(const sim::Bytes& bytes, const std::string& tail) {
  return bytes.size() >= tail.size() && std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size()));
}

class ResetOnWire : public SimLinkTest {
 protected:
  // The order matters. A fix must exist first, or its loss could not be seen. ClearRecords runs
  // before the send, so the records hold only this reset. drain blocks until the binary repeats
  // have gone out.
  void reset_and_watch_fix(ResetType type, sim::ResetKind kind) {
    ASSERT_TRUE(wait_until([&] { return monitor_sees_fix(); })) << "no fix before the reset";
    receiver_->ClearRecords();
    ResetSender sender(port_, scheduler_);
    sender.send(type);
    scheduler_.drain();
    ASSERT_TRUE(wait_until([&] { return receiver_->LastReset() == kind; }));
    EXPECT_TRUE(wait_until([&] { return !monitor_sees_fix(); })) << "the monitor never saw the fix go";
    EXPECT_TRUE(wait_until([&] { return monitor_sees_fix(); })) << "the fix never came back";
  }
};

TEST_F(ResetOnWire, NmeaSentencesForColdWarmHot) {
  start(quick_receiver(sim::kProtocolNmea));
  const struct {
    ResetType type;
    sim::ResetKind kind;
    const char* sentence;
  } cases[] = {
      {ResetType::Cold, sim::ResetKind::Cold, "$PSRF104,0,0,0,96000,237759,922,12,4*2E"},
      {ResetType::Warm, sim::ResetKind::Warm, "$PSRF104,0,0,0,96000,237759,922,12,2*28"},
      {ResetType::Hot, sim::ResetKind::Hot, "$PSRF104,0,0,0,96000,237759,922,12,1*2B"},
  };
  // The cases run one after another on the same receiver; each waits for the fix to come back, so
  // the next case starts from a fix.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    reset_and_watch_fix(c.type, c.kind);
    // Exactly one sentence arrives, and the raw bytes end with it followed by CRLF.
    EXPECT_EQ(receiver_->ReceivedSentences(), std::vector<std::string>{c.sentence});
    EXPECT_TRUE(bytes_end_with(receiver_->ReceivedBytes(), std::string(c.sentence) + "\r\n"));
  }
}

TEST_F(ResetOnWire, BinaryMessage128ThreeTimes) {
  start(quick_receiver(sim::kProtocolSirf));
  // ResetSender reads binary_mode() at the moment of sending, so the test waits until the parser
  // has switched before the first reset.
  ASSERT_TRUE(wait_until([&] { return link_.parser().binary_mode(); }));
  const struct {
    ResetType type;
    sim::ResetKind kind;
    uint8_t resetByte;
  } cases[] = {{ResetType::Cold, sim::ResetKind::Cold, 0x34},
               {ResetType::Warm, sim::ResetKind::Warm, 0x32},
               {ResetType::Hot, sim::ResetKind::Hot, 0x31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.resetByte));
    reset_and_watch_fix(c.type, c.kind);
    const auto messages = receiver_->ReceivedSirfMessages();
    ASSERT_EQ(messages.size(), 3u);
    const sim::Bytes payload{0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0x77, 0x00,
                             0, 0, 0, 0, 0, 0, 12, c.resetByte};
    for (const auto& m : messages) EXPECT_EQ(m, payload);
    // Checksum: the payload bytes summed in 15 bits.
    unsigned sum = 0;
    for (uint8_t b : payload) sum += b;
    // Each frame is A0 A2, the length 0x0019 (25, the payload size), the payload, the checksum
    // high byte then low byte, and B0 B3.
    sim::Bytes frame{0xA0, 0xA2, 0x00, 0x19};
    frame.insert(frame.end(), payload.begin(), payload.end());
    // For cold, the sum is 0x80 + 0x01 + 0x77 + 12 + 0x34 = 312 = 0x0138, giving 0x01 and then
    // 0x38.
    frame.push_back(static_cast<uint8_t>((sum & 0x7FFF) >> 8));
    frame.push_back(static_cast<uint8_t>(sum & 0xFF));
    frame.push_back(0xB0);
    frame.push_back(0xB3);
    sim::Bytes three;
    for (int i = 0; i < 3; ++i) three.insert(three.end(), frame.begin(), frame.end());
    // Because ClearRecords ran before the send, the recorded bytes are exactly three frames back
    // to back and nothing else.
    EXPECT_EQ(receiver_->ReceivedBytes(), three);
  }
}

}  // namespace
