/*
 * Puts one command's run together. ParseCommand looks for --help first, then reads the options,
 * checks the word count and runs the command's own check; any failure becomes a usage error on err
 * with status 2. RunCommand then sets the messages from --yes and --json and builds the Call.
 * Execute prints the help or runs the command, and FinishOutput handles every status: if standard
 * output did not take everything, a 0 becomes 1.
 */
#include <cli/command.h>

#include <algorithm>
#include <cstring>
#include <ostream>

namespace cli {

int Call::Usage(const std::string& problem) const { return UsageError(command, problem, terminal.err); }

std::string Command::ListLine() const {
  if (summary.empty()) return synopsis;
  // The summary starts at column 16, or one space after a longer synopsis. A 10-character synopsis
  // gets 6 spaces, and a 20-character one gets 1.
  constexpr size_t kColumn = 16;
  std::string line = synopsis;
  line.resize(std::max(kColumn, line.size() + 1), ' ');
  return line + summary;
}

const Command* FindCommand(const std::vector<Command>& commands, const std::string& name) {
  for (const Command& command : commands)
    if (command.name == name) return &command;
  return nullptr;
}

bool ParseCommand(const Command& command, const std::vector<std::string>& args, Arguments* parsed,
                  std::string* problem) {
  // Only arguments before "--" are searched for help, so "-- --help" makes "--help" a word and not
  // a request for help.
  const auto end = std::find(args.begin(), args.end(), "--");
  const bool help = std::find_if(args.begin(), end, [](const std::string& a) {
                      return a == "--help" || a == "-h";
                    }) != end;
  *parsed = Arguments();
  if (help) {
    // Nothing else is read once help is asked for, so unknown options or a wrong word count cannot
    // turn it into an error; parsed then holds only --help, which Execute acts on.
    Parse({"--help"}, {}, parsed, problem);
    return true;
  }
  if (!Parse(args, command.options, parsed, problem)) return false;
  const auto& words = parsed->Words();
  if (words.size() < command.words.min) {
    *problem = command.words.missing ? command.words.missing : "missing arguments";
    return false;
  }
  if (words.size() > command.words.max) {
    *problem = command.words.tooMany ? command.words.tooMany
                                     : "unexpected argument: " + words[command.words.max];
    return false;
  }
  // The command's check runs only after the counts pass, so it can rely on having between min and
  // max words.
  return !command.check || command.check(*parsed, problem);
}

std::string UsageLine(const Command& command) {
  return std::string("usage: ") + kProgram + ' ' + command.synopsis + '\n';
}

int UsageError(const Command& command, const std::string& problem, std::ostream& err) {
  err << kProgram << ' ' << command.name << ": " << problem << '\n' << UsageLine(command);
  return kExitUsage;
}

void AdjustMessages(TerminalMessages& messages, const Arguments& args) {
  if (args.Has("--yes")) messages.SetAssumeYes(true);
  if (args.Has("--json")) messages.SetQuiet(true);
}

int Execute(Call& call) {
  if (call.args.Has("--help")) {
    // Help goes to out and gives status 0, like any result.
    call.out() << UsageLine(call.command) << call.command.help;
    return kExitOk;
  }
  return call.command.run(call);
}

int FinishOutput(Terminal& terminal, int status) {
  const int error = terminal.FlushOutput();
  if (!error) return status;
  terminal.err << kProgram << ": " << terminal.OutputName() << ": " << std::strerror(error) << '\n'
               << std::flush;
  // A failed command keeps its own status; only a success is turned into kExitFailed.
  return status == kExitOk ? kExitFailed : status;
}

int RunCommand(const Command& command, const std::vector<std::string>& args, Terminal& terminal,
               connection::CConnectionManager& manager, const Port& port) {
  Arguments parsed;
  std::string problem;
  if (!ParseCommand(command, args, &parsed, &problem))
    return FinishOutput(terminal, UsageError(command, problem, terminal.err));
  // The run's one message object lives on this stack frame and reaches the command only through
  // the Call.
  TerminalMessages messages(terminal);
  AdjustMessages(messages, parsed);
  Call call{command, parsed, terminal, messages, manager, port};
  return FinishOutput(terminal, Execute(call));
}

}  // namespace cli
