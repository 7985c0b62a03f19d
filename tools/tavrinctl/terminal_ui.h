// The connection manager's Connecting wait and Enter Password question on a
// terminal; its messages go through the run's cli::TerminalMessages.
#pragma once

#include <connection/connection_ui.h>

#include <optional>
#include <string>
#include <thread>

namespace tavrinctl {

// The Connecting wait: a one-line progress on standard error when it is a
// terminal; Ctrl-C cancels the attempt.
class TerminalWait : public connection::IConnectingWait {
 public:
  TerminalWait();
  ~TerminalWait() override;
  void Begin(std::function<void()> cancel) override;
  void End() override;

 private:
  void Watch(const std::function<void()>& cancel);

  int closePipe_[2] = {-1, -1};
  std::thread watcher_;
};

// The Enter Password question: the digits given on the command line, or
// typed with echo off when standard input is a terminal; otherwise Cancel.
// While typing, a timer thread posts the keep-alive every 2000 ms.
class TerminalPrompt : public connection::IPasswordPrompt {
 public:
  explicit TerminalPrompt(std::optional<std::string> given) : given_(std::move(given)) {}
  void Ask(std::function<void()> keepAlive,
           std::function<void(bool ok, const std::string& digits)> answer) override;

 private:
  std::optional<std::string> given_;
};

}  // namespace tavrinctl
