#include "interrupt.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tavrinctl {
namespace {

std::atomic<bool> interrupted{false};
int pipeFds[2] = {-1, -1};

extern "C" void OnInterrupt(int) {
  interrupted.store(true);
  if (pipeFds[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &byte, 1);
  }
}

}  // namespace

bool InstallInterruptHandler() {
  if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  return true;
}

int InterruptFd() { return pipeFds[0]; }

bool Interrupted() { return interrupted.load(); }

}  // namespace tavrinctl
