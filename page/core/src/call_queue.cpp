/*
 * Posted calls wait in a locked deque until the owning thread drains them. RunPending runs
 * everything queued, RunUntil runs calls as they arrive until done() holds or the wait ends, and
 * Clear drops them.
 */
#include <page/call_queue.h>

namespace page {

void CallQueue::Post(std::function<void()> call) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back(std::move(call));
  }
  posted_.notify_all();
}

int CallQueue::RunPending() {
  int ran = 0;
  for (;;) {
    std::function<void()> call;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (calls_.empty()) return ran;
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    // The call runs outside the lock, so it may post further calls without deadlocking on lock_;
    // RunPending runs those in the same pass.
    if (call) call();
    ++ran;
  }
}

bool CallQueue::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (done()) return true;
    std::function<void()> call;
    {
      std::unique_lock<std::mutex> hold(lock_);
      if (!posted_.wait_until(hold, end, [this] { return !calls_.empty(); })) return done();
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    if (call) call();
  }
}

void CallQueue::Clear() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> hold(lock_);
    dropped.swap(calls_);
  }
}

}  // namespace page
