// The Download page without a display, for the commands: memory controls,
// the page's thread as a queue the command pumps, and the run's message
// boxes on the terminal.
#pragma once

#include <cli/terminal_messages.h>
#include <datalog/download.h>
#include <page/memory_page.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace datalog::cli {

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
  CliPage(connection::CConnectionManager& manager, ::cli::TerminalMessages& messages)
      : page(CDownload::ControlIds(), messages), download(manager, queue, wait) {}
  page::MemoryPage page;
  PumpedQueue queue;
  NoWaitDialog wait;
  CDownload download;
  page::MemoryControl& At(int id) { return *page.At(id); }
};

}  // namespace datalog::cli
