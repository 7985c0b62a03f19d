/*
 * Translates text and puts value in place of its first "%d", if any.
 */
#include <datalog/track_texts.h>

namespace datalog {

std::string TrNumber(const char* text, int value) {
  std::string out = Tr(text);
  const auto at = out.find("%d");
  if (at != std::string::npos) out.replace(at, 2, std::to_string(value));
  return out;
}

}  // namespace datalog
