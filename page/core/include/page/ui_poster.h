// The one way a worker reaches a page: a call posted to run later on the
// page's own thread. The Qt windows post queued calls; the command line and
// the tests run a queue they drain themselves.
#pragma once

#include <functional>

namespace page {

class IUiPoster {
 public:
  virtual ~IUiPoster() = default;
  // Thread-safe. The call runs on the page's thread, after the caller's
  // current work there, never inside this call.
  virtual void Post(std::function<void()> call) = 0;
};

}  // namespace page
