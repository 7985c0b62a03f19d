// Runs a check in a child process that is refused devices only their owner
// may open, whether the tests run as root (the child becomes nobody) or not
// (the device is made unreadable to everyone).
#pragma once

#include <filesystem>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Makes `device` owner-only (or nobody's, when not root), then runs check in
// a child and returns its exit status, or -1 when the child did not exit.
inline int RunWithoutAccessTo(const std::string& device, const std::function<int()>& check) {
  const bool root = ::getuid() == 0;
  ::chmod(device.c_str(), root ? 0600 : 0000);
  pid_t child = ::fork();
  if (child == 0) {
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(99);
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(device.c_str(), 0620);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
