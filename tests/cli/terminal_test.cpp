// The terminal's messages and questions, reading an answer while Ctrl-C may
// come, and the check of standard output at the end of a run.
#include <cli/command.h>
#include <cli/terminal.h>
#include <cli/terminal_messages.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using page::MessageKind;

struct StringTerminal {
  explicit StringTerminal(const std::string& typed = "", bool person = true) : in(typed) {
    terminal.interactive = person;
  }
  std::ostringstream out, err;
  std::istringstream in;
  cli::Terminal terminal{out, err, in};
  cli::TerminalMessages messages{terminal};
};

TEST(TerminalMessages, ResultsOnOutTheRestOnErr) {
  StringTerminal t;
  t.messages.Show("Successful", MessageKind::kInformation);
  EXPECT_TRUE(t.messages.Succeeded());
  t.messages.Show("Please enter a number", MessageKind::kWarning);
  t.messages.Show("Failed to set", MessageKind::kError);
  EXPECT_FALSE(t.messages.Succeeded());
  EXPECT_EQ(t.out.str(), "Successful\n");
  EXPECT_EQ(t.err.str(), "Please enter a number\nFailed to set\n");
  EXPECT_EQ(t.messages.Count(), 3);

  // Quiet (JSON on out): only errors still show.
  StringTerminal quiet;
  quiet.messages.SetQuiet(true);
  quiet.messages.Show("Successful", MessageKind::kInformation);
  quiet.messages.Show("No data record", MessageKind::kWarning);
  quiet.messages.Show("Failed to obtain datalog information", MessageKind::kError);
  EXPECT_EQ(quiet.out.str(), "");
  EXPECT_EQ(quiet.err.str(), "Failed to obtain datalog information\n");
}

TEST(TerminalMessages, QuestionsGoToErrAndTakeAnyCase) {
  for (const char* yes : {"ok\n", "OK\n", " Yes \n", "y\n", "yEs\r\n"}) {
    StringTerminal t(yes);
    EXPECT_TRUE(t.messages.Ask("Are you sure?")) << yes;
    EXPECT_EQ(t.err.str(), "Are you sure?\n[OK/Cancel] ");
    EXPECT_EQ(t.out.str(), "");
  }
  for (const char* no : {"cancel\n", "n\n", "yess\n", "\n", ""}) {
    StringTerminal t(no);
    EXPECT_FALSE(t.messages.Ask("Are you sure?")) << no;
  }
}

// Without a person nothing is read: the question is answered Cancel and
// says so; --yes answers OK without a word.
TEST(TerminalMessages, NoPersonMeansCancelUnlessYes) {
  StringTerminal t("ok\n", /*person=*/false);
  EXPECT_FALSE(t.messages.Ask("Delete all data?"));
  EXPECT_EQ(t.err.str(), "Delete all data?\n(not a terminal: answered Cancel; --yes answers OK)\n");
  std::string unread;
  std::getline(t.in, unread);
  EXPECT_EQ(unread, "ok");

  StringTerminal yes("cancel\n", /*person=*/false);
  yes.messages.SetAssumeYes(true);
  EXPECT_TRUE(yes.messages.Ask("Delete all data?"));
  EXPECT_EQ(yes.err.str(), "");
}

struct Pipe {
  Pipe() { EXPECT_EQ(::pipe2(fd, O_CLOEXEC), 0); }
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  void Write(const std::string& text) { EXPECT_EQ(::write(fd[1], text.data(), text.size()), ssize_t(text.size())); }
  int fd[2] = {-1, -1};
};

// The answer comes from a descriptor; Ctrl-C ends the wait for it (the
// question is then Cancel), and a line longer than any answer is kept short.
TEST(Terminal, ReadsALineFromADescriptorUntilCtrlC) {
  std::ostringstream out, err;
  std::istringstream in;
  cli::Terminal terminal(out, err, in);
  Pipe typed, interrupt;
  terminal.inFd = typed.fd[0];
  terminal.interruptFd = interrupt.fd[0];
  typed.Write("yes\n" + std::string(10000, 'x') + "\nlast");
  std::string line;
  ASSERT_TRUE(terminal.ReadLine(&line));
  EXPECT_EQ(line, "yes");
  ASSERT_TRUE(terminal.ReadLine(&line));
  EXPECT_EQ(line.size(), cli::Terminal::kMaxLine);

  std::thread ctrlC([&interrupt] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    interrupt.Write("x");
  });
  // "last" has no end yet: the read waits until Ctrl-C.
  EXPECT_FALSE(terminal.ReadLine(&line));
  ctrlC.join();
}

// A write that failed is kept with its reason until the end of the run,
// where it fails the run (unless it failed already) with the system's words.
TEST(Terminal, OutputThatWasNotTakenFailsTheRun) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  {
    cli::FileOutput output(full);
    std::ostringstream err;
    std::istringstream in;
    cli::Terminal terminal(output, err, in);
    output << std::string(10000, 'x');  // fails on the way, long before the end
    EXPECT_EQ(output.Error(), ENOSPC);
    EXPECT_EQ(cli::FinishOutput(terminal, cli::kExitOk), cli::kExitFailed);
    EXPECT_EQ(err.str(), "tavrinctl: standard output: " + std::string(std::strerror(ENOSPC)) + "\n");
    EXPECT_EQ(cli::FinishOutput(terminal, cli::kExitUsage), cli::kExitUsage);
  }
  ::close(full);

  Pipe pipe;
  {
    cli::FileOutput output(pipe.fd[1]);
    std::ostringstream err;
    std::istringstream in;
    cli::Terminal terminal(output, err, in);
    output << "COM1\t/dev/rfcomm0\n";
    EXPECT_EQ(cli::FinishOutput(terminal, cli::kExitOk), cli::kExitOk);
    EXPECT_EQ(err.str(), "");
  }
  char got[64] = {};
  EXPECT_EQ(::read(pipe.fd[0], got, sizeof got), 18);
  EXPECT_STREQ(got, "COM1\t/dev/rfcomm0\n");
}

}  // namespace
