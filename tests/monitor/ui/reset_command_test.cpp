// Reset commands and the other sentences the monitor sends, as bytes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <monitor/logic/nmea_output.h>
#include <monitor/logic/reset_sender.h>

namespace {

using namespace merrow;

// Stands in for the link: it keeps each text and each binary message instead of sending them, and
// both writes report success. The binary field picks which of the two paths ResetSender takes.
class RecordingPort : public CommandPort {
 public:
  bool binary = false;
  std::vector<std::string> texts;
  std::vector<std::vector<uint8_t>> messages;
  bool write_text(const char* text) override {
    texts.emplace_back(text);
    return true;
  }
  bool send_sirf_message(const uint8_t* payload, size_t length) override {
    messages.emplace_back(payload, payload + length);
    return true;
  }
  bool binary_mode() const override { return binary; }
};

// Keeps each delayed job with its delay so a test can check the delays. run_all then runs the jobs
// in the order they were queued, ignoring the delays, and empties the queue.
class QueueScheduler : public Scheduler {
 public:
  std::vector<std::pair<uint32_t, std::function<void()>>> queued;
  void after(uint32_t ms, std::function<void()> work) override { queued.emplace_back(ms, std::move(work)); }
  void run_all() {
    for (auto& [ms, work] : queued) work();
    queued.clear();
  }
};

TEST(ResetCommand, SentencesCarryTheirChecksums) {
  // The three sentences differ only in the reset field (4, 2, 1) and therefore in the checksum
  // after '*'. OnOff has no sentence and yields an empty string.
  EXPECT_EQ(reset_sentence(ResetType::Cold), "$PSRF104,0,0,0,96000,237759,922,12,4*2E\r\n");
  EXPECT_EQ(reset_sentence(ResetType::Warm), "$PSRF104,0,0,0,96000,237759,922,12,2*28\r\n");
  EXPECT_EQ(reset_sentence(ResetType::Hot), "$PSRF104,0,0,0,96000,237759,922,12,1*2B\r\n");
  EXPECT_EQ(reset_sentence(ResetType::OnOff), "");
}

TEST(ResetCommand, BinaryPayload) {
  ResetPayload p{};
  // reset_payload fills the caller's array and returns whether the type has a binary form; OnOff
  // returns false.
  ASSERT_TRUE(reset_payload(ResetType::Warm, p));
  // 25 bytes: 0x80 first, then the drift as four big-endian bytes at indices 13 to 16 (0x00017700
  // = 65536 + 0x77 * 256 = 96000), 12 at index 23, and the reset byte last at index 24.
  const ResetPayload expected{0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0x00, 0x01, 0x77, 0x00,  // clock drift 96000
                              0, 0, 0, 0, 0, 0, 12, 0x32};
  EXPECT_EQ(p, expected);
  ASSERT_TRUE(reset_payload(ResetType::Cold, p));
  // Only the last byte follows the type: 0x34 for cold, 0x32 for warm, 0x31 for hot.
  EXPECT_EQ(p[24], 0x34);
  ASSERT_TRUE(reset_payload(ResetType::Hot, p));
  EXPECT_EQ(p[24], 0x31);
  EXPECT_FALSE(reset_payload(ResetType::OnOff, p));
}

// With binary left false, a send writes one sentence at once and queues nothing. OnOff writes
// nothing, so texts stays at one entry.
TEST(ResetSender, NmeaModeWritesOneSentence) {
  RecordingPort port;
  QueueScheduler scheduler;
  ResetSender sender(port, scheduler);
  sender.send(ResetType::Hot);
  EXPECT_EQ(port.texts, std::vector<std::string>{reset_sentence(ResetType::Hot)});
  EXPECT_TRUE(port.messages.empty());
  EXPECT_TRUE(scheduler.queued.empty());
  sender.send(ResetType::OnOff);
  EXPECT_EQ(port.texts.size(), 1u);
}

// Both repeats are queued during the send itself, so each delay counts from that moment, which
// gives 100 and 200 rather than 100 twice.
TEST(ResetSender, BinaryModeSendsThreeTimesHundredMillisecondsApart) {
  RecordingPort port;
  port.binary = true;
  QueueScheduler scheduler;
  ResetSender sender(port, scheduler);
  sender.send(ResetType::Cold);
  ASSERT_EQ(port.messages.size(), 1u) << "the first goes at once, the others by the scheduler";
  ASSERT_EQ(scheduler.queued.size(), 2u);
  EXPECT_EQ(scheduler.queued[0].first, 100u);
  EXPECT_EQ(scheduler.queued[1].first, 200u);
  // run_all ignores the delays, so only the count and the content of the three messages are
  // checked here.
  scheduler.run_all();
  ASSERT_EQ(port.messages.size(), 3u);
  for (const auto& m : port.messages) {
    ASSERT_EQ(m.size(), kResetPayloadSize);
    EXPECT_EQ(m[0], 0x80);
    EXPECT_EQ(m[24], 0x34);
  }
  EXPECT_TRUE(port.texts.empty());
  // OnOff adds no message and queues nothing, even in binary mode.
  sender.send(ResetType::OnOff);
  EXPECT_EQ(port.messages.size(), 3u);
  EXPECT_TRUE(scheduler.queued.empty());
}

TEST(NmeaOutput, RateAndLineRateSentences) {
  NmeaOutputConfig config;
  config.enabled = {true, false, true, true, true, true};
  config.rate = {1, 3, 2, 5, 1, 0};
  // rate[1] is 3, but enabled[1] is false, so the effective rate is 0 and same[1] carries 00 as
  // its rate field.
  EXPECT_EQ(config.effective_rate(1), 0) << "an unticked sentence is switched off";
  const auto same = nmea_output_sentences(config, 57600);
  ASSERT_EQ(same.size(), 6u);
  EXPECT_EQ(same[0], "$PSRF103,00,00,01,01*25\r\n");
  EXPECT_EQ(same[1], "$PSRF103,01,00,00,01*25\r\n");
  EXPECT_EQ(same[3].substr(0, 20), "$PSRF103,03,00,05,01");
  // At 4800, which differs from the current 57600, a seventh sentence (PSRF100) is appended after
  // the six rate sentences to switch the line rate. When the baud matches the current rate, only
  // the six rate sentences are produced.
  config.baud = 4800;
  const auto switched = nmea_output_sentences(config, 57600);
  ASSERT_EQ(switched.size(), 7u);
  EXPECT_EQ(switched[6], "$PSRF100,1,4800,8,1,0*0E\r\n");
}

TEST(NmeaOutput, SwitchToNmeaMessage) {
  NmeaOutputConfig config;
  config.enabled = {true, true, false, true, true, false};
  config.rate = {1, 2, 3, 4, 5, 1};
  config.baud = 9600;
  // A binary message whose first byte is 129. The rates sit at the even indices 2 to 12, and an
  // unticked sentence gets 0 there (index 2 has rate 3 but is off). The baud is stored big-endian
  // at indices 22 and 23.
  const auto p = switch_to_nmea_payload(config, 57600);
  EXPECT_EQ(p[0], 129);
  const std::vector<uint8_t> rates{p[2], p[4], p[6], p[8], p[10], p[12]};
  EXPECT_EQ(rates, (std::vector<uint8_t>{1, 2, 0, 4, 5, 0}));
  EXPECT_EQ(p[22], 9600 >> 8);
  EXPECT_EQ(p[23], 9600 & 0xFF);
  // 115200 does not fit the 16-bit field: the rate stays.
  config.baud = 115200;
  // switch_to_nmea_baud falls back to the current rate when the requested one exceeds 16 bits;
  // 57600 is 0xE100, so it fits.
  EXPECT_EQ(switch_to_nmea_baud(config, 57600), 57600u);
  const auto kept = switch_to_nmea_payload(config, 57600);
  EXPECT_EQ((kept[22] << 8) | kept[23], 57600);
}

}  // namespace
