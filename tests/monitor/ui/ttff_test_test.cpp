// The TTFF counter and the repeated reset test, driven tick by tick by a
// scripted receiver and a clock of its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "scripted_host.h"

namespace {

using merrow::ResetType;
using merrow::TestPlan;
using merrow::TickOutcome;
using merrow::TtffTest;
using merrow_test::ScriptedHost;
using merrow_test::TempFolder;
using merrow_test::lines_of;
using merrow_test::read_file;

// Frames the "Begin ... reset testing at" line above and below; the longer rule at 387 goes under
// the column header, as the expected log at 488 shows.
const std::string kDashes85 = std::string(85, '-');
const std::string kDashes123 = std::string(123, '-');
// The column header the log writes once before its run rows: run number, begin time, fix time,
// then twelve satellite slots of number and signal in parentheses.
const char kColumns[] =
    "No,  Begin_Time,Fix_Time,SV1(CN),SV2(CN),SV3(CN),SV4(CN),SV5(CN),SV6(CN),SV7(CN),SV8(CN),SV9(CN),SV10(CN),"
    "SV11(CN),SV12(CN)";
// The satellites of the scripted fix, then eight empty slots.
const char kFixSlots[] = ",03(30),04(31),05(32),06(33),00(00),00(00),00(00),00(00),00(00),00(00),00(00),00(00)";
// What a run that never got a fix lists for its satellites: one satellite at signal 00, then
// eleven empty slots.
const char kNoFixSlots[] = ",07(00),00(00),00(00),00(00),00(00),00(00),00(00),00(00),00(00),00(00),00(00),00(00)";

// A Warm plan with `delay` as the period, the duration in the given unit, and the log in the
// test's own folder. `overwrite` is true so each test starts from an empty log; callers change the
// type or mode afterwards when they need to.
TestPlan frequency_plan(const TempFolder& folder, uint32_t period, merrow::DurationType unit, uint32_t duration) {
  TestPlan plan;
  plan.type = ResetType::Warm;
  plan.mode = merrow::kResetFrequency;
  plan.delay = period;
  plan.durationType = unit;
  plan.duration = duration;
  plan.logPath = (folder.path() / "gpsApiTest.txt").string();
  plan.overwrite = true;
  return plan;
}

// With three ticks of the old fix and a fix ten ticks after the reset, the counter stays at 0 for
// the three stale ticks and climbs to 7 over the next seven. The eleventh tick captures the fix
// and leaves the counter at 7, so the stale ticks are never counted.
TEST(TtffCounter, FixStillShownAfterResetIsNotTheFirstFix) {
  ScriptedHost host;
  TtffTest test(host);
  host.staleTicks = 3;
  host.ttffTicks = 10;
  // A lone reset with no test started, so the stale fix cannot lead to a repeated reset (checked
  // at 419).
  test.reset(ResetType::Warm);
  ASSERT_EQ(host.resets.size(), 1u);
  for (int i = 0; i < 3; ++i) {
    host.tick(test);
    EXPECT_EQ(test.ttff_counter(), 0) << "the old fix must not start or stop the counter";
    EXPECT_FALSE(test.ttff_captured());
  }
  EXPECT_EQ(host.resets.size(), 1u) << "no test runs, so nothing is sent again";
  for (int i = 0; i < 7; ++i) host.tick(test);
  EXPECT_EQ(test.ttff_counter(), 7);
  host.tick(test);
  EXPECT_TRUE(test.ttff_captured());
  EXPECT_EQ(test.ttff_counter(), 7);
}

// A fix four ticks into counting is under the five seconds a capture needs. The counter stops at 4
// when the fix appears and does not move through the remaining six ticks.
TEST(TtffCounter, FixWithinFiveSecondsOfCountingIsNotCaptured) {
  ScriptedHost host;
  TtffTest test(host);
  host.ttffTicks = 4;
  test.reset(ResetType::Hot);
  for (int i = 0; i < 10; ++i) host.tick(test);
  EXPECT_FALSE(test.ttff_captured());
  EXPECT_EQ(test.ttff_counter(), 4) << "the counter only runs without a fix";
}

// During a running test, each tick that still shows the old fix sends the reset again: two stale
// ticks make three resets in all, and the time since reset goes back to 0. Twelve ticks after the
// last reset the fix arrives, is captured on the thirteenth tick, and no further reset follows.
TEST(TtffCounter, RunningTestRepeatsResetWhileOldFixIsShown) {
  TempFolder folder;
  ScriptedHost host;
  TtffTest test(host);
  host.staleTicks = 2;
  host.ttffTicks = 12;
  test.start(frequency_plan(folder, 1, merrow::kDurationRuns, 1));
  ASSERT_EQ(host.resets.size(), 1u);
  host.tick(test);
  host.tick(test);
  EXPECT_EQ(host.resets.size(), 3u);
  EXPECT_EQ(test.seconds_since_reset(), 0);
  for (int i = 0; i < 13; ++i) host.tick(test);
  EXPECT_TRUE(test.ttff_captured());
  EXPECT_EQ(test.ttff_counter(), 12);
  EXPECT_EQ(host.resets.size(), 3u);
}

// The cold-start hold lasts three ticks here. Held ticks take no snapshot and do not advance the
// time since reset; the fourth tick is the first update.
TEST(TtffCounter, ColdStartHoldAndDataLoss) {
  ScriptedHost host;
  TtffTest test(host);
  host.ttffTicks = 20;
  test.reset(ResetType::Cold);
  test.hold(TtffTest::kColdStartHold);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(host.tick(test), TickOutcome::Held);
  EXPECT_EQ(host.snapshots, 0);
  EXPECT_EQ(test.seconds_since_reset(), 0);
  EXPECT_EQ(host.tick(test), TickOutcome::Updated);
  host.tick(test);
  EXPECT_EQ(test.ttff_counter(), 2);
  // When data stops, the tick reports NoData and clears both the counter and the time since reset.
  // That tick adds no snapshot to the two already taken.
  host.flowing = false;
  EXPECT_EQ(host.tick(test), TickOutcome::NoData);
  EXPECT_EQ(test.ttff_counter(), 0);
  EXPECT_EQ(test.seconds_since_reset(), 0);
  EXPECT_EQ(host.snapshots, 2);
}

// With a fix after 20 ticks and a one-minute period, each run takes 60 ticks, so three runs take
// 180. The label counts the runs still to come after the current one, and no stale fix means
// exactly one Warm reset per run.
TEST(TtffTestRuns, ThreeRunsOfOneMinuteWriteTheWholeLog) {
  TempFolder folder;
  ScriptedHost host;
  host.ttffTicks = 20;
  TtffTest test(host);
  const TestPlan plan = frequency_plan(folder, 1, merrow::kDurationRuns, 3);
  test.start(plan);
  EXPECT_TRUE(test.running());
  EXPECT_EQ(test.action_label(), "2 Times");
  EXPECT_EQ(host.run_to_end(test), 180);
  EXPECT_FALSE(test.running());
  EXPECT_EQ(test.action_label(), "Action");
  EXPECT_EQ(host.resets, std::vector<ResetType>(3, ResetType::Warm));

  // Run rows give the fix time in three digits (020), and every line ends in CRLF. The
  // fail/success line comes before the nearest-rank summary line, which closes the log.
  const std::string expected = kDashes85 + "\r\n" +
                               "Begin Warm reset testing at: 2024/05/01,12:00:00  Reset Frequency: 1 min\r\n" +
                               kDashes85 + "\r\n" + kColumns + "\r\n" + kDashes123 + "\r\n" +
                               "001,  12:00:00,   020" + kFixSlots + "\r\n" +
                               "002,  12:01:00,   020" + kFixSlots + "\r\n" +
                               "003,  12:02:00,   020" + kFixSlots + "\r\n" +
                               " Fail Count = 0( 0.00%), Success Count = 3(100.00%), Max = 20, Min = 20, "
                               "Average = 20.00\r\n" +
                               " Runs = 3, Failures = 0, Min = 20, Median = 20, 95th Percentile = 20, Max = 20 "
                               "(seconds; median and percentile by nearest rank)\r\n";
  EXPECT_EQ(read_file(plan.logPath), expected);
}

// Ten minutes every three minutes rounds up to four runs. The label read at each change of run
// goes 2, 1, 0 and then back to "Action". The clock ends at four full 180-second periods, so the
// last run keeps its whole period even past the ten minutes.
TEST(TtffTestRuns, TenMinutesEveryThreeMinutesGiveFourRuns) {
  TempFolder folder;
  ScriptedHost host;
  host.ttffTicks = 25;
  TtffTest test(host);
  test.start(frequency_plan(folder, 3, merrow::kDurationMinutes, 10));
  EXPECT_EQ(test.planned_runs(), 4);
  EXPECT_EQ(test.action_label(), "3 Times");
  std::vector<std::string> labels;
  while (test.running()) {
    const int before = test.run_number();
    host.tick(test);
    if (test.run_number() != before) labels.push_back(test.action_label());
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"2 Time", "1 Time", "0 Time", "Action"}));
  EXPECT_EQ(test.success_count(), 4);
  EXPECT_EQ(host.nowMs, 4u * 180u * 1000u);
}

