// libFuzzer target for the monitor's parsers and message cutting. Besides
// memory errors it traps on model values the window could not draw.
#include <cstddef>
#include <cstdint>

#include <monitor/fix_parser.h>
#include <monitor/receiver_stream.h>

namespace {

uint32_t g_tick = 0;
uint32_t fuzz_ticks() { return g_tick += 37; }

void check(const merrow::FixModel& m) {
  bool ok = m.satellitesUsed <= merrow::kSlotCount && m.hour < 24 && m.minute < 60 && m.second < 60 &&
            m.fixMode <= 3;
  for (const auto& sat : m.inView) ok = ok && sat.elevation <= 90 && sat.azimuth < 360;
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  merrow::FixParser parser(fuzz_ticks);
  const uint8_t mode = data[0] % 3;
  const size_t piece = 1 + data[1];
  data += 2;
  size -= 2;
  // Every message leaves a model the window can draw, not only each block.
  parser.set_message_hook([](const merrow::FixModel& m, bool) { check(m); });
  merrow::ReceiverStream stream(parser);
  for (size_t at = 0; at < size; at += piece) {
    const size_t n = size - at < piece ? size - at : piece;
    switch (mode) {
      case 0: parser.parse_nmea(reinterpret_cast<const char*>(data + at), n); break;
      case 1: parser.parse_binary(data + at, n); break;
      default: stream.consume(data + at, n); break;
    }
    merrow::FixModel m;
    parser.snapshot(m);
    check(m);
  }
  (void)stream.history().lines();
  return 0;
}
