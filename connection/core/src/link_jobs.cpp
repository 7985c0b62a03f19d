#include <connection/link_jobs.h>

#include <chrono>
#include <memory>

namespace connection {

void CLinkJobs::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  std::lock_guard<std::mutex> hold(lock_);
  stopping_ = false;
}

void CLinkJobs::Run(JobKind kind, std::function<void()> work, std::function<void()> done) {
  if (!ui_.load()) {
    if (work) work();
    if (done) done();
    return;
  }
  // Counted before the work can start, so the window is busy before a job
  // reads any of its controls.
  if (kind == JobKind::kUser && userPending_++ == 0 && busyChanged_) busyChanged_(true);
  {
    std::lock_guard<std::mutex> hold(lock_);
    queue_.push_back(Job{kind, std::move(work), std::move(done)});
    ++outstanding_;
    if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
  }
  wake_.notify_all();
}

bool CLinkJobs::Busy() const {
  std::lock_guard<std::mutex> hold(lock_);
  return outstanding_ > 0;
}

void CLinkJobs::WorkerLoop() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping with nothing left
    Job job = std::move(queue_.front());
    queue_.pop_front();
    hold.unlock();
    if (job.work) job.work();
    // The completion runs on the user-interface thread; the job counts as
    // outstanding until it has. With the window gone it is dropped.
    page::IUiPoster* ui = ui_.load();
    if (ui) {
      auto finish = std::make_shared<Job>(std::move(job));
      ui->Post([this, finish] { Finished(*finish); });
      hold.lock();
    } else {
      hold.lock();
      --outstanding_;
      wake_.notify_all();
    }
  }
}

void CLinkJobs::Finished(const Job& job) {
  if (job.done) job.done();
  if (job.kind == JobKind::kUser && --userPending_ == 0 && busyChanged_) busyChanged_(false);
  {
    std::lock_guard<std::mutex> hold(lock_);
    --outstanding_;
  }
  wake_.notify_all();
}

void CLinkJobs::WaitIdle(const std::function<void()>& pump) {
  std::unique_lock<std::mutex> hold(lock_);
  while (outstanding_ > 0) {
    hold.unlock();
    if (pump) pump();
    hold.lock();
    wake_.wait_for(hold, std::chrono::milliseconds(5), [this] { return outstanding_ == 0; });
  }
}

}  // namespace connection
