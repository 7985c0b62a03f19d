// The Download page without a display, for the commands: memory controls,
// the page's thread as a queue the command drains, and message boxes on the
// terminal.
#pragma once

#include <datalog/cli_commands.h>
#include <datalog/download.h>
#include <page/memory_page.h>

#include <connection/connection_manager.h>
#include <page/call_queue.h>

namespace datalog::cli {

// "Successful" and the download's count go to out, everything else to err.
// A question is asked only on a terminal; --yes answers OK, anything else
// refuses.
class TerminalBoxes : public page::IMessages {
 public:
  TerminalBoxes(Terminal& terminal, bool assumeYes) : t_(terminal), assumeYes_(assumeYes) {}
  void Show(const std::string& text, page::MessageKind kind) override;
  bool Ask(const std::string& text) override;
  bool quiet = false;  // JSON output: no message boxes on out
  std::vector<std::string> shown;

 private:
  Terminal& t_;
  bool assumeYes_;
};

class NoWaitDialog : public IWaitDialog {
 public:
  void Show() override {}
  void Close() override {}
};

struct CliPage {
  CliPage(connection::CConnectionManager& manager, Terminal& terminal, bool assumeYes)
      : boxes(terminal, assumeYes), queue(manager.Owner().OwnQueue()), download(manager, queue, wait) {}
  TerminalBoxes boxes;
  page::MemoryPage page{CDownload::ControlIds(), boxes};
  // The command's thread: the link owner's results and the job's reports
  // wait here until the command drains them.
  page::CallQueue& queue;
  NoWaitDialog wait;
  CDownload download;
  page::MemoryControl& At(int id) { return *page.At(id); }
};

}  // namespace datalog::cli