// Each case matches the duration divided by the period, rounded up and never below one run: 9/3 ->
// 3, 2/5 -> 1, 1/1 -> 1, 15/7 -> 3.
TEST(TtffTestRuns, RunCountsFromDurationAndPeriod) {
  TempFolder folder;
  const struct {
    uint32_t period, minutes;
    int runs;
  } cases[] = {{3, 9, 3}, {5, 2, 1}, {1, 1, 1}, {7, 15, 3}};
  for (const auto& c : cases) {
    ScriptedHost host;
    TtffTest test(host);
    test.start(frequency_plan(folder, c.period, merrow::kDurationMinutes, c.minutes));
    EXPECT_EQ(test.planned_runs(), c.runs) << c.minutes << " min every " << c.period;
  }
}

// With no fix ever, each run logs -01 as its fix time, and the statistics read N/A. The median of
// the result is left empty rather than set to a number.
TEST(TtffTestRuns, NoFixInAnyRunEndsWithNotAvailableStatistics) {
  TempFolder folder;
  ScriptedHost host;
  host.ttffTicks = -1;
  TtffTest test(host);
  const TestPlan plan = frequency_plan(folder, 1, merrow::kDurationRuns, 2);
  test.start(plan);
  host.run_to_end(test);
  const auto lines = lines_of(read_file(plan.logPath));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[5], std::string("001,  12:00:00,   -01") + kNoFixSlots);
  EXPECT_EQ(lines[6], std::string("002,  12:01:00,   -01") + kNoFixSlots);
  EXPECT_EQ(lines[7],
            " Fail Count = 2(100.00%), Success Count = 0( 0.00%), Max = N/A, Min = N/A, Average = N/A");
  EXPECT_EQ(lines[8], " Runs = 2, Failures = 2, Min = N/A, Median = N/A, 95th Percentile = N/A, Max = N/A");
  EXPECT_EQ(test.last_result().summary.runs, 2);
  EXPECT_EQ(test.last_result().summary.failures, 2);
  EXPECT_FALSE(test.last_result().summary.median);
}

