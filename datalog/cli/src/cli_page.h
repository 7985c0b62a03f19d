// The Download page without a display, for the commands: memory controls,
// the page's thread as a queue the command pumps, and message boxes on the
// terminal.
#pragma once

#include <datalog/cli_commands.h>
#include <datalog/download.h>
#include <page/memory_page.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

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

class PumpedQueue : public IPagePoster {
 public:
  void Post(std::function<void()> work) override;
  // Runs posted work for up to `wait`; false when none came.
  bool RunFor(std::chrono::milliseconds wait);

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
};

class NoWaitDialog : public IWaitDialog {
 public:
  void Show() override {}
  void Close() override {}
};

struct CliPage {
  CliPage(connection::CConnectionManager& manager, Terminal& terminal, bool assumeYes)
      : boxes(terminal, assumeYes), download(manager, queue, wait) {}
  TerminalBoxes boxes;
  page::MemoryPage page{CDownload::ControlIds(), boxes};
  PumpedQueue queue;
  NoWaitDialog wait;
  CDownload download;
  page::MemoryControl& At(int id) { return *page.At(id); }
};

}  // namespace datalog::cli
