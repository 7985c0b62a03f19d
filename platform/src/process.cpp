#include <plat/process.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace plat {
namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Only async-signal-safe calls between fork and exec: the parent may have
// threads, and a lock held by one of them would never be released here.
[[noreturn]] void RunChild(const char* program, char* const* argv, bool searchPath, bool dieWithParent,
                           int errorFd) {
  ::setpgid(0, 0);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) ::signal(sig, SIG_DFL);
  if (dieWithParent) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died before the line above.
    if (::getppid() == 1) ::_exit(127);
  }
  if (searchPath)
    ::execvp(program, argv);
  else
    ::execv(program, argv);
  const int error = errno;
  [[maybe_unused]] ssize_t n = ::write(errorFd, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

Process::~Process() { Reap(); }

Process::Process(Process&& other) noexcept { *this = std::move(other); }

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    pid_ = other.pid_;
    ended_ = other.ended_;
    exitStatus_ = other.exitStatus_;
    other.Forget();
  }
  return *this;
}

void Process::Forget() {
  pid_ = -1;
  ended_ = false;
  exitStatus_ = -1;
}

int Process::Start(const std::string& path) {
  if (path.empty()) return ENOENT;
  return Spawn(path, {path}, false);
}

int Process::StartWithArguments(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty()) return ENOENT;
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  return Spawn(program, argv, true);
}

int Process::Spawn(const std::string& program, const std::vector<std::string>& args, bool searchPath) {
  if (Started() && !ended_) return EBUSY;
  Forget();
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The child reports a failed exec through this pipe; it closes unread on success.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return error;
  }
  // Helper programs (started with arguments) must not outlive us; the map
  // application is the user's and lives on.
  if (pid == 0) RunChild(program.c_str(), argv.data(), searchPath, searchPath, fds[1]);
  ::close(fds[1]);
  // Also set here, so the group exists before anyone signals it.
  ::setpgid(pid, pid);
  int childError = 0;
  ssize_t n;
  do {
    n = ::read(fds[0], &childError, sizeof childError);
  } while (n < 0 && errno == EINTR);
  ::close(fds[0]);
  if (n == sizeof childError) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return childError ? childError : ENOEXEC;
  }
  pid_ = pid;
  return 0;
}

bool Process::Reap() {
  if (!Started()) return true;
  if (ended_) return true;
  int status = 0;
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == 0) return false;
  if (r < 0) {
    // Not our child any more (reaped elsewhere): it has ended.
    ended_ = true;
    return true;
  }
  ended_ = true;
  if (WIFEXITED(status))
    exitStatus_ = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    exitStatus_ = 128 + WTERMSIG(status);
  return true;
}

bool Process::WaitForExit(uint32_t timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    if (Reap()) return true;
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(left < 5 ? left : 5));
  }
}

void Process::Terminate(uint32_t graceMs) {
  // Once collected, its number may belong to someone else: signal nothing.
  if (!Started() || Reap()) return;
  // The whole group: a script's own children go with it.
  ::kill(-pid_, SIGTERM);
  ::kill(pid_, SIGTERM);  // in case it left the group
  if (WaitForExit(graceMs)) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  while (!WaitForExit(1000)) {
  }
}

}  // namespace plat
