// The commands of tavrinctl. A new command is one file with its Run (and
// Check) function and one row in commands.cpp.
#pragma once

#include "options.h"

#include <connection/connection_manager.h>

#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

namespace datalog::cli {
struct Terminal;
}

namespace tavrinctl {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct CommandContext {
  const Options& options;
  connection::CConnectionManager& manager;  // connected when the command needs it
  int port;                 // COM number of the connection, 0 when none
  bool portIsTemporary;     // mapped for this run only (--device)
  std::string devicePath;   // what the port leads to
};

struct Command {
  const char* name;
  const char* synopsis;
  bool needsConnection;
  // Checks the command's own arguments before anything is opened; false with
  // a message is a usage error.
  bool (*check)(const std::vector<std::string>& args, std::string* error);
  int (*run)(CommandContext& context);
};

const std::vector<Command>& Commands();
const Command* FindCommand(const std::string& name);

// Each command's functions.
bool CheckInfo(const std::vector<std::string>& args, std::string* error);
int RunInfo(CommandContext& context);
int RunBattery(CommandContext& context);
int RunPorts(CommandContext& context);
int RunConvert(CommandContext& context);
int RunVirtualPair(CommandContext& context);
int RunFeed(CommandContext& context);
bool NoArguments(const std::vector<std::string>& args, std::string* error);

// The settings commands check their own arguments once connected.
template <int (*Run)(connection::CConnectionManager&, const std::vector<std::string>&,
                     std::ostream&, std::ostream&, std::istream&)>
int RunSettingsCommand(CommandContext& context);
bool AnyArguments(const std::vector<std::string>& args, std::string* error);

// The datalog commands, on the Download page's logic.
template <int (*Run)(connection::CConnectionManager&, const std::vector<std::string>&,
                     datalog::cli::Terminal&)>
int RunDatalogCommand(CommandContext& context);
int RunDatalogPages(CommandContext& context);
// "--help" among a command's arguments: its help needs no receiver.
bool AsksForHelp(const std::vector<std::string>& args);

}  // namespace tavrinctl
