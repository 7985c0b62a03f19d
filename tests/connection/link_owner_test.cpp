// The owner of the link's thread: order on the wire, the completions on the
// caller's thread (a window's, or the command line's own queue), the busy
// state, and a window that goes away. The window's thread is a queue this
// test pumps.
#include <connection/link_owner.h>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using connection::LinkOwner;
using connection::JobKind;

class QueuedUiThread : public page::IUiPoster {
 public:
  void Post(std::function<void()> call) override {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back(std::move(call));
  }
  // Runs what has been posted so far; how many calls ran.
  int Pump() {
    std::deque<std::function<void()>> now;
    {
      std::lock_guard<std::mutex> hold(lock_);
      now.swap(calls_);
    }
    for (auto& call : now) call();
    return int(now.size());
  }

 private:
  std::mutex lock_;
  std::deque<std::function<void()>> calls_;
};

TEST(LinkOwner, WorkRunsInClickOrderOffTheCallersThreadAndCompletesOnItsOwn) {
  QueuedUiThread ui;
  LinkOwner jobs;
  jobs.SetUiThread(&ui);
  const auto uiThread = std::this_thread::get_id();
  std::mutex lock;
  std::vector<int> wire;
  std::vector<int> completed;
  std::vector<std::thread::id> workThreads;
  for (int i = 0; i < 5; ++i) {
    jobs.Run(
        i % 2 ? JobKind::kBackground : JobKind::kUser,
        [&, i] {
          std::this_thread::sleep_for(std::chrono::milliseconds(5 - i));  // later jobs are quicker
          std::lock_guard<std::mutex> hold(lock);
          wire.push_back(i);
          workThreads.push_back(std::this_thread::get_id());
        },
        [&, i] {
          EXPECT_EQ(std::this_thread::get_id(), uiThread);
          completed.push_back(i);
        });
  }
  EXPECT_TRUE(jobs.Busy());
  while (jobs.Busy()) ui.Pump();
  EXPECT_FALSE(jobs.Busy());
  EXPECT_EQ(wire, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(completed, (std::vector<int>{0, 1, 2, 3, 4}));
  for (const auto& id : workThreads) {
    EXPECT_NE(id, uiThread);
    EXPECT_EQ(id, workThreads.front());  // one worker: commands never overlap
  }
}

TEST(LinkOwner, BusyFollowsTheClicksNotTheBackgroundPolls) {
  QueuedUiThread ui;
  LinkOwner jobs;
  jobs.SetUiThread(&ui);
  std::vector<bool> busy;
  jobs.SetBusyChanged([&](bool now) { busy.push_back(now); });

  jobs.Run(JobKind::kBackground, [] {});
  while (jobs.Busy()) ui.Pump();
  EXPECT_TRUE(busy.empty());

  // Busy from the moment of the click, before the work can have begun.
  jobs.Run(JobKind::kUser, [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
  EXPECT_EQ(busy, std::vector<bool>{true});
  jobs.Run(JobKind::kUser, [] {});
  EXPECT_TRUE(jobs.UserBusy());
  while (jobs.Busy()) ui.Pump();
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));  // once for both clicks
  EXPECT_FALSE(jobs.UserBusy());
}

TEST(LinkOwner, WithoutAWindowTheCallerDrainsItsOwnQueueUntilItsResultIsIn) {
  LinkOwner jobs;
  const auto caller = std::this_thread::get_id();
  std::vector<std::string> steps;
  std::thread::id worker;
  jobs.Run(
      JobKind::kUser,
      [&] {
        worker = std::this_thread::get_id();
        steps.push_back("work");
      },
      [&] {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        steps.push_back("done");
      });
  EXPECT_EQ(steps, (std::vector<std::string>{"work", "done"}));
  EXPECT_NE(worker, caller);  // the link is never used from the caller's thread
  EXPECT_FALSE(jobs.Busy());
  // A request no one waits for returns at once; Settle drains the rest.
  std::atomic<int> posted{0};
  jobs.Post([&] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); ++posted; });
  jobs.Run(JobKind::kBackground, [] {}, [&] { steps.push_back("after the post"); });
  EXPECT_EQ(posted.load(), 1);  // in the order asked
  jobs.Settle();
  EXPECT_EQ(steps.back(), "after the post");
  EXPECT_FALSE(jobs.Busy());
}

TEST(LinkOwner, StopFinishesTheQueuedWorkAndDropsCompletionsWithoutAWindow) {
  QueuedUiThread ui;
  LinkOwner jobs;
  jobs.SetUiThread(&ui);
  std::mutex gate;
  gate.lock();  // the first job waits until the window has gone
  int worked = 0;
  int completed = 0;
  jobs.Run(JobKind::kUser, [&] { std::lock_guard<std::mutex> wait(gate); ++worked; }, [&] { ++completed; });
  for (int i = 0; i < 2; ++i) jobs.Run(JobKind::kBackground, [&] { ++worked; }, [&] { ++completed; });
  jobs.SetUiThread(nullptr);
  gate.unlock();
  jobs.Stop();
  EXPECT_EQ(worked, 3);
  EXPECT_FALSE(jobs.Busy());  // nothing waits for a window that is gone
  EXPECT_EQ(ui.Pump(), 0);
  EXPECT_EQ(completed, 0);
}

}  // namespace
