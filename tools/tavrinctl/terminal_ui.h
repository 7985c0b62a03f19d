// The connection manager's questions and messages on a terminal.
#pragma once

#include <connection/connection_ui.h>

#include <optional>
#include <string>
#include <thread>

namespace tavrinctl {

// The program's message boxes on a terminal, worded as the system words them
// (the quotes of "Failed to open COM%d" included): information ("Successful")
// on standard output, warnings and errors on standard error. A question is
// asked on standard output and answered by a line of standard input ("ok",
// "y" or "yes" for OK; anything else, the end of input or Ctrl-C is Cancel),
// or by --yes.
class TerminalMessages : public page::IMessages {
 public:
  void Show(const std::string& text,
            page::MessageKind kind = page::MessageKind::kInformation) override;
  bool Ask(const std::string& text) override;

  void SetAssumeYes(bool yes) { assumeYes_ = yes; }
  int Count() const { return count_; }
  // Whether the last message was information: a page's success.
  bool Succeeded() const { return succeeded_; }

 private:
  int count_ = 0;
  bool assumeYes_ = false;
  bool succeeded_ = false;
};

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
