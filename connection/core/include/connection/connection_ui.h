// What the connection manager asks of the user, as small interfaces, so that
// the Qt dialogs and the terminal front end plug in alike. Unless a member
// says otherwise it is called on the user-interface thread.
#pragma once

#include <page/page_controls.h>

#include <functional>
#include <string>

namespace connection {

// The "Connecting" wait (title "Connecting", text "Waiting ...", one button
// "Cancel"). Begin shows it and returns at once; the attempt's result ends it
// with End. A Cancel calls `cancel`, and the attempt then ends soon with End.
// Nothing waits inside either call.
class IConnectingWait {
 public:
  virtual ~IConnectingWait() = default;
  // cancel is thread-safe: a front end may call it from any thread.
  virtual void Begin(std::function<void()> cancel) = 0;
  virtual void End() = 0;
};

// The "Enter Password" question. Ask shows it and gives the answer later
// (or before it returns) through `answer` on the same thread: true with the
// typed text (OK) or false (Cancel). While it is open the prompt calls
// keepAlive every 2000 ms, and never once it has answered; keepAlive only
// posts a request to the link's owner.
class IPasswordPrompt {
 public:
  virtual ~IPasswordPrompt() = default;
  virtual void Ask(std::function<void()> keepAlive,
                   std::function<void(bool ok, const std::string& digits)> answer) = 0;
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
