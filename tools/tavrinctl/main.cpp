// tavrinctl: reads the command line through the front end, connects to the
// receiver through the connection manager when the command needs it, and
// runs one command.
#include "commands.h"
#include "interrupt.h"
#include "session.h"
#include "terminal_ui.h"

#include <cli/command.h>

#include <cstring>
#include <optional>
#include <ostream>

namespace {

using namespace tavrinctl;

// The pause between the two Logout frames after Ctrl-C: both go out well
// within the half second the run may take to end.
constexpr uint32_t kInterruptLogoutPauseMs = 150;

// Where the receiver is; these may also follow the command.
const std::vector<cli::Option> kPortOptions = {
    {"--port", true}, {"--device", true}, {"--scan"}, {"--password", true}};

void PrintUsage(std::ostream& to) {
  to << "usage: tavrinctl [--port N | --device PATH | --scan] [--password DIGITS] COMMAND\n"
        "\n"
        "Without a port option the port of the last connection (\"ComPort\") is used.\n"
        "--device PATH maps PATH to a COM number for this run, unless one leads to it.\n"
        "A successful connection on a numbered port stores it as \"ComPort\".\n"
        "Ctrl-C or SIGTERM ends a command within half a second, after logging out of\n"
        "the receiver (exit status 130 or 143).\n"
        "\n"
        "commands (each with --help):\n";
  for (const auto& command : Commands()) to << "  " << command.ListLine() << '\n';
}

int UsageError(cli::Terminal& terminal, const std::string& problem) {
  terminal.err << "tavrinctl: " << problem << '\n';
  PrintUsage(terminal.err);
  return kExitUsage;
}

// The port options among a command's arguments, taken out of them (up to
// "--", after which every argument is the command's).
std::vector<std::string> TakePortOptions(std::vector<std::string>* args) {
  std::vector<std::string> taken, kept;
  for (size_t i = 0; i < args->size(); ++i) {
    const std::string& arg = (*args)[i];
    if (arg == "--") {
      kept.insert(kept.end(), args->begin() + long(i), args->end());
      break;
    }
    const cli::Option* port = nullptr;
    for (const auto& option : kPortOptions)
      if (arg == option.name || arg.rfind(std::string(option.name) + "=", 0) == 0) port = &option;
    if (!port) {
      kept.push_back(arg);
      continue;
    }
    taken.push_back(arg);
    if (port->takesValue && arg == port->name && i + 1 < args->size()) taken.push_back((*args)[++i]);
  }
  *args = std::move(kept);
  return taken;
}

bool IsPassword(const std::string& text) {
  if (text.size() != 4) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The port options' values: false with the problem.
bool ReadPort(const std::vector<std::pair<std::string, std::string>>& options, cli::Port* port,
              std::string* problem) {
  for (const auto& [name, value] : options) {
    auto choose = [&](cli::Port::Choice choice) {
      if (port->choice != cli::Port::Choice::kStored) {
        *problem = "give only one of --port, --device and --scan";
        return false;
      }
      port->choice = choice;
      return true;
    };
    if (name == "--port") {
      char* end = nullptr;
      const long n = value.empty() ? 0 : std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || n < 1 || n > 255) {
        *problem = "not a COM port number (1-255): " + value;
        return false;
      }
      port->number = int(n);
      if (!choose(cli::Port::Choice::kNumber)) return false;
    } else if (name == "--device") {
      if (value.empty()) {
        *problem = "--device needs a path";
        return false;
      }
      port->device = value;
      if (!choose(cli::Port::Choice::kDevice)) return false;
    } else if (name == "--scan") {
      if (!choose(cli::Port::Choice::kScan)) return false;
    } else if (name == "--password") {
      // The receiver only ever takes four digits; anything else would be
      // refused as "Incorrect password !" after connecting.
      if (!IsPassword(value)) {
        *problem = "--password takes four digits (0-9), not: " + value;
        return false;
      }
      port->password = value;
    }
  }
  return true;
}

// The command on a connected receiver; after an interrupt the receiver is
// logged out quickly and the run ends with the signal's status.
int RunConnected(const cli::Command& command, const cli::Arguments& args, cli::Port& port,
                 cli::Terminal& terminal, cli::TerminalMessages& messages,
                 connection::CConnectionManager& manager) {
  TerminalWait wait;
  TerminalPrompt prompt(port.password);
  manager.SetMessages(&messages);
  manager.SetConnectingWait(&wait);
  manager.SetPasswordPrompt(&prompt);

  Session session(port, manager, messages);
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
    port.connected = session.Port();
    port.temporary = session.PortIsTemporary();
    port.devicePath = session.DevicePath();
    cli::Call call{command, args, terminal, messages, manager, port};
    status = cli::Execute(call);
  }
  if (interrupted()) {
    if (watch) watch->AwaitAbort();
    session.Close();
    return InterruptExitStatus();
  }
  session.Close();
  return status;
}

int Run(const std::vector<std::string>& argv, cli::Terminal& terminal) {
  std::vector<cli::Option> programOptions = kPortOptions;
  programOptions.push_back({"--version"});
  cli::Arguments program;
  std::string problem;
  if (!cli::Parse(argv, programOptions, &program, &problem, /*stopAtFirstWord=*/true))
    return UsageError(terminal, problem);
  if (program.Has("--help")) {
    PrintUsage(terminal.out);
    return kExitOk;
  }
  if (program.Has("--version")) {
    terminal.out << "tavrinctl " << ORLETTA_VERSION << '\n';
    return kExitOk;
  }
  if (program.Words().empty()) return UsageError(terminal, "no command given");
  const std::string& name = program.Words().front();
  const cli::Command* command = cli::FindCommand(Commands(), name);
  if (!command) return UsageError(terminal, "unknown command: " + name);

  std::vector<std::string> commandArgs(program.Words().begin() + 1, program.Words().end());
  cli::Arguments following;
  if (!cli::Parse(TakePortOptions(&commandArgs), kPortOptions, &following, &problem))
    return UsageError(terminal, problem);
  cli::Port port;
  auto portOptions = program.Options();
  portOptions.insert(portOptions.end(), following.Options().begin(), following.Options().end());
  if (!ReadPort(portOptions, &port, &problem)) return UsageError(terminal, problem);
  cli::Arguments args;
  if (!cli::ParseCommand(*command, commandArgs, &args, &problem))
    return cli::UsageError(*command, problem, terminal.err);

  InstallInterruptHandler();
  terminal.interrupted = [] { return Interrupted(); };
  terminal.interruptFd = InterruptFd();
  cli::TerminalMessages messages(terminal);
  cli::AdjustMessages(messages, args);
  connection::CConnectionManager manager;
  if (!command->needsReceiver || args.Has("--help")) {
    std::optional<InterruptWatch> watch;
    if (!command->interruptIsStop) watch.emplace(nullptr, nullptr);
    cli::Call call{*command, args, terminal, messages, manager, port};
    const int status = cli::Execute(call);
    return !command->interruptIsStop && Interrupted() ? InterruptExitStatus() : status;
  }
  return RunConnected(*command, args, port, terminal, messages, manager);
}

}  // namespace

int main(int argc, char** argv) {
  cli::StandardTerminal terminal;
  const int status = Run(std::vector<std::string>(argv + 1, argv + argc), terminal);
  // Every command's output is checked here, once.
  return cli::FinishOutput(terminal, status);
}
