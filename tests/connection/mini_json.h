// A small strict JSON reader for checking tavrinctl's output: it refuses
// anything malformed, so a broken escape or a stray comma fails the test.
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One parsed value; only the field that matches kind is meaningful. Arrays are not among the
// kinds, so a '[' anywhere fails the parse.
struct JsonValue {
  enum Kind { kNull, kBool, kNumber, kString, kObject } kind = kNull;
  bool boolean = false;
  double number = 0;
  std::string text;  // strings, with \u00xx turned back into the byte
  std::map<std::string, JsonValue> members;
  std::vector<std::string> order;  // keys as they came

  // Looking up an absent key, or indexing a value that is not an object, yields a shared default
  // of kind kNull. Chained lookups like json["nav"]["gga"] therefore never throw.
  const JsonValue& operator[](const std::string& key) const {
    static const JsonValue missing;
    auto it = members.find(key);
    return it == members.end() ? missing : it->second;
  }
};

class MiniJson {
 public:
  // False on any syntax error or trailing text.
  static bool Parse(const std::string& text, JsonValue* out) {
    // The parser borrows text by reference, so it is built and used only inside this call.
    MiniJson p(text);
    if (!p.Value(out)) return false;
    p.Space();
    // Only whitespace may follow the value: for "{}x", at_ stops at 2 while the size is 3, so the
    // parse fails.
    return p.at_ == text.size();
  }

 private:
  explicit MiniJson(const std::string& text) : s_(text) {}

  void Space() {
    while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
  }
  bool Literal(const char* word) {
    size_t n = std::char_traits<char>::length(word);
    if (s_.compare(at_, n, word) != 0) return false;
    at_ += n;
    return true;
  }
  // The escapes are decoded as they are read. A string that ends before its closing quote falls
  // out of the loop and fails.
  bool String(std::string* out) {
    if (at_ >= s_.size() || s_[at_] != '"') return false;
    ++at_;
    while (at_ < s_.size()) {
      // The byte is consumed here, so at_ already points past it when the escape letter is read.
      unsigned char c = static_cast<unsigned char>(s_[at_++]);
      if (c == '"') return true;
      // Raw control bytes such as a newline must come escaped.
      if (c < 0x20) return false;
      if (c != '\\') {
        out->push_back(char(c));
        continue;
      }
      if (at_ >= s_.size()) return false;
      char e = s_[at_++];
      if (e == '"' || e == '\\' || e == '/') out->push_back(e);
      else if (e == 'n') out->push_back('\n');
      else if (e == 't') out->push_back('\t');
      else if (e == 'r') out->push_back('\r');
      else if (e == 'b') out->push_back('\b');
      else if (e == 'f') out->push_back('\f');
      else if (e == 'u') {
        // Exactly four hex digits must be present. With fewer left in the input, the parse fails.
        if (at_ + 4 > s_.size()) return false;
        std::string hex = s_.substr(at_, 4);
        for (char h : hex)
          if (!std::isxdigit(static_cast<unsigned char>(h))) return false;
        // For example, "00e9" gives 233, stored as the single byte 0xE9; "0100" would give 256 and
        // fail on the next line.
        long code = std::strtol(hex.c_str(), nullptr, 16);
        if (code > 0xFF) return false;  // tavrinctl writes bytes only
        out->push_back(char(code));
        at_ += 4;
      } else {
        return false;
      }
    }
    return false;
  }
  bool Value(JsonValue* v) {
    Space();
    if (at_ >= s_.size()) return false;
    char c = s_[at_];
    if (c == '{') return Object(v);
    if (c == '"') {
      v->kind = JsonValue::kString;
      return String(&v->text);
    }
    // Each literal sets only kind (and boolean). A word such as "nullx" matches here, and the
    // stray 'x' then fails in Object or at the trailing check in Parse.
    if (Literal("null")) return (v->kind = JsonValue::kNull), true;
    if (Literal("true")) return (v->kind = JsonValue::kBool, v->boolean = true), true;
    if (Literal("false")) return (v->kind = JsonValue::kBool, v->boolean = false), true;
    const char* begin = s_.c_str() + at_;
    char* end = nullptr;
    // Checking the first character before strtod keeps it from accepting forms JSON does not
    // allow, such as a leading '+' or '.'.
    if (c != '-' && !std::isdigit(static_cast<unsigned char>(c))) return false;
    v->number = std::strtod(begin, &end);
    if (end == begin) return false;
    v->kind = JsonValue::kNumber;
    // The cursor advances by exactly what strtod consumed.
    at_ += size_t(end - begin);
    return true;
  }
  bool Object(JsonValue* v) {
    v->kind = JsonValue::kObject;
    ++at_;
    Space();
    // "{}" is accepted here. After this point, every pass of the loop needs a key, so "{,}" or a
    // trailing comma before '}' fails.
    if (at_ < s_.size() && s_[at_] == '}') return ++at_, true;
    for (;;) {
      Space();
      std::string key;
      // A repeated key fails the whole parse instead of overwriting the first value.
      if (!String(&key) || v->members.count(key)) return false;
      Space();
      if (at_ >= s_.size() || s_[at_++] != ':') return false;
      // operator[] default-constructs the member, and Value then fills it in place.
      if (!Value(&v->members[key])) return false;
      // Keys are recorded in arrival order; a key is recorded only after its value parsed.
      v->order.push_back(key);
      Space();
      if (at_ >= s_.size()) return false;
      char c = s_[at_++];
      if (c == '}') return true;
      if (c != ',') return false;
    }
  }

  // Refers to the caller's string, so it must outlive the parser; Parse guarantees this.
  const std::string& s_;
  size_t at_ = 0;
};
