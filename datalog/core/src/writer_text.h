// Text escaping the XML and JSON writers share. A file name or device name
// may hold any bytes: those that are not valid UTF-8, or not allowed in the
// document, become '?', so a strange name cannot make a document unreadable.
#pragma once

#include <string>
#include <string_view>

namespace datalog::text {

// XML character data and attribute values.
void AppendXmlText(std::string& out, std::string_view text);
// The inside of a JSON string (without the quotes).
void AppendJsonText(std::string& out, std::string_view text);

}  // namespace datalog::text
