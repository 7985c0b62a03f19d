// The command line: where the receiver is, the password, the command and the
// command's own arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrinctl {

enum class PortChoice { kRegistry, kNumber, kDevice, kScan };

struct Options {
  PortChoice portChoice = PortChoice::kRegistry;
  int port = 0;            // kNumber
  std::string device;      // kDevice
  std::optional<std::string> password;
  std::string command;
  std::vector<std::string> args;  // after the command, for the command itself
};

enum class ParseResult { kRun, kHelp, kVersion, kUsageError };

ParseResult ParseOptions(int argc, char** argv, Options* options, std::string* error);

}  // namespace tavrinctl
