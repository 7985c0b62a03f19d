#include "writer_text.h"

namespace datalog::text {
namespace {

// The length of the valid UTF-8 sequence at text[i] (a lead byte >= 0x80),
// or 0 when it is not one.
size_t Utf8Length(std::string_view text, size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  const size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return length;
}

// Calls ascii(c) for each ASCII byte and copies valid multi-byte sequences.
template <class Ascii>
void AppendUtf8(std::string& out, std::string_view text, Ascii ascii) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ascii(c);
      ++i;
    } else if (const size_t length = Utf8Length(text, i)) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out.push_back('?');
      ++i;
    }
  }
}

}  // namespace

void AppendXmlText(std::string& out, std::string_view text) {
  AppendUtf8(out, text, [&out](unsigned char c) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c < 0x20 && c != '\t' ? '?' : static_cast<char>(c));
    }
  });
}

void AppendJsonText(std::string& out, std::string_view text) {
  AppendUtf8(out, text, [&out](unsigned char c) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
    }
  });
}

}  // namespace datalog::text
