#include <gtest/gtest.h>

#include <vector>

#include <monitor/fix_parser.h>
#include <monitor/sirf_collector.h>
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using merrow::SirfCollector;
using monitor_test::frame;

// A development-text frame numbered n, long enough to matter (41 bytes).
Bytes numbered_payload(int n) {
  Bytes p{255};
  for (int i = 0; i < 40; ++i) p.push_back(static_cast<uint8_t>('a' + (n + i) % 26));
  p[1] = static_cast<uint8_t>(n);
  return p;
}

Bytes good_frames(int count) {
  Bytes out;
  for (int n = 0; n < count; ++n) {
    const Bytes f = frame(numbered_payload(n));
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

// Feeds the stream in pieces of `piece` bytes and returns the payloads found.
std::vector<Bytes> collect(const Bytes& stream, size_t piece) {
  SirfCollector collector;
  std::vector<Bytes> found;
  for (size_t at = 0; at < stream.size(); at += piece) {
    const size_t n = std::min(piece, stream.size() - at);
    collector.push(stream.data() + at, n,
                   [&](const uint8_t* payload, size_t size) { found.emplace_back(payload, payload + size); });
  }
  return found;
}

void expect_numbered(const std::vector<Bytes>& found, int count, size_t piece) {
  ASSERT_EQ(found.size(), static_cast<size_t>(count)) << "piece " << piece;
  for (int n = 0; n < count; ++n) EXPECT_EQ(found[n], numbered_payload(n)) << "frame " << n << ", piece " << piece;
}

// A start whose length field claims 1000 bytes swallows about twenty frames
// before its end mark is missing; every one of them is still decoded, in
// order, whatever the read sizes.
TEST(MonitorSirfCollector, LyingLengthCostsOnlyItself) {
  Bytes stream{0xA0, 0xA2, 0x03, 0xE8};
  const Bytes good = good_frames(40);
  stream.insert(stream.end(), good.begin(), good.end());
  for (size_t piece : {size_t{1}, size_t{7}, size_t{512}, stream.size()}) expect_numbered(collect(stream, piece), 40, piece);
}

// Other ways a start can lie: an impossible length whose bytes begin a real
// frame, a frame cut short by the next one, a checksum that fails around a
// frame, an end mark with the wrong second byte.
TEST(MonitorSirfCollector, EveryKindOfBadStartIsRescanned) {
  Bytes stream{0xA0, 0xA2};  // its "length" is the next frame's A0 A2
  auto append = [&](const Bytes& b) { stream.insert(stream.end(), b.begin(), b.end()); };
  append(frame(numbered_payload(0)));
  append({0xA0, 0xA2, 0x00, 0x30, 0x02, 0x01});  // cut off after six bytes
  append(frame(numbered_payload(1)));
  Bytes wrapped{0x11};  // a frame inside a payload whose checksum fails
  const Bytes inner = frame(numbered_payload(2));
  wrapped.insert(wrapped.end(), inner.begin(), inner.end());
  append(frame(wrapped, +1));
  Bytes badEnd = frame(numbered_payload(99));
  badEnd.back() = 0xB4;
  append(badEnd);
  append(frame(numbered_payload(3)));
  for (size_t piece : {size_t{1}, size_t{5}, stream.size()}) expect_numbered(collect(stream, piece), 4, piece);
}

// A good frame ends its collection: the bytes after it are never rescanned,
// so a frame is never reported twice.
TEST(MonitorSirfCollector, GoodFramesAreReportedOnce) {
  Bytes stream = good_frames(3);
  stream.push_back(0xA0);  // half a start, completed by the next read
  SirfCollector collector;
  int frames = 0;
  auto count = [&](const uint8_t*, size_t) { ++frames; };
  collector.push(stream.data(), stream.size(), count);
  EXPECT_EQ(frames, 3);
  Bytes rest = frame(numbered_payload(3));
  rest.erase(rest.begin());  // its A0 came with the previous read
  collector.push(rest.data(), rest.size(), count);
  EXPECT_EQ(frames, 4);
}

// Through the parser: twenty positions that a lying length swallowed whole,
// followed only by filler, still reach the fix model.
TEST(MonitorSirfCollector, ParserKeepsTheLastPositionBehindALyingLength) {
  merrow::FixParser parser(monitor_test::fake_ticks);
  Bytes stream{0xA0, 0xA2, 0x03, 0xE8};
  for (int n = 1; n <= 20; ++n) {
    Bytes p{2};
    // ECEF on the equator at longitude 0, altitude n metres.
    monitor_test::put_be32(p, static_cast<uint32_t>(6378137 + n));
    monitor_test::put_be32(p, 0);
    monitor_test::put_be32(p, 0);
    p.resize(41, 0);
    p[19] = 4;  // 3-D fix
    const Bytes f = frame(p);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  stream.resize(stream.size() + 40, 0);
  parser.parse_binary(stream.data(), stream.size());
  merrow::FixModel m;
  parser.snapshot(m);
  EXPECT_TRUE(parser.binary_mode());
  EXPECT_EQ(m.altitude, 20);
  EXPECT_EQ(m.fixMode, 3);
}

}  // namespace
