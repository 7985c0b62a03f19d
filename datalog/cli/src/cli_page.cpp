#include "cli_page.h"

namespace datalog::cli {

void PumpedQueue::Post(std::function<void()> work) {
  std::lock_guard<std::mutex> g(mu_);
  queue_.push_back(std::move(work));
  cv_.notify_all();
}

bool PumpedQueue::RunFor(std::chrono::milliseconds wait) {
  std::function<void()> work;
  {
    std::unique_lock<std::mutex> g(mu_);
    if (!cv_.wait_for(g, wait, [&] { return !queue_.empty(); })) return false;
    work = std::move(queue_.front());
    queue_.pop_front();
  }
  work();
  return true;
}

}  // namespace datalog::cli
