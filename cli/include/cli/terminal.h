// The terminal a command runs on: where its output and messages go, where
// answers come from, whether a person is there to give them, and Ctrl-C.
// The program runs on its standard streams (StandardTerminal); a test runs
// a command on string streams.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace cli {

class Terminal {
 public:
  Terminal(std::ostream& out, std::ostream& err, std::istream& in) : out(out), err(err), in(in) {}
  virtual ~Terminal() = default;

  std::ostream& out;  // the command's results
  std::ostream& err;  // its messages, questions and progress
  std::istream& in;
  bool interactive = false;  // a person answers questions (standard input is a terminal)
  bool progress = false;     // err is a terminal: progress lines may be redrawn there
  // When set, answers are read from this descriptor instead of `in`, and
  // Ctrl-C (interruptFd) ends the reading.
  int inFd = -1;
  // Ctrl-C or SIGTERM: whether one came (unset: never), and a descriptor
  // that is readable once one came, for waits (-1: none).
  std::function<bool()> interrupted;
  int interruptFd = -1;

  bool Interrupted() const { return interrupted && interrupted(); }
  // One line of input, without its end; false at the end of input or on
  // Ctrl-C. A line is kept to its first kMaxLine bytes.
  bool ReadLine(std::string* line);
  // Flushes out; 0 when everything reached it, else the system's error
  // number of the first write that failed (EIO when none is known).
  int FlushOutput();
  // What out is called in a message about it.
  virtual std::string OutputName() const { return "standard output"; }

  static constexpr size_t kMaxLine = 4096;
};

// An output stream on a file descriptor that remembers why its first write
// failed, so that the message names the system's reason even when the
// failure happened long before the end of the run.
class FileOutput : public std::ostream {
 public:
  explicit FileOutput(int fd);
  ~FileOutput() override;
  // The system's error number of the first failed write, 0 when none.
  int Error() const;

 private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
};

// Standard output (as a FileOutput), standard error and standard input:
// questions are for a person only when standard input is a terminal, the
// progress only when standard error is one.
class StandardTerminal : public Terminal {
 public:
  StandardTerminal();
  ~StandardTerminal() override;

 private:
  struct Streams;
  explicit StandardTerminal(std::unique_ptr<Streams> streams);
  std::unique_ptr<Streams> streams_;
};

}  // namespace cli
