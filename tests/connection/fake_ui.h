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
#include <thread>
#include <vector>

// The Connecting wait. Without cancelAfter it waits for the attempt's End;
// with it, it presses Cancel after that long unless the attempt ended first.
// With cancelWhen it presses Cancel as soon as that holds (looked at every
// 10 ms), so that a test cancels at a point of the login rather than at a
// time a loaded machine may not keep. The presses come from a thread of
// their own, as a terminal's Ctrl-C does.
class ScriptedWait : public connection::IConnectingWait {
 public:
  explicit ScriptedWait(std::chrono::milliseconds cancelAfter = std::chrono::milliseconds::max())
      : cancelAfter_(cancelAfter) {}
  explicit ScriptedWait(std::function<bool()> cancelWhen)
      : cancelAfter_(std::chrono::milliseconds(60000)), cancelWhen_(std::move(cancelWhen)) {}
  ~ScriptedWait() override { End(); }

  void Begin(std::function<void()> cancel) override {
    End();
    ++begins;
    {
      std::lock_guard<std::mutex> hold(lock_);
      ended_ = false;
    }
    if (cancelAfter_ == std::chrono::milliseconds::max() && !cancelWhen_) return;
    presser_ = std::thread([this, cancel = std::move(cancel)] {
      std::unique_lock<std::mutex> hold(lock_);
      const auto until = std::chrono::steady_clock::now() + cancelAfter_;
      while (!ended_ && std::chrono::steady_clock::now() < until) {
        if (cancelWhen_) {
          hold.unlock();
          const bool now = cancelWhen_();
          hold.lock();
          if (now || ended_) break;
        }
        wake_.wait_for(hold, std::chrono::milliseconds(10));
      }
      if (ended_) return;
      cancelledAt = std::chrono::steady_clock::now();
      hold.unlock();
      cancel();
    });
  }
  void End() override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      ended_ = true;
    }
    wake_.notify_all();
    if (presser_.joinable()) presser_.join();
  }

  int begins = 0;
  std::chrono::steady_clock::time_point cancelledAt{};

 private:
  std::chrono::milliseconds cancelAfter_;
  std::function<bool()> cancelWhen_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool ended_ = true;
  std::thread presser_;
};

// The Enter Password question: answers OK with `digits` (or Cancel), after
// running the keep-alive `keepAlives` times as the dialog's timer would.
class ScriptedPrompt : public connection::IPasswordPrompt {
 public:
  ScriptedPrompt(std::string digits, bool ok = true, int keepAlives = 0)
      : digits_(std::move(digits)), ok_(ok), keepAlives_(keepAlives) {}
  void Ask(std::function<void()> keepAlive,
           std::function<void(bool ok, const std::string& digits)> answer) override {
    ++asked;
    for (int i = 0; i < keepAlives_; ++i) keepAlive();
    answer(ok_, ok_ ? digits_ : std::string());
  }
  int asked = 0;

 private:
  std::string digits_;
  bool ok_;
  int keepAlives_;
};
