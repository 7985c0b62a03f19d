// The Processing page's reading for the picture, with the page's thread
// played by the test: posted calls wait in a queue until the test runs them.
#include <datalog/trip_preview.h>

#include <gtest/gtest.h>

#include "../platform/temp_root.h"
#include "datalog_text.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

using namespace datalog;
using namespace datalog_test;

namespace {

// Stands in for the page's UI thread: Post only queues a call, and nothing runs until the test
// thread calls RunUntil, so every result the preview hands back arrives on the test's own thread
// in post order.
class PostQueue : public page::IUiPoster {
 public:
  void Post(std::function<void()> call) override {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
    posted_.notify_all();
  }
  // Runs posted calls on this thread until `done` holds (or a minute passes,
  // which only a hung worker would take).
  bool RunUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
      std::unique_lock<std::mutex> lock(mutex_);
      // Waits for a call instead of spinning; a false return means the deadline passed with the
      // queue still empty, which the tests turn into an assertion failure rather than a hang.
      if (!posted_.wait_until(lock, limit, [this] { return !calls_.empty(); })) return false;
      auto call = std::move(calls_.front());
      calls_.pop_front();
      // The lock is dropped before the call runs, so a call that posts again, or a worker posting
      // at the same moment, does not block on mutex_.
      lock.unlock();
      call();
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> calls_;
};

class TripPreviewTest : public ::testing::Test {
 protected:
  std::string Source(const char* name, int count) {
    std::vector<DatalogRecord> records;
    for (int i = 0; i < count; ++i) records.push_back(SampleRecord(i));
    const std::string path = (root_.path() / name).string();
    WriteFile(path, FileText(records));
    return path;
  }

  TempRoot root_;
  PostQueue queue_;
  std::vector<std::pair<std::shared_ptr<const TripTrack>, const char*>> loaded_;
  // Records every hand-back with its message; a null track pairs with a failure message, as the
  // missing-file test checks.
  TripPreview::Loaded onLoaded_ = [this](std::shared_ptr<const TripTrack> track, const char* message) {
    loaded_.emplace_back(std::move(track), message);
  };
};

TEST_F(TripPreviewTest, OnlyTheNewestRequestIsHandedBack) {
  const std::string big = Source("big.txt", 20000);
  const std::string small = Source("small.txt", 7);
  TripPreview preview(queue_, onLoaded_);
  // The big read is still under way when the small one is asked for, so the newer request takes
  // its place and only its result may reach onLoaded_.
  preview.Request(big, {}, 0);
  preview.Request(small, {}, 0);
  // Busy is already true straight after Request, before any posted call has run.
  EXPECT_TRUE(preview.Busy());
  ASSERT_TRUE(queue_.RunUntil([&] { return !preview.Busy(); }));
  ASSERT_EQ(loaded_.size(), 1u);
  ASSERT_NE(loaded_[0].first, nullptr);
  EXPECT_EQ(loaded_[0].first->name, "small");
  EXPECT_EQ(loaded_[0].first->points.size(), 7u);

  // The same file again with the speeding filter, so only records flagged as speeding become
  // points.
  ProcessingSettings speeding;
  speeding.dataType = kDataSpeeding;
  preview.Request(small, speeding, 0);
  ASSERT_TRUE(queue_.RunUntil([&] { return !preview.Busy(); }));
  ASSERT_EQ(loaded_.size(), 2u);
  EXPECT_EQ(loaded_[1].first->points.size(), 4u);  // event types 4..7 of 1..7
}

TEST_F(TripPreviewTest, AFileThatCannotBeReadGivesItsMessage) {
  TripPreview preview(queue_, onLoaded_);
  preview.Request((root_.path() / "missing.txt").string(), {}, 0);
  ASSERT_TRUE(queue_.RunUntil([&] { return !preview.Busy(); }));
  ASSERT_EQ(loaded_.size(), 1u);
  EXPECT_EQ(loaded_[0].first, nullptr);
  EXPECT_STREQ(loaded_[0].second, "Failed to open the source file");
}

TEST_F(TripPreviewTest, GoingAwayDuringAReadStopsItAndDropsItsResult) {
  const std::string big = Source("big.txt", 20000);
  {
    TripPreview preview(queue_, onLoaded_);
    // The preview is destroyed while its 20000-record read is still running, so the destructor has
    // to stop the worker before the test goes on.
    preview.Request(big, {}, 0);
  }
  // What the stopped read posted finds no preview: nothing is handed back.
  queue_.Post([] {});
  bool ran = false;
  queue_.Post([&ran] { ran = true; });
  ASSERT_TRUE(queue_.RunUntil([&] { return ran; }));
  EXPECT_TRUE(loaded_.empty());
}

}  // namespace
