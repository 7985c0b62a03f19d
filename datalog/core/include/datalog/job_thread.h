// CJobThread: the worker thread of the datalog jobs (download, conversion,
// map feed). A job runs its function on its own thread and looks at the stop
// event between records; the owner asks it to stop and waits for its end.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace datalog {

class CJobThread {
 public:
  enum CheckResult { kWaitFailed = 0, kRun = 1, kStop = 2 };

  // Starts the thread with the job's function. Returns null when the thread
  // cannot be started (the caller reports it as the job's start failure).
  static std::unique_ptr<CJobThread> Create(std::function<void(CJobThread&)> job);

  ~CJobThread();  // stops and waits: a job never outlives its owner
  CJobThread(const CJobThread&) = delete;
  CJobThread& operator=(const CJobThread&) = delete;

  // 2 once the stop event is set, 1 otherwise (the run event is never cleared).
  int Check() const;
  // Sleeps up to `ms`, waking at once when the stop event is set. True when
  // stopped, so a paced job reacts to Stop within its pause, not after it.
  bool WaitForStop(std::chrono::milliseconds ms);
  // Sets the stop event.
  void Stop();
  // Sets the stop event and waits until the thread has ended. Safe to call
  // more than once, and from the job's own thread (it then only stops).
  void StopAndWait();
  bool Running() const { return m_running.load(); }

 private:
  CJobThread() = default;

  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_running{false};
  mutable std::mutex m_mutex;
  std::condition_variable m_stopChanged;
  std::thread m_thread;
};

}  // namespace datalog
