// tavrinctl: connects to the receiver through the connection manager and runs
// one command.
#include "commands.h"
#include "interrupt.h"
#include "options.h"
#include "session.h"
#include "terminal_ui.h"

#include <cstdio>
#include <optional>

namespace {

using namespace tavrinctl;

// The pause between the two Logout frames after Ctrl-C: both go out well
// within the half second the run may take to end.
constexpr uint32_t kInterruptLogoutPauseMs = 150;

void PrintUsage(FILE* to) {
  std::fprintf(to,
               "usage: tavrinctl [--port N | --device PATH | --scan] [--password DIGITS] COMMAND\n"
               "\n"
               "Without a port option the port of the last connection (\"ComPort\") is used.\n"
               "--device PATH maps PATH to a COM number for this run, unless one leads to it.\n"
               "A successful connection on a numbered port stores it as \"ComPort\".\n"
               "Ctrl-C or SIGTERM ends a command within half a second, after logging out of\n"
               "the receiver (exit status 130 or 143).\n"
               "\n"
               "commands (each with --help):\n");
  for (const auto& command : Commands()) std::fprintf(to, "  %s\n", command.synopsis);
}

int UsageError(const std::string& error) {
  std::fprintf(stderr, "tavrinctl: %s\n", error.c_str());
  PrintUsage(stderr);
  return kExitUsage;
}

// The command on a connected receiver; after an interrupt the receiver is
// logged out quickly and the run ends with the signal's status.
int RunConnected(const Command& command, const Options& options, connection::CConnectionManager& manager) {
  TerminalMessages messages;
  TerminalWait wait;
  TerminalPrompt prompt(options.password);
  manager.SetMessages(&messages);
  manager.SetConnectingWait(&wait);
  manager.SetPasswordPrompt(&prompt);

  Session session(options, manager, messages);
  if (int status = session.CheckDevice(); status != kExitOk) return status;
  // The watch aborts the link's I/O at an interrupt; the entry --device made
  // goes even when the run has to be cut short.
  std::optional<InterruptWatch> watch;
  if (!command.interruptIsStop)
    watch.emplace([&manager] { manager.Abort(kInterruptLogoutPauseMs); }, [] { plat::ReleaseTemporaryComPortsNow(); });
  auto interrupted = [&] { return !command.interruptIsStop && Interrupted(); };

  manager.Init();
  int status = interrupted() ? kExitFailed : session.Open();
  if (status == kExitOk && !interrupted()) {
    CommandContext context{options, manager, session.Port(), session.PortIsTemporary(),
                           session.DevicePath()};
    status = command.run(context);
  }
  if (interrupted()) {
    if (watch) watch->AwaitAbort();
    session.Close();
    return InterruptExitStatus();
  }
  session.Close();
  return status;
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
    std::optional<InterruptWatch> watch;
    if (!command->interruptIsStop) watch.emplace(nullptr, nullptr);
    CommandContext context{options, manager, 0, false, ""};
    const int status = command->run(context);
    return !command->interruptIsStop && Interrupted() ? InterruptExitStatus() : status;
  }
  return RunConnected(*command, options, manager);
}
