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
  // Ctrl-C and SIGTERM are this command's Stop button: it learns of them
  // through Interrupted() / InterruptFd(), finishes its file and keeps its
  // own exit status. Every other command ends within half a second, logged
  // out, with 130 or 143.
  bool interruptIsStop = false;
};

const std::vector<Command>& Commands();
const Command* FindCommand(const std::string& name);

// Each command's functions.
bool CheckInfo(const std::vector<std::string>& args, std::string* error);
int RunInfo(CommandContext& context);
int RunBattery(CommandContext& context);
// Why a query to the receiver failed: refused (its error reply) or not answered.
std::string QueryFailure(const char* query, uint32_t result);
int RunPorts(CommandContext& context);
int RunConvert(CommandContext& context);
int RunPlot(CommandContext& context);
int RunVirtualPair(CommandContext& context);
int RunFeed(CommandContext& context);
bool NoArguments(const std::vector<std::string>& args, std::string* error);
bool CheckName(const std::vector<std::string>& args, std::string* error);
int RunName(CommandContext& context);
bool CheckFactoryReset(const std::vector<std::string>& args, std::string* error);
int RunFactoryReset(CommandContext& context);

// The settings commands: their options are read once before connecting
// (an unknown option or a missing value is a usage error then), their values
// against the page once connected.
template <int (*Run)(connection::CConnectionManager&, const std::vector<std::string>&,
                     std::ostream&, std::ostream&, std::istream&)>
int RunSettingsCommand(CommandContext& context);
template <int (*Run)(connection::CConnectionManager&, const std::vector<std::string>&,
                     std::ostream&, std::ostream&, std::istream&)>
bool CheckSettingsCommand(const std::vector<std::string>& args, std::string* error);
bool AnyArguments(const std::vector<std::string>& args, std::string* error);

// The datalog commands, on the Download page's logic.
template <int (*Run)(connection::CConnectionManager&, const std::vector<std::string>&,
                     datalog::cli::Terminal&)>
int RunDatalogCommand(CommandContext& context);
int RunDatalogPages(CommandContext& context);
// "--help" among a command's arguments: its help needs no receiver.
bool AsksForHelp(const std::vector<std::string>& args);

}  // namespace tavrinctl
