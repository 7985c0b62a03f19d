// Stand-ins for the user: they record what the manager shows and answer its
// questions as each test scripts them.
#pragma once

#include "../support/recording_messages.h"

#include <connection/connection_ui.h>

#include <chrono>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// The Connecting wait. Without cancelAfter it waits for the worker's close
// request; with it, it presses Cancel after that long unless the worker
// closed first. With cancelWhen it presses Cancel as soon as that holds
// (looked at every 10 ms), so that a test cancels at a point of the login
// rather than at a time a loaded machine may not keep.
class ScriptedWait : public connection::IConnectingWait {
 public:
  explicit ScriptedWait(std::chrono::milliseconds cancelAfter = std::chrono::milliseconds::max())
      : cancelAfter_(cancelAfter) {}
  explicit ScriptedWait(std::function<bool()> cancelWhen)
      : cancelAfter_(std::chrono::milliseconds(60000)), cancelWhen_(std::move(cancelWhen)) {}

  void Begin() override {
    std::lock_guard<std::mutex> hold(lock_);
    closeRequested_ = false;
    ++begins;
  }
  connection::WaitResult Run() override {
    std::unique_lock<std::mutex> hold(lock_);
    if (cancelWhen_) {
      const auto until = std::chrono::steady_clock::now() + cancelAfter_;
      bool closed = false;
      while (!(closed = closeRequested_) && !cancelWhen_() && std::chrono::steady_clock::now() < until)
        wake_.wait_for(hold, std::chrono::milliseconds(10));
      if (!closed) cancelledAt = std::chrono::steady_clock::now();
      return closed ? connection::WaitResult::kClosedByWorker : connection::WaitResult::kCancelled;
    }
    bool closed = cancelAfter_ == std::chrono::milliseconds::max()
                      ? (wake_.wait(hold, [this] { return closeRequested_; }), true)
                      : wake_.wait_for(hold, cancelAfter_, [this] { return closeRequested_; });
    if (!closed) cancelledAt = std::chrono::steady_clock::now();
    return closed ? connection::WaitResult::kClosedByWorker : connection::WaitResult::kCancelled;
  }
  void RequestClose() override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      closeRequested_ = true;
    }
    wake_.notify_all();
  }

  int begins = 0;
  std::chrono::steady_clock::time_point cancelledAt{};

 private:
  std::chrono::milliseconds cancelAfter_;
  std::function<bool()> cancelWhen_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool closeRequested_ = false;
};

// The Enter Password question: answers OK with `digits` (or Cancel), after
// running the keep-alive `keepAlives` times as the dialog's timer would.
class ScriptedPrompt : public connection::IPasswordPrompt {
 public:
  ScriptedPrompt(std::string digits, bool ok = true, int keepAlives = 0)
      : digits_(std::move(digits)), ok_(ok), keepAlives_(keepAlives) {}
  bool Ask(const std::function<void()>& keepAlive, std::string* digits) override {
    ++asked;
    for (int i = 0; i < keepAlives_; ++i) keepAlive();
    if (ok_) *digits = digits_;
    return ok_;
  }
  int asked = 0;

 private:
  std::string digits_;
  bool ok_;
  int keepAlives_;
};
