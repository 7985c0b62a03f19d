/*
 * Picks the user-interface language from the environment. The first non-empty value among
 * ORLETTA_LANG, LC_ALL, LC_MESSAGES and LANG is cut to its language part and lowercased, with
 * kEnglish as the fallback. A separate check accepts a code only if it has 1 to 16 lowercase ASCII
 * letters.
 */
#include <monitor/logic/language_choice.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace merrow {

std::string language_of_locale(std::string name) {
  // The name is cut at the first of '.', '@', '_' or '-': "de_DE.UTF-8" gives "de", and "C.UTF-8"
  // gives "c", which maps to kEnglish below.
  const size_t stop = name.find_first_of(".@_-");
  if (stop != std::string::npos) name.resize(stop);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (name.empty() || name == "c" || name == "posix") return kEnglish;
  return name;
}

std::string chosen_language(const EnvironmentLookup& lookup) {
  for (const char* variable : {"ORLETTA_LANG", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = lookup(variable);
    if (value != nullptr && *value != '\0') return language_of_locale(value);
  }
  return kEnglish;
}

std::string chosen_language() {
  return chosen_language([](const char* name) { return static_cast<const char*>(std::getenv(name)); });
}

bool is_safe_language_code(const std::string& code) {
  return !code.empty() && code.size() <= 16 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace merrow
