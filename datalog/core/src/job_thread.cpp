/*
 * Runs one job function on its own std::thread. The job polls a stop flag through Check, or sleeps
 * on it through WaitForStop, which returns early once Stop sets the flag. m_running goes false
 * when the job function returns.
 */
#include <datalog/job_thread.h>

#include <plat/trace.h>

#include <system_error>

namespace datalog {

std::unique_ptr<CJobThread> CJobThread::Create(std::function<void(CJobThread&)> job) {
  std::unique_ptr<CJobThread> thread(new CJobThread);
  thread->m_running = true;
  CJobThread* self = thread.get();
  try {
    // The lambda holds a raw pointer to the object, so the object must outlive the job or be
    // destroyed by it.
    thread->m_thread = std::thread([self, job = std::move(job)] {
      job(*self);
      self->m_running = false;
    });
  } catch (const std::system_error&) {
    plat::Trace("CJobThread: thread start error");
    return nullptr;
  }
  return thread;
}

CJobThread::~CJobThread() {
  StopAndWait();
  // Destroyed by its own job (the owner let go while it ran): nothing left to wait for.
  if (m_thread.joinable()) m_thread.detach();
}

int CJobThread::Check() const { return m_stop.load() ? kStop : kRun; }

bool CJobThread::WaitForStop(std::chrono::milliseconds ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_stopChanged.wait_for(lock, ms, [this] { return m_stop.load(); });
}

void CJobThread::Stop() {
  {
    // The flag is set under the mutex so that a waiter between its predicate check and its wait
    // cannot miss the notify.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_stopChanged.notify_all();
}

void CJobThread::StopAndWait() {
  Stop();
  // Joining from the job's own thread would deadlock, so that case is skipped.
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

}  // namespace datalog
