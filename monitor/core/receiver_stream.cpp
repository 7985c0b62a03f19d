#include <monitor/receiver_stream.h>

namespace merrow {

ReceiverStream::ReceiverStream(FixParser& parser, History history)
    : parser_(parser), keepHistory_(history == History::Kept) {
  if (keepHistory_)
    parser_.set_frame_hook([this](const uint8_t* payload, size_t size) { history_.add_frame(payload, size); });
}

void ReceiverStream::consume(const uint8_t* data, size_t count) {
  if (data == nullptr) return;
  cutter_.push_all(data, count, [this](const HandOver& block) {
    lastKind_.store(block.kind);
    // The parser of the block's last message start runs last, so that the
    // output mode follows the stream when it switches inside a block. The
    // history follows the same order: frame lines come through the frame
    // hook as the binary parser finds them, and a block that ends in text
    // adds its text lines after them. A binary block's bytes make no text
    // lines at all.
    const char* text = reinterpret_cast<const char*>(block.data);
    if (block.kind == MessageKind::Binary) {
      parser_.parse_nmea(text, block.size);
      parser_.parse_binary(block.data, block.size);
    } else {
      parser_.parse_binary(block.data, block.size);
      if (keepHistory_) history_.add(block.data, block.size);
      parser_.parse_nmea(text, block.size);
    }
  });
}

}  // namespace merrow
