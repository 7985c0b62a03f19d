// tavrinctl: connects to the receiver through the connection manager and runs
// one command.
#include "commands.h"
#include "interrupt.h"
#include "options.h"
#include "session.h"
#include "terminal_ui.h"

#include <cstdio>

namespace {

using namespace tavrinctl;

void PrintUsage(FILE* to) {
  std::fprintf(to,
               "usage: tavrinctl [--port N | --device PATH | --scan] [--password DIGITS] COMMAND\n"
               "\n"
               "Without a port option the port of the last connection (\"ComPort\") is used.\n"
               "--device PATH maps PATH to a COM number for this run, unless one leads to it.\n"
               "A successful connection on a numbered port stores it as \"ComPort\".\n"
               "\n"
               "commands (each with --help):\n");
  for (const auto& command : Commands()) std::fprintf(to, "  %s\n", command.synopsis);
}

int UsageError(const std::string& error) {
  std::fprintf(stderr, "tavrinctl: %s\n", error.c_str());
  PrintUsage(stderr);
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  switch (ParseOptions(argc, argv, &options, &error)) {
    case ParseResult::kHelp:
      PrintUsage(stdout);
      return kExitOk;
    case ParseResult::kVersion:
      std::printf("tavrinctl %s\n", ORLETTA_VERSION);
      return kExitOk;
    case ParseResult::kUsageError:
      return UsageError(error);
    case ParseResult::kRun:
      break;
  }
  const Command* command = FindCommand(options.command);
  if (!command) return UsageError("unknown command: " + options.command);
  if (command->check && !command->check(options.args, &error)) return UsageError(error);
  InstallInterruptHandler();

  connection::CConnectionManager manager;
  if (!command->needsConnection || AsksForHelp(options.args)) {
    CommandContext context{options, manager, 0, false, ""};
    return command->run(context);
  }

  TerminalMessages messages;
  TerminalWait wait;
  TerminalPrompt prompt(options.password);
  manager.SetMessages(&messages);
  manager.SetConnectingWait(&wait);
  manager.SetPasswordPrompt(&prompt);
  manager.Init();

  Session session(options, manager, messages);
  if (int status = session.Open(); status != kExitOk) return status;
  CommandContext context{options, manager, session.Port(), session.PortIsTemporary(),
                         session.DevicePath()};
  const int status = command->run(context);
  session.Close();
  return status;
}
