// The datalog commands: the Download page's logic from the terminal. Ctrl-C
// is its Stop button.
#include "commands.h"
#include "interrupt.h"

#include <datalog/cli_commands.h>

#include <iostream>
#include <unistd.h>

namespace tavrinctl {
namespace {

// Questions are asked only when standard input is a terminal, and the progress bar is drawn only
// when standard error is one, so piped runs get neither.
datalog::cli::Terminal MakeTerminal() {
  datalog::cli::Terminal t{std::cout, std::cerr, std::cin};
  t.interactive = ::isatty(STDIN_FILENO) == 1;
  t.progressBar = ::isatty(STDERR_FILENO) == 1;
  t.interrupted = [] { return Interrupted(); };
  return t;
}

}  // namespace

// Each instantiation takes a datalog function as its template argument and becomes a runner that
// needs only the context; it gives that function the manager, the arguments and a fresh terminal.
template <int (*Run)(connection::CConnectionManager&, const std::vector<std::string>&,
                     datalog::cli::Terminal&)>
int RunDatalogCommand(CommandContext& context) {
  auto terminal = MakeTerminal();
  return Run(context.manager, context.options.args, terminal);
}

template int RunDatalogCommand<datalog::cli::RunLogInfo>(CommandContext&);
template int RunDatalogCommand<datalog::cli::RunDownload>(CommandContext&);
template int RunDatalogCommand<datalog::cli::RunDeleteLog>(CommandContext&);

int RunDatalogPages(CommandContext& context) {
  auto terminal = MakeTerminal();
  return datalog::cli::RunDatalogPages(context.options.args, terminal);
}

}  // namespace tavrinctl
