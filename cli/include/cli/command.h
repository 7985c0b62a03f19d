// The one signature of a tavrinctl command and the run around it. A command
// is a row: its name, synopsis and help, its options and words, whether it
// needs the receiver, and `int run(Call&)`. The front end reads the command's
// arguments before anything is opened (a usage error is exit status 2 then),
// answers --help without a receiver, hands the command its terminal, the one
// message object of the run and the connection manager, and at the end
// checks that standard output took everything (exit status 1 with the
// system's reason when it did not).
#pragma once

#include <cli/options.h>
#include <cli/terminal.h>
#include <cli/terminal_messages.h>

#include <optional>
#include <string>
#include <vector>

namespace connection {
class CConnectionManager;
}

namespace cli {

inline constexpr char kProgram[] = "tavrinctl";
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Where the command line says the receiver is, and where the connection
// went once made.
struct Port {
  enum class Choice { kStored, kNumber, kDevice, kScan };
  Choice choice = Choice::kStored;  // kStored: the "ComPort" of the last connection
  int number = 0;                   // --port N
  std::string device;               // --device PATH
  std::optional<std::string> password;

  int connected = 0;        // COM number of the connection, 0 when none
  bool temporary = false;   // mapped for this run only (--device)
  std::string devicePath;   // what the connected port leads to
};

// How many words (positional arguments) a command takes, and what a wrong
// count is called: `missing` when too few, `tooMany` (else "unexpected
// argument: WORD") when too many.
struct Words {
  size_t min = 0;
  size_t max = 0;
  const char* missing = nullptr;
  const char* tooMany = nullptr;
};

struct Command;

// What a command runs with.
struct Call {
  const Command& command;
  const Arguments& args;
  Terminal& terminal;
  TerminalMessages& messages;                // the pages' and the manager's boxes
  connection::CConnectionManager& manager;  // connected when the command needs the receiver
  const Port& port;

  std::ostream& out() const { return terminal.out; }
  std::ostream& err() const { return terminal.err; }
  // A value the command refuses before it opens anything: the problem and
  // the command's synopsis on err; gives kExitUsage.
  int Usage(const std::string& problem) const;
};

struct Command {
  std::string name;      // "download"
  std::string synopsis;  // "download FILE [--delete] [--yes]"
  std::string summary;   // after the synopsis in the program's list; may be empty
  std::string help;      // what --help prints after "usage: tavrinctl SYNOPSIS"
  std::vector<Option> options;  // besides --help
  Words words;
  bool needsReceiver = false;
  // Ctrl-C and SIGTERM are this command's Stop button: it learns of them from
  // the terminal, finishes as it sees fit and keeps its own exit status.
  // Every other command is ended within half a second with 130 or 143.
  bool interruptIsStop = false;
  int (*run)(Call& call) = nullptr;
  // Checks of the values that need no receiver, made with the parsing,
  // before anything is opened: false with the problem. May be left out.
  bool (*check)(const Arguments& args, std::string* problem) = nullptr;

  // The command's line in the program's usage.
  std::string ListLine() const;
};

const Command* FindCommand(const std::vector<Command>& commands, const std::string& name);

// Reads a command's arguments by its options and words: false with the
// problem. --help anywhere before "--" wins over every problem.
bool ParseCommand(const Command& command, const std::vector<std::string>& args, Arguments* parsed,
                  std::string* problem);
// "usage: tavrinctl SYNOPSIS", the first line of --help and of a usage error.
std::string UsageLine(const Command& command);
// "tavrinctl NAME: PROBLEM" and the usage line on err; kExitUsage.
int UsageError(const Command& command, const std::string& problem, std::ostream& err);
// The run's messages as the arguments want them: --yes answers the questions,
// --json keeps the page's words off standard output.
void AdjustMessages(TerminalMessages& messages, const Arguments& args);
// --help prints the command's help; otherwise the command runs.
int Execute(Call& call);
// The end of every run: standard output is flushed, and output it did not
// take turns a status of 0 into 1, with "tavrinctl: standard output: REASON".
int FinishOutput(Terminal& terminal, int status);

// All of the above for one command that needs no more than the manager as
// it is: parse, answer --help or run, finish the output.
int RunCommand(const Command& command, const std::vector<std::string>& args, Terminal& terminal,
               connection::CConnectionManager& manager, const Port& port = {});

}  // namespace cli
