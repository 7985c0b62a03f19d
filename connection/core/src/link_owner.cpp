/*
 * Runs every request's work on one worker thread, started on demand, and sends each completion
 * back to the caller's thread. The queue, the installed window, the outstanding count and the stop
 * flag are shared under lock_. Run counts a user request for the busy state and enqueues it;
 * without a window it then drains own_ until its own completion has run. The worker posts each
 * completion to the window or to own_, or drops it, and Finished lowers the count on the caller's
 * thread. Busy therefore stays true until the completion is done.
 */
#include <connection/link_owner.h>

#include <memory>

namespace connection {

// Set under lock_, which the worker also holds while posting, so once this returns no further post
// reaches the old window.
void LinkOwner::SetUiThread(page::IUiPoster* ui) {
  std::lock_guard<std::mutex> hold(lock_);
  ui_ = ui;
}

bool LinkOwner::HasUiThread() const {
  std::lock_guard<std::mutex> hold(lock_);
  return ui_ != nullptr;
}

// Holding lock_ across the post keeps the window from being removed during it.
void LinkOwner::PostToCaller(std::function<void()> call) {
  std::lock_guard<std::mutex> hold(lock_);
  if (ui_)
    ui_->Post(std::move(call));
  else
    own_.Post(std::move(call));
}

void LinkOwner::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  std::lock_guard<std::mutex> hold(lock_);
  // Cleared after the join: otherwise a later worker would end as soon as its queue empties, and
  // its unjoined thread object would stop Enqueue from starting another.
  stopping_ = false;
}

void LinkOwner::Enqueue(Request request) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    queue_.push_back(std::move(request));
    ++outstanding_;
    if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
  }
  wake_.notify_all();
}

void LinkOwner::Run(JobKind kind, std::function<void()> work, std::function<void()> done) {
  const bool window = HasUiThread();
  // Counted before the work can start, so the window is busy at once.
  if (kind == JobKind::kUser && userPending_++ == 0 && busyChanged_) busyChanged_(true);
  // Set inside the wrapped completion, so RunUntil returns exactly when this request's done has
  // run; shared because with a window the completion outlives this call.
  auto finished = std::make_shared<bool>(false);
  Enqueue(Request{kind, std::move(work),
                  [this, kind, finished, done = std::move(done)] {
                    *finished = true;
                    Finished(kind, done);
                  },
                  true, window});
  // Completions of other requests posted to own_ also run here meanwhile.
  if (!window) own_.RunUntil([finished] { return *finished; });
}

void LinkOwner::Post(std::function<void()> work) {
  // Not answered: no completion, no busy count, and the count drops as soon as the work returns.
  Enqueue(Request{JobKind::kBackground, std::move(work), {}, false, false});
}

bool LinkOwner::Busy() const {
  std::lock_guard<std::mutex> hold(lock_);
  return outstanding_ > 0;
}

void LinkOwner::WorkerLoop() {
  // Lets OnOwnerThread recognise work running here, so a blocking call made from a job's work can
  // act directly instead of queueing behind itself.
  workerId_ = std::this_thread::get_id();
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) break;  // stopping with nothing left
    Request request = std::move(queue_.front());
    queue_.pop_front();
    hold.unlock();
    if (request.work) request.work();
    hold.lock();
    if (!request.answered) {
      --outstanding_;
      continue;
    }
    // Counted as outstanding until the completion has run on the caller's
    // thread. A window that is gone gets nothing: its completions would
    // reach pages that no longer exist.
    if (ui_) {
      ui_->Post(std::move(request.done));
    } else if (request.forWindow) {
      --outstanding_;
    } else {
      own_.Post(std::move(request.done));
    }
  }
  workerId_ = std::thread::id();
}

void LinkOwner::Finished(JobKind kind, const std::function<void()>& done) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    --outstanding_;
  }
  if (done) done();
  // busyChanged_(false) fires only after the last pending user request's done has run, so the busy
  // state covers its redraw.
  if (kind == JobKind::kUser && --userPending_ == 0 && busyChanged_) busyChanged_(false);
}

void LinkOwner::Settle() {
  // Completions posted to own_ run here until nothing is queued, running or awaiting its
  // completion.
  own_.RunUntil([this] { return !Busy(); });
}

}  // namespace connection
