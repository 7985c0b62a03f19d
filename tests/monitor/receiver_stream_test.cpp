#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <monitor/fix_parser.h>
#include <monitor/line_history.h>
#include <monitor/message_cutter.h>
#include <monitor/receiver_stream.h>
#include "test_support.h"

namespace {

using merrow::FixModel;
using merrow::FixParser;
using merrow::HandOver;
using merrow::MessageCutter;
using merrow::MessageKind;
using merrow::ReceiverStream;
using monitor_test::sentence;
using Bytes = std::vector<uint8_t>;

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string text(const HandOver& h) { return std::string(reinterpret_cast<const char*>(h.data), h.size); }

const std::string kRmc = sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
const std::string kGga = sentence("GPGGA,123520,5709.8067,N,00207.2822,W,1,08,1.0,59.3,M,48.2,M,,0000");

TEST(MonitorCutter, SentenceSplitAcrossReadsIsHandedOverWhole) {
  MessageCutter cutter;
  const std::string first = kGga + kRmc.substr(0, 20);
  size_t taken = 0;
  HandOver h = cutter.push(reinterpret_cast<const uint8_t*>(first.data()), first.size(), &taken);
  EXPECT_EQ(taken, first.size());
  EXPECT_EQ(text(h), kGga);
  EXPECT_EQ(cutter.kept(), 20u);
  const std::string rest = kRmc.substr(20);
  h = cutter.push(reinterpret_cast<const uint8_t*>(rest.data()), rest.size(), &taken);
  // Complete with its line end: handed over now, not a read later.
  EXPECT_EQ(text(h), kRmc);
  EXPECT_EQ(cutter.kept(), 0u);
  EXPECT_EQ(h.kind, MessageKind::Nmea);
}

TEST(MonitorCutter, ReadsAreTakenInPiecesOfAtMost512) {
  MessageCutter cutter;
  const std::string junk(2000, 'x');
  size_t taken = 0;
  cutter.push(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), &taken);
  EXPECT_EQ(taken, MessageCutter::kReadSize);
  // An open "sentence" that never ends is not kept beyond the limit.
  const std::string open = "$" + std::string(1500, 'A');
  size_t total = 0;
  cutter.push_all(reinterpret_cast<const uint8_t*>(open.data()), open.size(),
                  [&](const HandOver& h) { total += h.size; });
  EXPECT_LE(cutter.kept(), MessageCutter::kMaxKept);
  EXPECT_EQ(total + cutter.kept(), open.size());
}

// The model after a stream does not depend on where the reads split it.
TEST(MonitorCutter, AnySplitGivesTheSameModel) {
  monitor_test::ScopedTimeZone tz("UTC0");
  Bytes stream = bytes(kGga + sentence("GPGSV,1,1,02,23,65,147,33,20,59,095,27") + kRmc);
  Bytes binary = monitor_test::frame(Bytes{4, 0, 0, 0, 0, 0, 0, 1, 12, 30, 40, 0, 0, 44, 44, 44, 44, 44, 44,
                                           44, 44, 44, 44});
  Bytes mixed = stream;
  mixed.insert(mixed.end(), binary.begin(), binary.end());

  for (const Bytes* input : {&stream, &mixed}) {
    FixParser reference(monitor_test::fake_ticks);
    ReceiverStream whole(reference);
    whole.consume(input->data(), input->size());
    FixModel expected;
    reference.snapshot(expected);
    ASSERT_NE(expected.latitude, 0);
    for (size_t a = 0; a < input->size(); a += 7) {
      for (size_t b = a; b < input->size(); b += 13) {
        FixParser parser(monitor_test::fake_ticks);
        ReceiverStream split(parser);
        split.consume(input->data(), a);
        split.consume(input->data() + a, b - a);
        split.consume(input->data() + b, input->size() - b);
        FixModel got;
        parser.snapshot(got);
        ASSERT_EQ(got, expected) << a << " " << b;
        ASSERT_EQ(parser.binary_mode(), reference.binary_mode());
      }
    }
  }
}

