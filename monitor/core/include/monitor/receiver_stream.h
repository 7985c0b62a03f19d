// What the reader does with the bytes of one read, without the thread: cut
// them into blocks of complete messages, keep the line history (text lines,
// and a line for each binary frame), and hand
// every block to both parsers. Each parser takes only its own messages (a
// checked sentence, a checked frame), so output that switches between NMEA
// and binary loses nothing at the switch. merrow-decode runs the same code.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <monitor/fix_parser.h>
#include <monitor/line_history.h>
#include <monitor/message_cutter.h>

namespace merrow {

class ReceiverStream {
 public:
  enum class History { Kept, None };
  // With the history kept, takes the parser's frame hook for it. A program
  // that never shows the lines (merrow-decode) keeps none.
  explicit ReceiverStream(FixParser& parser, History history = History::Kept);

  // Bytes as they came from the port or a file, any amount.
  void consume(const uint8_t* data, size_t count);
  // A new port: drops a sentence kept back from the last read and the lines
  // of the old port.
  void reset() {
    cutter_.reset();
    history_.clear();
  }

  const LineHistory& history() const { return history_; }
  MessageKind last_kind() const { return lastKind_.load(); }

 private:
  FixParser& parser_;
  MessageCutter cutter_;
  LineHistory history_;
  bool keepHistory_;
  std::atomic<MessageKind> lastKind_{MessageKind::Nmea};
};

}  // namespace merrow