// In this mode the delay is the number of seconds the fix is held before the next reset. Run one
// takes 31 ticks: 20 to the fix, the tick that captures it, then 10 held. Run two never gets a fix
// and gives up after 300 ticks (five minutes), so it begins at 12:00:31.
TEST(TtffTestRuns, FixesBeforeResetHoldsThenGivesUpAfterFiveMinutes) {
  TempFolder folder;
  ScriptedHost host;
  host.ttffTicks = 20;
  TtffTest test(host);
  TestPlan plan = frequency_plan(folder, 10, merrow::kDurationRuns, 2);
  plan.type = ResetType::Cold;
  plan.mode = merrow::kFixesBeforeReset;
  test.set_work_folder(folder.path());
  test.start(plan);
  // First run: fix after 20 s, then held 10 s more.
  int ticks = 0;
  while (test.run_number() == 1) {
    host.tick(test);
    ++ticks;
  }
  EXPECT_EQ(ticks, 31);
  // Second run: the receiver never finds a fix.
  host.ttffTicks = -1;
  EXPECT_EQ(host.run_to_end(test), 300);
  const auto lines = lines_of(read_file(plan.logPath));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[1], "Begin Cold reset testing at: 2024/05/01,12:00:00  Fix before reset: 10 sec(Max 5 min)");
  EXPECT_EQ(lines[5].substr(0, 21), "001,  12:00:00,   020");
  EXPECT_EQ(lines[6].substr(0, 21), "002,  12:00:31,   -01");
  EXPECT_EQ(lines[7], " Fail Count = 1(50.00%), Success Count = 1(50.00%), Max = 20, Min = 20, Average = 20.00");
}

