// The connection manager's Connecting wait and Enter Password question on a
// terminal; its messages go through the run's cli::TerminalMessages.
#pragma once

#include <connection/connection_ui.h>

#include <optional>
#include <string>

namespace tavrinctl {

// The Connecting wait: a one-line progress on standard error when it is a
// terminal; Ctrl-C cancels.
class TerminalWait : public connection::IConnectingWait {
 public:
  TerminalWait();
  ~TerminalWait() override;
  void Begin() override;
  connection::WaitResult Run() override;
  void RequestClose() override;  // a byte into a pipe: safe from any thread

 private:
  int closePipe_[2] = {-1, -1};
};

// The Enter Password question: the digits given on the command line, or
// typed with echo off when standard input is a terminal; otherwise Cancel.
// While typing, a timer thread sends the keep-alive every 2000 ms.
class TerminalPrompt : public connection::IPasswordPrompt {
 public:
  explicit TerminalPrompt(std::optional<std::string> given) : given_(std::move(given)) {}
  bool Ask(const std::function<void()>& keepAlive, std::string* digits) override;

 private:
  std::optional<std::string> given_;
};

}  // namespace tavrinctl
