// The page's thread where no window runs one: the command line and the tests
// without a display. Posted calls wait here until the thread that owns the
// queue drains it; nothing runs inside Post.
#pragma once

#include <page/ui_poster.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace page {

class CallQueue : public IUiPoster {
 public:
  void Post(std::function<void()> call) override;
  // Runs the calls posted so far and those posted meanwhile; how many ran.
  int RunPending();
  // Runs posted calls as they come until done() holds; false when `wait`
  // passed first. done is checked before each wait, so a call that makes it
  // true ends the drain at once.
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds wait = std::chrono::hours(24));
  // Drops what was posted and not run.
  void Clear();

 private:
  std::mutex lock_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> calls_;
};

}  // namespace page
