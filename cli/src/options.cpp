/*
 * Parse reads the arguments once, left to right, and sorts each one into an option with its value
 * or into a word. Arguments answers by scanning those lists. Options keep their order and repeats,
 * so Has finds any occurrence and Value finds the last.
 */
#include <cli/options.h>

#include <algorithm>

namespace cli {

bool Arguments::Has(const std::string& name) const {
  return std::any_of(options_.begin(), options_.end(), [&](const auto& option) { return option.first == name; });
}

std::optional<std::string> Arguments::Value(const std::string& name) const {
  // The search runs from the end, so the last value of a repeated option wins: "--x 1 --x 2" gives
  // "2".
  for (auto it = options_.rbegin(); it != options_.rend(); ++it)
    if (it->first == name) return it->second;
  return std::nullopt;
}

bool Arguments::AnyOptionBesides(std::initializer_list<const char*> names) const {
  for (const auto& option : options_)
    if (std::none_of(names.begin(), names.end(), [&](const char* name) { return option.first == name; }))
      return true;
  return false;
}

bool Parse(const std::vector<std::string>& args, const std::vector<Option>& options, Arguments* parsed,
           std::string* problem, bool stopAtFirstWord) {
  // --help is known to every caller whatever its option list, and it is looked up before that
  // list.
  static const Option kHelp{"--help", false};
  auto find = [&](const std::string& name) -> const Option* {
    if (name == kHelp.name) return &kHelp;
    for (const Option& option : options)
      if (name == option.name) return &option;
    return nullptr;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      parsed->words_.insert(parsed->words_.end(), args.begin() + long(i) + 1, args.end());
      return true;
    }
    // An argument shorter than two characters, such as "-", or one not starting with '-', is a
    // word.
    if (arg.size() < 2 || arg[0] != '-') {
      if (stopAtFirstWord) {
        parsed->words_.insert(parsed->words_.end(), args.begin() + long(i), args.end());
        return true;
      }
      parsed->words_.push_back(arg);
      continue;
    }
    // '=' is looked for only after "--". In "-x=1" the whole text becomes the name, which is then
    // reported as unknown.
    const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg == "-h" ? kHelp.name : arg.substr(0, equals);
    const Option* option = find(name);
    if (!option) {
      *problem = "unknown option: " + name;
      return false;
    }
    if (!option->takesValue) {
      if (equals != std::string::npos) {
        *problem = name + " takes no value";
        return false;
      }
      parsed->options_.emplace_back(name, std::string());
    } else if (equals != std::string::npos) {
      // The value is everything after the first '=': "--a=b=c" gives --a the value "b=c".
      parsed->options_.emplace_back(name, arg.substr(equals + 1));
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value even when it starts with '-': "--port --x" gives
      // --port the value "--x".
      parsed->options_.emplace_back(name, args[++i]);
    } else {
      *problem = name + " needs a value";
      return false;
    }
  }
  return true;
}

}  // namespace cli
