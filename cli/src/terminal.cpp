/*
 * Terminal reads answers either from its stream or, when a descriptor is set, byte by byte under
 * poll, so that an interrupt can end the wait. FlushOutput reports the first write failure
 * remembered by FileOutput's buffer, or else a stream gone bad. StandardTerminal puts a FileOutput
 * on descriptor 1 together with std::cerr and std::cin, and sets interactive and progress with
 * isatty.
 */
#include <cli/terminal.h>

#include <cerrno>
#include <iostream>
#include <poll.h>
#include <unistd.h>

namespace cli {

bool Terminal::ReadLine(std::string* line) {
  line->clear();
  if (inFd < 0) {
    if (!std::getline(in, *line)) return false;
    // The stream form reads the whole line first and cuts it afterwards.
    if (line->size() > kMaxLine) line->resize(kMaxLine);
    return true;
  }
  for (;;) {
    pollfd fds[2] = {{inFd, POLLIN, 0}, {interruptFd, POLLIN, 0}};
    // Without an interrupt descriptor only the input is polled. The timeout of -1 waits without
    // end, and a signal that breaks the wait restarts it.
    if (::poll(fds, interruptFd >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // This is checked before reading, so an interrupt wins even when input is also ready.
    if (fds[1].revents & POLLIN) return false;
    char c = 0;
    const ssize_t n = ::read(inFd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // At the end of input or on an error, a partial line still counts as a line; an empty one
    // means the end.
    if (n != 1) return !line->empty();  // the last line may lack its end
    if (c == '\n') return true;
    // Bytes past kMaxLine are still read and dropped up to the newline, so the next call starts on
    // the next line.
    if (line->size() < kMaxLine) line->push_back(c);
  }
}

int Terminal::FlushOutput() {
  out.flush();
  const auto* file = dynamic_cast<const FileOutput*>(&out);
  const int error = file ? file->Error() : 0;
  if (error) return error;
  // For a plain stream the only sign left is its state, so a bad one gives EIO.
  return out.good() ? 0 : EIO;
}

// Collects what is written and hands it to the descriptor when full and at
// each flush; writes after a failure are dropped, the failure kept.
class FileOutput::Buffer : public std::streambuf {
 public:
  explicit Buffer(int fd) : fd_(fd) { setp(data_, data_ + sizeof data_); }
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    // Called when the 4096-byte buffer is full. It drains the buffer, then stores c in the emptied
    // space.
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  // Partial writes are continued from where they stopped, and a write of zero bytes counts as EIO.
  // The buffer is reset even after a failure, so later output is dropped rather than piling up,
  // and each later Drain returns false at once.
  bool Drain() {
    const char* from = pbase();
    while (!error_ && from < pptr()) {
      const ssize_t n = ::write(fd_, from, size_t(pptr() - from));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) error_ = n < 0 ? errno : EIO;
      else from += n;
    }
    setp(data_, data_ + sizeof data_);
    return !error_;
  }

  int fd_;
  int error_ = 0;
  char data_[4096];
};

// The stream starts with no buffer because buffer_ does not exist yet while the base is being
// built.
FileOutput::FileOutput(int fd) : std::ostream(nullptr), buffer_(std::make_unique<Buffer>(fd)) {
  rdbuf(buffer_.get());
}

FileOutput::~FileOutput() {
  // Pending output is written while buffer_ still exists; members are destroyed after this body.
  flush();
  rdbuf(nullptr);
}

int FileOutput::Error() const { return buffer_->Error(); }

struct StandardTerminal::Streams {
  FileOutput out{STDOUT_FILENO};
};

StandardTerminal::StandardTerminal() : StandardTerminal(std::make_unique<Streams>()) {}

// The Streams object is made before the Terminal base that refers to its out, and streams_ then
// keeps it alive for the terminal's lifetime.
StandardTerminal::StandardTerminal(std::unique_ptr<Streams> streams)
    : Terminal(streams->out, std::cerr, std::cin), streams_(std::move(streams)) {
  interactive = ::isatty(STDIN_FILENO) == 1;
  progress = ::isatty(STDERR_FILENO) == 1;
  // Answers come from descriptor 0, so ReadLine can wait on it together with interruptFd.
  inFd = STDIN_FILENO;
}

StandardTerminal::~StandardTerminal() = default;

}  // namespace cli