// A time-limited test labels itself in seconds left. Each run here takes 16 ticks: 10 to the fix,
// the capture tick, then 5 held.
TEST(TtffTestRuns, TimeLimitedTestCountsDownSecondsAndStopsWhenTimeIsUp) {
  TempFolder folder;
  ScriptedHost host;
  host.ttffTicks = 10;
  TtffTest test(host);
  TestPlan plan = frequency_plan(folder, 5, merrow::kDurationMinutes, 2);
  plan.mode = merrow::kFixesBeforeReset;
  test.start(plan);
  EXPECT_EQ(test.action_label(), "120 Sec");
  host.tick(test);
  EXPECT_EQ(test.action_label(), "119 Sec");
  // Each run: 10 s to the fix, then 5 s held; the run that ends past two
  // minutes is the last.
  EXPECT_EQ(host.run_to_end(test) + 1, 8 * 16);
  EXPECT_EQ(test.success_count(), 8);
  EXPECT_EQ(test.fail_count(), 0);
}

// Two hours with a 30-minute period is 120/30 = 4 planned runs. After 1800 ticks only the first
// run has finished, and stopping still writes both statistics lines for that one run: five header
// lines, one run row and two summary lines make eight.
TEST(TtffTestRuns, HoursBecomeMinutesAndStopWritesStatistics) {
  TempFolder folder;
  ScriptedHost host;
  host.ttffTicks = 10;
  TtffTest test(host);
  TestPlan plan = frequency_plan(folder, 30, merrow::kDurationHours, 2);
  test.start(plan);
  EXPECT_EQ(test.planned_runs(), 4);
  for (int i = 0; i < 30 * 60; ++i) host.tick(test);
  test.stop();
  EXPECT_FALSE(test.running());
  const auto lines = lines_of(read_file(plan.logPath));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[6], " Fail Count = 0( 0.00%), Success Count = 1(100.00%), Max = 10, Min = 10, Average = 10.00");
  EXPECT_EQ(lines[7].substr(0, 78), " Runs = 1, Failures = 0, Min = 10, Median = 10, 95th Percentile = 10, Max = 10");
  EXPECT_EQ(host.finished, 1) << "a stopped test ends as one that ran out";
}

// The scripted clock and receiver behave the same each time, so each single-run test writes the
// same text. Appending therefore doubles the log, and overwriting brings it back to one test.
TEST(TtffTestLog, AppendKeepsEarlierTestsAndOverwriteStartsAfresh) {
  TempFolder folder;
  TestPlan plan = frequency_plan(folder, 1, merrow::kDurationRuns, 1);
  auto run_once = [&](bool overwrite) {
    ScriptedHost host;
    host.ttffTicks = 8;
    TtffTest test(host);
    plan.overwrite = overwrite;
    test.start(plan);
    host.run_to_end(test);
    return read_file(plan.logPath);
  };
  const std::string first = run_once(true);
  const std::string appended = run_once(false);
  EXPECT_EQ(appended, first + first);
  const std::string overwritten = run_once(true);
  EXPECT_EQ(overwritten, first);
}

// The log folder does not exist, yet both runs still complete in 120 ticks. The result keeps the
// path as given and flags both files as unwritten.
TEST(TtffTestLog, UnwritableLogDoesNotStopTheTest) {
  ScriptedHost host;
  host.ttffTicks = 8;
  TtffTest test(host);
  TestPlan plan;
  plan.mode = merrow::kResetFrequency;
  plan.delay = 1;
  plan.durationType = merrow::kDurationRuns;
  plan.duration = 2;
  plan.logPath = "/nonexistent-folder/gpsApiTest.txt";
  test.start(plan);
  EXPECT_EQ(host.run_to_end(test), 120);
  EXPECT_EQ(test.success_count(), 2);
  // The end says so rather than pointing at a file that is not there.
  EXPECT_EQ(host.finished, 1);
  EXPECT_FALSE(test.last_result().logWritten);
  EXPECT_FALSE(test.last_result().csvWritten);
  EXPECT_EQ(test.last_result().logPath, "/nonexistent-folder/gpsApiTest.txt");
}

