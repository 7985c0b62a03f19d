#include <connection/device_name.h>

#include <cstdint>

namespace connection {
namespace {

// The code point at text[*at], advancing *at; -1 for a byte that does not
// start a well-formed sequence (it is skipped alone).
int32_t NextCodePoint(std::string_view text, size_t* at) {
  const auto lead = static_cast<uint8_t>(text[(*at)++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  int32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return -1;
  }
  size_t next = *at;
  for (int i = 0; i < extra; ++i, ++next) {
    if (next >= text.size() || (static_cast<uint8_t>(text[next]) & 0xC0) != 0x80) return -1;
    value = (value << 6) | (static_cast<uint8_t>(text[next]) & 0x3F);
  }
  *at = next;
  // Overlong forms are not the character they pretend to be.
  static constexpr int32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  return value < kMinimum[extra] ? -1 : value;
}

}  // namespace

std::string ReceiverDeviceName(std::string_view utf8) {
  std::string name;
  size_t at = 0;
  while (at < utf8.size() && name.size() < kDeviceNameMaxChars) {
    const int32_t c = NextCodePoint(utf8, &at);
    if (c == 0) break;  // the receiver's name ends at a NUL
    name.push_back(c > 0 && c <= 0xFF ? static_cast<char>(c) : '?');
  }
  return name;
}

std::string DisplayDeviceName(std::string_view latin1) {
  std::string text;
  for (char byte : latin1) {
    const auto c = static_cast<uint8_t>(byte);
    if (c == 0) break;
    if (c < 0x80) {
      text.push_back(static_cast<char>(c));
    } else {
      text.push_back(static_cast<char>(0xC0 | (c >> 6)));
      text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return text;
}

bool IsControlCharacter(uint32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

bool HasControlCharacter(std::string_view utf8) {
  size_t at = 0;
  while (at < utf8.size()) {
    const int32_t c = NextCodePoint(utf8, &at);
    if (c == 0) break;  // the name ends there, as the receiver keeps it
    // A byte that is not UTF-8 (-1) becomes "?", no control character.
    if (c > 0 && IsControlCharacter(static_cast<uint32_t>(c))) return true;
  }
  return false;
}

std::string WithoutControlCharacters(std::string_view latin1) {
  std::string name;
  for (char byte : latin1) {
    const auto c = static_cast<uint8_t>(byte);
    if (c == 0) break;
    name.push_back(IsControlCharacter(c) ? '?' : byte);
  }
  return name;
}

}  // namespace connection
