// The receiver's commands off the user-interface thread. A job's work runs on
// one worker thread, in the order the jobs were given, so the order of
// commands on the wire is the order of the user's clicks; its completion runs
// back on the user-interface thread. A receiver that goes quiet costs the
// worker its time-outs, never the window.
//
// Without a user-interface thread (the command line, most tests) a job runs
// at once on the caller's thread: work, then completion.
#pragma once

#include <page/ui_poster.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace connection {

enum class JobKind {
  kUser,        // a click: the window shows its busy state until it is done
  kBackground,  // the battery poll: the window stays as it is
};

class CLinkJobs {
 public:
  CLinkJobs() = default;
  ~CLinkJobs() { Stop(); }
  CLinkJobs(const CLinkJobs&) = delete;
  CLinkJobs& operator=(const CLinkJobs&) = delete;

  // Belongs to the user-interface thread. Before removing it, WaitIdle:
  // completions still queued for it are dropped.
  void SetUiThread(page::IUiPoster* ui) { ui_ = ui; }
  page::IUiPoster* UiThread() const { return ui_; }
  // Called on the user-interface thread whenever user jobs start to be
  // pending (true) or none is left (false).
  void SetBusyChanged(std::function<void(bool)> changed) { busyChanged_ = std::move(changed); }

  // From the user-interface thread.
  void Run(JobKind kind, std::function<void()> work, std::function<void()> done = {});
  // True while any job is queued, running or waiting for its completion.
  bool Busy() const;
  bool UserBusy() const { return userPending_ > 0; }
  // Waits until every job and its completion has run; pump runs the
  // user-interface thread's events meanwhile (a job may be waiting for it).
  void WaitIdle(const std::function<void()>& pump);
  // Lets the worker finish the queued work and ends it; completions that
  // can no longer reach a window are dropped. Later jobs start it again.
  void Stop();

 private:
  struct Job {
    JobKind kind;
    std::function<void()> work;
    std::function<void()> done;
  };
  void WorkerLoop();
  void Finished(const Job& job);

  std::atomic<page::IUiPoster*> ui_{nullptr};
  std::function<void(bool)> busyChanged_;
  int userPending_ = 0;  // user-interface thread only

  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  int outstanding_ = 0;  // queued, running, or completion not yet run
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace connection
