/*
 * Parses argv in one pass. The port and password options are recognised anywhere. The first word
 * not starting with a dash is the command, and every later word goes to its args. --help, -h and
 * --version count only before the command. SetChoice allows at most one port choice. The first
 * error stops parsing, with its message in *error.
 */
#include "options.h"

#include <cstdlib>
#include <cstring>

namespace tavrinctl {
namespace {

// Accepts a whole decimal number from 1 to 255: "12x" is refused. Since strtol skips leading
// spaces and takes a sign, " 5" and "+5" both give 5.
bool ParsePortNumber(const char* text, int* port) {
  if (!text || !*text) return false;
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  // On overflow strtol returns LONG_MAX, which the range check refuses.
  if (*end != '\0' || n < 1 || n > 255) return false;
  *port = int(n);
  return true;
}

// Exactly four ASCII digits: "0123" passes, "123" and "12a4" fail.
bool IsPassword(const char* text) {
  if (std::strlen(text) != 4) return false;
  for (const char* c = text; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

bool SetChoice(Options* options, PortChoice choice, std::string* error) {
  // kRegistry is the unset default, so any second port option fails, even a repeat such as --scan
  // --scan.
  if (options->portChoice != PortChoice::kRegistry) {
    *error = "give only one of --port, --device and --scan";
    return false;
  }
  options->portChoice = choice;
  return true;
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv, Options* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Everything after the command belongs to it, except the global options.
    auto value = [&](const char* name) -> const char* {
      // Consuming the value moves i past it, so it is never read as an option or a word.
      if (i + 1 >= argc) {
        *error = std::string(name) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    // After the command, --help is the command's own.
    const bool beforeCommand = options->command.empty();
    if (beforeCommand && (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")))
      return ParseResult::kHelp;
    if (beforeCommand && !std::strcmp(arg, "--version")) return ParseResult::kVersion;
    // Matched before the command check, so "status --port 3" sets the port rather than giving the
    // command "--port".
    if (!std::strcmp(arg, "--port")) {
      const char* v = value(arg);
      if (!v) return ParseResult::kUsageError;
      if (!ParsePortNumber(v, &options->port)) {
        *error = std::string("not a COM port number (1-255): ") + v;
        return ParseResult::kUsageError;
      }
      if (!SetChoice(options, PortChoice::kNumber, error)) return ParseResult::kUsageError;
    } else if (!std::strcmp(arg, "--device")) {
      const char* v = value(arg);
      if (!v) return ParseResult::kUsageError;
      // An explicit empty string, as in --device "", is refused here.
      if (!*v) {
        *error = "--device needs a path";
        return ParseResult::kUsageError;
      }
      options->device = v;
      if (!SetChoice(options, PortChoice::kDevice, error)) return ParseResult::kUsageError;
    } else if (!std::strcmp(arg, "--scan")) {
      if (!SetChoice(options, PortChoice::kScan, error)) return ParseResult::kUsageError;
    } else if (!std::strcmp(arg, "--password")) {
      const char* v = value(arg);
      if (!v) return ParseResult::kUsageError;
      // The receiver only ever takes four digits; anything else would be
      // refused as "Incorrect password !" after connecting.
      if (!IsPassword(v)) {
        *error = std::string("--password takes four digits (0-9), not: ") + v;
        return ParseResult::kUsageError;
      }
      // A repeated --password is allowed and replaces the earlier value.
      options->password = v;
    } else if (options->command.empty()) {
      // Only before the command is an unknown dash word an error; afterwards it goes to args.
      if (arg[0] == '-') {
        *error = std::string("unknown option: ") + arg;
        return ParseResult::kUsageError;
      }
      options->command = arg;
    } else {
      options->args.push_back(arg);
    }
  }
  // A command line with only options, or an empty one, ends here.
  if (options->command.empty()) {
    *error = "no command given";
    return ParseResult::kUsageError;
  }
  return ParseResult::kRun;
}

}  // namespace tavrinctl