TEST(TtffTestLog, ColdTestBacksUpReceiverStateFile) {
  TempFolder folder;
  {
    // The temporary stream is destroyed at the end of this statement, so the file already holds
    // "state" when the cold test starts and copies it to gpsbb.bak.
    std::ofstream(folder.path() / "gpsbb.dat") << "state";
  }
  ScriptedHost host;
  TtffTest test(host);
  test.set_work_folder(folder.path());
  TestPlan plan = frequency_plan(folder, 1, merrow::kDurationRuns, 1);
  plan.type = ResetType::Cold;
  test.start(plan);
  EXPECT_EQ(read_file(folder.path() / "gpsbb.bak"), "state");
}

// Runs of different lengths and a failure: the summary closes the log, the
// CSV beside it has a row per run, and the result names both files whole.
TEST(TtffTestSummary, LogLineCsvAndResultOfARealTest) {
  TempFolder folder;
  ScriptedHost host;
  // Fix times for each reset in turn, with -1 for a run that never gets a fix. The log then has
  // eleven lines: five header lines, four runs and two summaries.
  host.ttffPerReset = {20, 35, -1, 12};
  TtffTest test(host);
  const TestPlan plan = frequency_plan(folder, 1, merrow::kDurationRuns, 4);
  test.start(plan);
  host.run_to_end(test);
  ASSERT_FALSE(test.running());
  EXPECT_EQ(host.finished, 1);

  const auto log = lines_of(read_file(plan.logPath));
  ASSERT_EQ(log.size(), 11u);
  // Sorted 12, 20, 35: the median is rank ceil(1.5) = 2, the 95th percentile rank ceil(2.85) = 3.
  EXPECT_EQ(log[10], " Runs = 4, Failures = 1, Min = 12, Median = 20, 95th Percentile = 35, Max = 35 "
                     "(seconds; median and percentile by nearest rank)");

  const std::string csvPath = (folder.path() / "gpsApiTest.csv").string();
  // The run without a fix leaves its fix time, latitude and longitude empty, but it still gets a
  // row.
  EXPECT_EQ(read_file(csvPath), "start_time,reset_type,ttff_s,latitude,longitude\r\n"
                                "2024-05-01 12:00:00,Warm,20,48.117300,-11.516666\r\n"
                                "2024-05-01 12:01:00,Warm,35,48.117300,-11.516666\r\n"
                                "2024-05-01 12:02:00,Warm,,,\r\n"
                                "2024-05-01 12:03:00,Warm,12,48.117300,-11.516666\r\n");

  const merrow::TtffResult& result = test.last_result();
  EXPECT_EQ(result.summary, (merrow::TtffSummary{4, 1, 12, 20, 35, 35}));
  // Only the runs that got a fix are kept, in the order they ran.
  EXPECT_EQ(result.ttffs, (std::vector<int>{20, 35, 12}));
  EXPECT_EQ(result.logPath, plan.logPath);
  EXPECT_EQ(result.csvPath, csvPath);
  EXPECT_TRUE(result.logWritten);
  EXPECT_TRUE(result.csvWritten);

  // Appending a second test adds rows under the one header.
  TestPlan again = plan;
  again.overwrite = false;
  host.ttffPerReset = {9};
  again.duration = 1;
  test.start(again);
  host.run_to_end(test);
  // The second test adds one row under the existing header: the header plus 4 + 1 rows.
  // `substr(20)` skips the 19-character start time and its comma.
  const auto csv = lines_of(read_file(csvPath));
  ASSERT_EQ(csv.size(), 6u);
  EXPECT_EQ(csv[5].substr(20), "Warm,9,48.117300,-11.516666");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), csv[0]), 1);
}

// A relative log name is reported with the folder it went to.
TEST(TtffTestSummary, ResultNamesTheLogByItsFullPath) {
  TempFolder folder;
  const auto previous = std::filesystem::current_path();
  // The working directory is switched so the relative log name lands in the temp folder. It is
  // restored at 730 before the checks, so later tests do not run inside this folder.
  std::filesystem::current_path(folder.path());
  ScriptedHost host;
  host.ttffTicks = 8;
  TtffTest test(host);
  TestPlan plan = frequency_plan(folder, 1, merrow::kDurationRuns, 1);
  plan.logPath = "gpsApiTest.txt";
  test.start(plan);
  host.run_to_end(test);
  std::filesystem::current_path(previous);
  EXPECT_EQ(test.last_result().logPath, (folder.path() / "gpsApiTest.txt").string());
  EXPECT_EQ(test.last_result().csvPath, (folder.path() / "gpsApiTest.csv").string());
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "gpsApiTest.csv"));
}

}  // namespace
