// What the connection manager asks of the user, as small interfaces, so that
// the Qt dialogs and the terminal front end plug in alike. Unless a member
// says otherwise it is called on the user-interface thread.
#pragma once

#include <page/page_controls.h>

#include <functional>
#include <string>

namespace connection {

enum class WaitResult {
  kClosedByWorker,  // the connection or scan thread asked the wait to close
  kCancelled,       // the user pressed Cancel
};

// The modal "Connecting" wait (title "Connecting", text "Waiting ...", one
// button "Cancel").
//
// One round: Begin() -> the worker starts -> Run() returns. RequestClose() is
// the worker's only call into the user interface; it may come at any moment
// after Begin(), even before Run() has started, and Run() must then return
// kClosedByWorker at once. A close request left over from an earlier round
// must not end a later one: Begin() starts afresh. In Qt, RequestClose()
// turns into a queued invocation on the dialog.
class IConnectingWait {
 public:
  virtual ~IConnectingWait() = default;
  virtual void Begin() = 0;
  virtual WaitResult Run() = 0;
  // Thread-safe; called from the worker thread.
  virtual void RequestClose() = 0;
};

// The modal "Enter Password" question. Returns true with the typed text
// (OK) or false (Cancel). While it is open, the prompt calls keepAlive every
// 2000 ms on the thread that owns the prompt's timer, and never once Ask()
// has returned; the manager is waiting in Ask() meanwhile, so the link is
// free for it.
class IPasswordPrompt {
 public:
  virtual ~IPasswordPrompt() = default;
  virtual bool Ask(const std::function<void()>& keepAlive, std::string* digits) = 0;
};

// The pages that copy their values from the cached parameter block after each
// connection. Each returns 1 on success and 0 on failure; an empty function
// is a page that is not there.
struct PageLoaders {
  std::function<int()> connectionPage;
  std::function<int()> navigationPage;
  std::function<int()> datalogPage;
  std::function<int()> powerPage;
};

}  // namespace connection
