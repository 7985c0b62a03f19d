// The receiver keeps its name as at most 14 bytes, one byte a character in
// Latin-1. The pages and the terminal speak UTF-8. These two turn one into
// the other, so that a name is limited by characters, never by UTF-8 bytes.
#pragma once

#include <link/cmd_msg.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace connection {

// One character is one byte in the receiver, so the limit is the wire's.
inline constexpr size_t kDeviceNameMaxChars = kMaxDeviceNameLength;

// The first 14 characters of the UTF-8 text as the receiver stores them: a
// character Latin-1 cannot hold, or a byte that is not UTF-8, becomes "?".
std::string ReceiverDeviceName(std::string_view utf8);
// The receiver's bytes (Latin-1, ending at the first NUL) as UTF-8.
std::string DisplayDeviceName(std::string_view latin1);

// A name may not hold control characters (C0, DEL, C1): a line feed in it
// would break every line-based file the name is written into.
bool IsControlCharacter(uint32_t codePoint);
// Whether the UTF-8 text of a new name holds one (the rename refuses it).
bool HasControlCharacter(std::string_view utf8);
// The receiver's bytes (Latin-1, ending at the first NUL) with each control
// character replaced by "?", for a name a receiver reports whatever it is.
std::string WithoutControlCharacters(std::string_view latin1);

}  // namespace connection
