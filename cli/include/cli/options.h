// The one option parser of the command line. Every command and the program
// itself read their arguments with it, so that they all take the same forms:
//   --name VALUE  and  --name=VALUE   an option with a value
//   --name                            a flag
//   -h                                the same as --help
//   --                                the end of the options: the rest are words
//   anything else                     a word (a positional argument); "-" is one
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cli {

struct Option {
  const char* name;  // "--gga"
  bool takesValue = false;
};

// What was read: the options in the order given, and the words.
class Arguments {
 public:
  bool Has(const std::string& name) const;
  // The value given last, nullopt when the option was not given.
  std::optional<std::string> Value(const std::string& name) const;
  const std::vector<std::string>& Words() const { return words_; }
  // Whether an option other than these was given.
  bool AnyOptionBesides(std::initializer_list<const char*> names) const;
  const std::vector<std::pair<std::string, std::string>>& Options() const { return options_; }

 private:
  friend bool Parse(const std::vector<std::string>&, const std::vector<Option>&, Arguments*, std::string*,
                    bool);
  std::vector<std::pair<std::string, std::string>> options_;
  std::vector<std::string> words_;
};

// Reads args by the options given (--help is always known). False with the
// problem in *problem: "unknown option: --x", "--x needs a value", "--x takes
// no value". With stopAtFirstWord the first word and everything after it
// are kept as words, unread: a program reads its own options in front of a
// command and hands the rest to the command.
bool Parse(const std::vector<std::string>& args, const std::vector<Option>& options, Arguments* parsed,
           std::string* problem, bool stopAtFirstWord = false);

}  // namespace cli
