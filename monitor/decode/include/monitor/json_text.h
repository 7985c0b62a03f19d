// Appending JSON members to a line without the allocations of
// std::to_string: the decoder writes a line per message of a capture.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace merrow {

class JsonText {
 public:
  explicit JsonText(std::string& out) : out_(out) {}

  // "name": at the start of a member, with the comma before all but the first.
  JsonText& key(std::string_view name) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += name;
    out_ += "\":";
    return *this;
  }
  JsonText& number(int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, end);
    return *this;
  }
  // value / 10^decimals, written exactly: 57163445 with 6 gives 57.163445.
  JsonText& fixed(int64_t value, int decimals);
  // The shortest form of %.6g.
  JsonText& general(double value, int precision = 6);
  // A JSON string; the text is escaped as far as JSON needs.
  JsonText& string(std::string_view text);
  JsonText& boolean(bool value) {
    out_ += value ? "true" : "false";
    return *this;
  }
  JsonText& raw(std::string_view text) {
    out_ += text;
    return *this;
  }
  // After an opening bracket: the next key has no comma before it.
  JsonText& open(char bracket) {
    out_ += bracket;
    first_ = true;
    return *this;
  }
  JsonText& close(char bracket) {
    out_ += bracket;
    first_ = false;
    return *this;
  }
  // Before an element of an array that is no object member.
  JsonText& element() {
    if (!first_) out_ += ',';
    first_ = false;
    return *this;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

}  // namespace merrow
