// Starting and ending another program: the map application the feed starts,
// and helper programs such as the pseudo-terminal pair. Never through a
// shell, so a path with spaces or shell characters is taken as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class Process {
 public:
  Process() = default;
  ~Process();  // ends nothing: a started program outlives this object unless Terminate() ran
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Runs the program at this path with no arguments (its own path as
  // argument zero), in a process group of its own. Returns 0 or an errno
  // value (ENOENT when nothing is there, EACCES when it cannot be run).
  int Start(const std::string& path);
  // Runs a program found on PATH (or at a path) with these arguments.
  int StartWithArguments(const std::string& program, const std::vector<std::string>& args);

  bool Started() const { return pid_ > 0; }
  int Pid() const { return pid_; }
  // True once the program has ended, waiting up to timeoutMs for it.
  // A program never started counts as ended.
  bool WaitForExit(uint32_t timeoutMs);
  // The exit status once ended: the exit code, or 128 + signal number.
  int ExitStatus() const { return exitStatus_; }
  // Ends the program and everything it started in its group: a polite
  // request first, then, after graceMs, a kill. Waits until it is gone.
  void Terminate(uint32_t graceMs = 500);

 private:
  int Spawn(const std::string& program, const std::vector<std::string>& argv, bool searchPath);
  // Collects the exit status without waiting; true once ended.
  bool Reap();
  void Forget();

  int pid_ = -1;
  bool ended_ = false;
  int exitStatus_ = -1;
};

}  // namespace plat
