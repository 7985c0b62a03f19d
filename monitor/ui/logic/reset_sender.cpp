/*
 * In NMEA mode it writes the reset sentence once; in binary mode it sends message 128 at once and
 * schedules two copies at 100 and 200 ms.
 */
#include <monitor/logic/reset_sender.h>

namespace merrow {

void ResetSender::send(ResetType type) {
  if (!port_.binary_mode()) {
    const std::string sentence = reset_sentence(type);
    if (!sentence.empty()) port_.write_text(sentence.c_str());
    return;
  }
  ResetPayload payload{};
  if (!reset_payload(type, payload)) return;
  port_.send_sirf_message(payload.data(), payload.size());
  CommandPort& port = port_;
  for (int repeat = 1; repeat < kBinaryResetRepeats; ++repeat) {
    // The lambda copies the payload because the local array is gone when send returns; the port
    // must outlive the scheduled calls.
    scheduler_.after(kBinaryResetSpacingMs * static_cast<uint32_t>(repeat),
                     [&port, payload] { port.send_sirf_message(payload.data(), payload.size()); });
  }
}

}  // namespace merrow
