/*
 * Checks the job thread's stop handling. Check reports kRun until a stop is asked, StopAndWait
 * asks for the stop and joins, and WaitForStop returns true when woken by a stop but false after
 * pausing its full length. The jobs report through atomics because they run on their own thread
 * while the test body polls.
 */
#include <datalog/job_thread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace std::chrono_literals;
using datalog::CJobThread;

TEST(JobThread, CheckReportsRunUntilStoppedAndStopAndWaitJoins) {
  std::atomic<int> firstCheck{-1};
  std::atomic<bool> ended{false};
  auto job = CJobThread::Create([&](CJobThread& self) {
    firstCheck = self.Check();
    while (self.Check() == CJobThread::kRun) std::this_thread::sleep_for(1ms);
    ended = true;
  });
  ASSERT_NE(job, nullptr);
  while (firstCheck == -1) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(firstCheck, CJobThread::kRun);
  job->StopAndWait();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(job->Running());
  job->StopAndWait();  // a second call is harmless
}

TEST(JobThread, StopWakesAPausedJobAtOnce) {
  std::atomic<bool> woke{false};
  auto job = CJobThread::Create([&](CJobThread& self) { woke = self.WaitForStop(60s); });
  ASSERT_NE(job, nullptr);
  const auto start = std::chrono::steady_clock::now();
  job->StopAndWait();
  EXPECT_TRUE(woke);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(JobThread, PauseWithoutStopRunsItsFullLength) {
  std::atomic<bool> stopped{true};
  auto job = CJobThread::Create([&](CJobThread& self) { stopped = self.WaitForStop(20ms); });
  ASSERT_NE(job, nullptr);
  while (job->Running()) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(job->Check(), CJobThread::kRun);
}
