// printf-style formatting into a std::string of whatever length the text
// needs, for the monitor's fixed texts ("%d KM/Hr", log rows ...).
#pragma once

#include <cstdio>
#include <string>

namespace merrow {

template <class... Args>
std::string format_text(const char* format, Args... args) {
  const int size = std::snprintf(nullptr, 0, format, args...);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  text.resize(static_cast<size_t>(size));
  return text;
}

}  // namespace merrow
