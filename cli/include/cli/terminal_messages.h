// The message boxes of the pages and the connection manager on a terminal,
// worded as the system words them: information ("Successful") on the
// terminal's out, warnings and errors on its err. A question goes to err and
// is answered by a line ("ok", "y" or "yes" in any case answer OK, anything
// else, the end of input or Ctrl-C Cancel) when a person is there to answer;
// otherwise it is answered Cancel, saying so. --yes answers OK without
// asking. Quiet (a command printing JSON) keeps information and warnings
// off the terminal, the command printing its own result; errors still show.
#pragma once

#include <cli/terminal.h>
#include <page/page_controls.h>

#include <string>

namespace cli {

class TerminalMessages : public page::IMessages {
 public:
  explicit TerminalMessages(Terminal& terminal) : terminal_(terminal) {}
  void Show(const std::string& text, page::MessageKind kind = page::MessageKind::kInformation) override;
  bool Ask(const std::string& text) override;

  void SetAssumeYes(bool yes) { assumeYes_ = yes; }
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  // How many messages were shown (a failure that said nothing needs words).
  int Count() const { return count_; }
  // Whether the last message was information: a page's success.
  bool Succeeded() const { return succeeded_; }

 private:
  Terminal& terminal_;
  bool assumeYes_ = false;
  bool quiet_ = false;
  int count_ = 0;
  bool succeeded_ = false;
};

}  // namespace cli
