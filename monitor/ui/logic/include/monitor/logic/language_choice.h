// Which language merrow speaks: ORLETTA_LANG when set, else the first of
// LC_ALL, LC_MESSAGES, LANG that is set ("de_DE.UTF-8" gives "de"; "C" and
// "POSIX" give English) -- the rule the configuration program follows too,
// so that both programs speak the user's language.
#pragma once

#include <functional>
#include <string>

namespace merrow {

inline constexpr char kEnglish[] = "en";

// Looks up an environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// "de_DE.UTF-8@euro" -> "de"; "", "C" and "POSIX" -> "en".
std::string language_of_locale(std::string name);

std::string chosen_language(const EnvironmentLookup& lookup);
std::string chosen_language();  // from the process's environment

// The code becomes part of a file name: lower-case letters only, 1 to 16 of them.
bool is_safe_language_code(const std::string& code);

}  // namespace merrow
