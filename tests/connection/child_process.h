// Runs a program as a child with standard input from /dev/null and collects
// its standard output, standard error and exit status; standard output may
// go to a file of the test's choosing instead (/dev/full, say).
#pragma once

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct ChildResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

class ChildProcess {
 public:
  // stdinFd: what the child reads (a pseudo-terminal, say); -1 for /dev/null.
  // stdoutFd: where its standard output goes; -1 for the pipe read here.
  bool Start(const std::string& program, const std::vector<std::string>& args, int stdinFd = -1,
             int stdoutFd = -1) {
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return false;
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(stdinFd >= 0 ? stdinFd : ::open("/dev/null", O_RDONLY), 0);
      ::dup2(stdoutFd >= 0 ? stdoutFd : outPipe[1], 1);
      ::dup2(errPipe[1], 2);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
    return pid_ > 0;
  }

  void Signal(int sig) { ::kill(pid_, sig); }

  // Reads until the child's standard error holds text; false after timeoutMs.
  bool WaitForError(const std::string& text, int timeoutMs) { return WaitFor(err_, text, timeoutMs); }
  // The same for its standard output.
  bool WaitForOutput(const std::string& text, int timeoutMs) { return WaitFor(out_, text, timeoutMs); }

  // Reads until both pipes close (killing the child after timeoutMs), then reaps it.
  ChildResult Wait(int timeoutMs = 60000) {
    int waited = 0;
    while (outFd_ >= 0 || errFd_ >= 0) {
      if (!ReadSome(100) && (waited += 100) > timeoutMs) ::kill(pid_, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ChildResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = out_;
    result.err = err_;
    return result;
  }

 private:
  bool WaitFor(const std::string& stream, const std::string& text, int timeoutMs) {
    for (int waited = 0; stream.find(text) == std::string::npos; waited += 100) {
      if (waited > timeoutMs || (outFd_ < 0 && errFd_ < 0)) return false;
      ReadSome(100);
    }
    return true;
  }

  bool ReadSome(int timeoutMs) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    int n = ::poll(fds, 2, timeoutMs);
    Drain(fds[0], &outFd_, &out_);
    Drain(fds[1], &errFd_, &err_);
    return n > 0;
  }

  static void Drain(const pollfd& fd, int* own, std::string* into) {
    if (*own < 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR))) return;
    char buf[4096];
    ssize_t n = ::read(*own, buf, sizeof buf);
    if (n > 0) {
      into->append(buf, size_t(n));
    } else {
      ::close(*own);
      *own = -1;
    }
  }

  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  std::string out_;
  std::string err_;
};

inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& args) {
  ChildProcess child;
  if (!child.Start(program, args)) return {};
  return child.Wait();
}

// The same with standard output on a full disk: every write to it fails.
inline ChildResult RunChildOnFullDisk(const std::string& program, const std::vector<std::string>& args) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) return {};
  ChildProcess child;
  const bool started = child.Start(program, args, -1, full);
  ::close(full);
  return started ? child.Wait() : ChildResult{};
}
