// The one owner of the link's thread. Every receiver command of every page,
// job and command runs here, one after the other in the order asked: a
// request's work runs on the owner's thread, and its completion comes back as
// a posted call on the caller's thread. A receiver that goes quiet costs the
// owner its time-outs, never the caller.
//
// The caller's thread is the window's (a page::IUiPoster installed by it), or,
// with none installed (the command line, tests without a display), the
// owner's own queue, which the caller drains: Run() then returns once the
// completion has run.
#pragma once

#include <page/call_queue.h>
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
  kBackground,  // the battery poll, a keep-alive: the window stays as it is
};

class LinkOwner {
 public:
  LinkOwner() = default;
  ~LinkOwner() { Stop(); }
  LinkOwner(const LinkOwner&) = delete;
  LinkOwner& operator=(const LinkOwner&) = delete;

  // Installed and removed by the window on its own thread. Once removal has
  // returned the owner posts nothing more to it, and the completions of
  // requests it asked for are dropped; those already posted are the
  // window's to drop.
  void SetUiThread(page::IUiPoster* ui);
  bool HasUiThread() const;
  // Where completions and notifications go: the window's thread or the own queue.
  void PostToCaller(std::function<void()> call);
  // Called on the caller's thread whenever user requests start to be
  // pending (true) or none is left (false).
  void SetBusyChanged(std::function<void(bool)> changed) { busyChanged_ = std::move(changed); }

  // From the caller's thread. Without a window installed this drains the own
  // queue until `done` has run (or at once when there is none).
  void Run(JobKind kind, std::function<void()> work, std::function<void()> done = {});
  // A request no one waits for (a keep-alive from a timer, a long job that
  // reports through its own poster): never blocks, from any thread.
  void Post(std::function<void()> work);
  // True while any request is queued or running, or its completion pending.
  bool Busy() const;
  bool UserBusy() const { return userPending_ > 0; }
  bool OnOwnerThread() const { return std::this_thread::get_id() == workerId_.load(); }
  // Without a window: drains the own queue until every request and its
  // completion has run. The command line's and the tests' way to settle.
  void Settle();
  page::CallQueue& OwnQueue() { return own_; }
  // Lets the queued work finish and ends the thread; later requests start
  // it again. Never from the owner's thread.
  void Stop();

  // The program-wide job states: the battery poll keeps off the link while
  // a download or a conversion holds it.
  void SetDownloadActive(bool active) { downloadActive_ = active; }
  bool DownloadActive() const { return downloadActive_.load(); }
  void SetConvertActive(bool active) { convertActive_ = active; }
  bool ConvertActive() const { return convertActive_.load(); }

 private:
  struct Request {
    JobKind kind;
    std::function<void()> work;
    std::function<void()> done;
    bool answered;   // false for Post: nothing comes back
    bool forWindow;  // asked while a window was installed
  };
  void Enqueue(Request request);
  void WorkerLoop();
  void Finished(JobKind kind, const std::function<void()>& done);

  std::function<void(bool)> busyChanged_;
  int userPending_ = 0;  // caller's thread only
  page::CallQueue own_;

  mutable std::mutex lock_;  // also held while posting to the window
  std::condition_variable wake_;
  std::deque<Request> queue_;
  page::IUiPoster* ui_ = nullptr;
  int outstanding_ = 0;  // queued, running, or completion not yet run
  bool stopping_ = false;
  std::thread worker_;
  std::atomic<std::thread::id> workerId_{};
  std::atomic<bool> downloadActive_{false};
  std::atomic<bool> convertActive_{false};
};

}  // namespace connection
