// One JSON line put together in a buffer of its own, then appended to the
// output at once: the decoder writes a line per message of a capture, so
// every value costs only its own digits. Only what the fix model bounds goes
// in here (numbers, keys, short strings), some 1.6 kB at most; a write that
// would not fit is left out rather than overrun the buffer.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace merrow {

class JsonText {
 public:
  static constexpr size_t kCapacity = 4096;

  // continued: the text goes on an object whose first member is already out.
  explicit JsonText(bool continued = false) : first_(!continued) {}
  JsonText(const JsonText&) = delete;
  JsonText& operator=(const JsonText&) = delete;

  // "name": at the start of a member, with the comma before all but the first.
  JsonText& key(std::string_view name) {
    separate();
    put('"');
    put(name.data(), name.size());
    put("\":", 2);
    return *this;
  }
  JsonText& number(int64_t value) {
    if (room() < 24) return *this;
    p_ = std::to_chars(p_, end(), value).ptr;
    return *this;
  }
  // value / 10^decimals, written exactly: 57163445 with 6 gives 57.163445.
  JsonText& fixed(int64_t value, int decimals);
  // The shortest form of %.<precision>g.
  JsonText& general(double value, int precision = 6);
  // A JSON string; the text is escaped as far as JSON needs.
  JsonText& string(std::string_view text);
  JsonText& boolean(bool value) { return value ? raw("true") : raw("false"); }
  JsonText& raw(std::string_view text) {
    put(text.data(), text.size());
    return *this;
  }
  // An opening bracket: the next member or element has no comma before it.
  JsonText& open(char bracket) {
    put(bracket);
    first_ = true;
    return *this;
  }
  JsonText& close(char bracket) {
    put(bracket);
    first_ = false;
    return *this;
  }
  // Before an element of an array.
  JsonText& element() {
    separate();
    return *this;
  }

  std::string_view text() const { return {buffer_, static_cast<size_t>(p_ - buffer_)}; }

 private:
  char* end() { return buffer_ + kCapacity; }
  size_t room() const { return static_cast<size_t>(buffer_ + kCapacity - p_); }
  void put(char c) {
    if (room() >= 1) *p_++ = c;
  }
  void put(const char* text, size_t n) {
    if (room() < n) return;
    std::memcpy(p_, text, n);
    p_ += n;
  }
  void separate() {
    if (!first_) put(',');
    first_ = false;
  }

  char buffer_[kCapacity];
  char* p_ = buffer_;
  bool first_;
};

}  // namespace merrow