// NMEA and binary output in one stream: each message reaches the model, the
// output mode follows the last one, and the block kind the last start.
TEST(MonitorCutter, MixedOutput) {
  monitor_test::ScopedTimeZone tz("UTC0");
  FixParser parser(monitor_test::fake_ticks);
  ReceiverStream stream(parser);
  // Message 2 at zero position but with a used-PRN list.
  Bytes nav{2};
  nav.resize(29, 0);
  nav[19] = 4;
  nav[28] = 2;
  nav.push_back(17);
  nav.push_back(3);
  Bytes data = bytes(kRmc);
  const Bytes frame = monitor_test::frame(nav);
  data.insert(data.end(), frame.begin(), frame.end());
  stream.consume(data.data(), data.size());
  EXPECT_EQ(stream.last_kind(), MessageKind::Binary);
  EXPECT_TRUE(parser.binary_mode());
  FixModel m;
  parser.snapshot(m);
  EXPECT_EQ(m.usedPrns[1], 3);
  EXPECT_EQ(m.course, 0);

  const Bytes more = bytes(kGga);
  stream.consume(more.data(), more.size());
  EXPECT_EQ(stream.last_kind(), MessageKind::Nmea);
  EXPECT_FALSE(parser.binary_mode());
  parser.snapshot(m);
  EXPECT_EQ(m.latitude, 57163445);
  EXPECT_EQ(m.fixValid, 1);  // from the RMC before the frame
}

TEST(MonitorCutter, LineHistoryCutsLongLinesAndKeepsTwenty) {
  merrow::LineHistory history;
  const std::string longLine = std::string(150, 'L') + "\r\n";
  const std::string next = "$GPGGA,short\r\n";
  history.add(reinterpret_cast<const uint8_t*>(longLine.data()), longLine.size());
  history.add(reinterpret_cast<const uint8_t*>(next.data()), next.size());
  std::vector<std::string> lines = history.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(99, 'L'));
  EXPECT_EQ(lines[1], "$GPGGA,short");

  for (int i = 0; i < 25; ++i) {
    const std::string line = "line " + std::to_string(i) + "\n";
    history.add(reinterpret_cast<const uint8_t*>(line.data()), line.size());
  }
  lines = history.lines();
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.front(), "line 5");
  EXPECT_EQ(lines.back(), "line 24");
}

TEST(MonitorCutter, StreamKeepsTheHistory) {
  FixParser parser(monitor_test::fake_ticks);
  ReceiverStream stream(parser);
  const Bytes data = bytes(kGga + kRmc);
  stream.consume(data.data(), data.size());
  const auto lines = stream.history().lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0] + "\r\n", kGga);
}

// Binary output in the history: one line per frame, with the id, the
// length and the payload in hex; the frame's bytes never make text lines,
// and sentences around the frames keep theirs.
TEST(MonitorCutter, HistoryShowsBinaryFramesAsLines) {
  // A payload with a line feed and printable bytes that must not become text.
  const Bytes payload{255, 'H', 'i', '\n', 0x00, 0xB0, 0xB3, 0x0A, 'x'};
  const Bytes frame = monitor_test::frame(payload);
  // The receiver switches from NMEA to binary and back.
  const Bytes first = bytes(kGga);
  Bytes second = frame;
  second.insert(second.end(), frame.begin(), frame.end());
  const Bytes rmc = bytes(kRmc);
  second.insert(second.end(), rmc.begin(), rmc.end());
  for (size_t piece : {size_t{3}, second.size()}) {
    FixParser p(monitor_test::fake_ticks);
    ReceiverStream s(p);
    s.consume(first.data(), first.size());
    for (size_t at = 0; at < second.size(); at += piece)
      s.consume(second.data() + at, std::min(piece, second.size() - at));
    const auto lines = s.history().lines();
    ASSERT_EQ(lines.size(), 4u) << "piece " << piece;
    EXPECT_EQ(lines[0] + "\r\n", kGga);
    EXPECT_EQ(lines[1], "SiRF id 255, 9 bytes: FF 48 69 0A 00 B0 B3 0A 78");
    EXPECT_EQ(lines[2], lines[1]);
    EXPECT_EQ(lines[3] + "\r\n", kRmc);
  }
}

TEST(MonitorCutter, LongFramesAreCutWithAMark) {
  merrow::LineHistory history;
  Bytes payload(300, 0x11);
  payload[0] = 4;
  history.add_frame(payload.data(), payload.size());
  const auto lines = history.lines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string head = "SiRF id 4, 300 bytes: 04 11 11";
  EXPECT_EQ(lines[0].substr(0, head.size()), head);
  EXPECT_EQ(lines[0].size(), std::string("SiRF id 4, 300 bytes:").size() + 3 * 128 + 4);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 4), " ...");
  // Text that holds binary bytes between two line ends is no line.
  const Bytes garbage{'$', 'G', 0x01, 0xFE, '\n', 'o', 'k', '\r', '\n'};
  history.add(garbage.data(), garbage.size());
  EXPECT_EQ(history.lines().back(), "ok");
  EXPECT_EQ(history.lines().size(), 2u);
}

}  // namespace
