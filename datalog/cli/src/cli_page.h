// The Download page without a display, for the commands: memory controls,
// the page's thread as the link owner's queue the command drains, and the
// run's message boxes on the terminal.
#pragma once

#include <cli/terminal_messages.h>
#include <datalog/download.h>
#include <page/memory_page.h>

#include <connection/connection_manager.h>
#include <page/call_queue.h>

namespace datalog::cli {

class NoWaitDialog : public IWaitDialog {
 public:
  void Show() override {}
  void Close() override {}
};

struct CliPage {
  CliPage(connection::CConnectionManager& manager, ::cli::TerminalMessages& messages)
      : page(CDownload::ControlIds(), messages),
        queue(manager.Owner().OwnQueue()),
        download(manager, queue, wait) {}
  page::MemoryPage page;
  // The command's thread: the link owner's results and the job's reports
  // wait here until the command drains them.
  page::CallQueue& queue;
  NoWaitDialog wait;
  CDownload download;
  page::MemoryControl& At(int id) { return *page.At(id); }
};

}  // namespace datalog::cli
