// The TTFF test's summary and histogram, against sets of runs worked out by
// hand, and its runs as CSV rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <monitor/logic/ttff_runs_csv.h>
#include <monitor/logic/ttff_statistics.h>

namespace {

using namespace merrow;

// The summary of a test in which no run got a fix.
TtffSummary without_fix(int runs, int failures) {
  TtffSummary summary;
  summary.runs = runs;
  summary.failures = failures;
  return summary;
}

TEST(TtffStatistics, NearestRankOnHandComputedRuns) {
  // Ten successes and two failures. Sorted: 31 33 36 38 39 40 42 45 57 120.
  // Median: rank ceil(0.50 * 10) = 5 -> 39. 95th: rank ceil(0.95 * 10) = 10 -> 120.
  EXPECT_EQ(summarize_ttffs({42, 31, 57, 38, 40, 33, 45, 36, 39, 120}, 2),
            (TtffSummary{12, 2, 31, 39, 120, 120}));

  // Twenty runs of 30 to 49 s in a shuffled order. Median: rank 10 -> 39;
  // 95th: rank ceil(19.0) = 19 -> 48, below the maximum.
  std::vector<int> twenty(20);
  for (int i = 0; i < 20; ++i) twenty[static_cast<size_t>(i)] = 30 + i;
  std::shuffle(twenty.begin(), twenty.end(), std::mt19937(7));
  EXPECT_EQ(summarize_ttffs(twenty, 0), (TtffSummary{20, 0, 30, 39, 48, 49}));

  // Nearest rank always answers with a time a run took: of 10 and 20 the
  // median is 10, not 15; of one run every figure is that run.
  EXPECT_EQ(nearest_rank_percentile({10, 20}, 50), 10);
  EXPECT_EQ(nearest_rank_percentile({10, 20}, 51), 20);
  EXPECT_EQ(summarize_ttffs({44}, 0), (TtffSummary{1, 0, 44, 44, 44, 44}));
  EXPECT_EQ(nearest_rank_percentile({5, 6, 7}, 0), 5) << "rank never below 1";

  EXPECT_EQ(summarize_ttffs({}, 3), without_fix(3, 3));
  EXPECT_EQ(summarize_ttffs({}, 0), (TtffSummary{}));
}

TEST(TtffStatistics, LogLine) {
  EXPECT_EQ(summary_log_line(TtffSummary{12, 2, 31, 39, 120, 120}),
            " Runs = 12, Failures = 2, Min = 31, Median = 39, 95th Percentile = 120, Max = 120 "
            "(seconds; median and percentile by nearest rank)\r\n");
  EXPECT_EQ(summary_log_line(without_fix(3, 3)),
            " Runs = 3, Failures = 3, Min = N/A, Median = N/A, 95th Percentile = N/A, Max = N/A\r\n");
}

TEST(TtffStatistics, HistogramOfRoundBins) {
  // 31 to 120 s in at most 12 bins: widths 1, 2 and 5 need 90, 46 and 19
  // bins, 10 needs 10 (30-39 up to 120-129). The empty bins between stay.
  const auto bins = ttff_histogram({42, 31, 57, 38, 40, 33, 45, 36, 39, 120});
  ASSERT_EQ(bins.size(), 10u);
  EXPECT_EQ(bins[0], (HistogramBin{30, 40, 5}));
  EXPECT_EQ(bins[1], (HistogramBin{40, 50, 3}));
  EXPECT_EQ(bins[2], (HistogramBin{50, 60, 1}));
  for (size_t i = 3; i < 9; ++i) EXPECT_EQ(bins[i].count, 0) << i;
  EXPECT_EQ(bins[9], (HistogramBin{120, 130, 1}));

  // Close times get one-second bins; equal ones a single bin.
  EXPECT_EQ(ttff_histogram({7, 9}), (std::vector<HistogramBin>{{7, 8, 1}, {8, 9, 0}, {9, 10, 1}}));
  EXPECT_EQ(ttff_histogram({12, 12, 12}), (std::vector<HistogramBin>{{12, 13, 3}}));
  EXPECT_TRUE(ttff_histogram({}).empty());

  // Hours apart: whole hours, and never more bins than asked for.
  const auto wide = ttff_histogram({6, 50000}, 4);
  ASSERT_LE(wide.size(), 4u);
  EXPECT_EQ(wide.front().from, 0);
  EXPECT_GT(wide.back().to, 50000);
  EXPECT_EQ(wide.front().count + wide.back().count, 2);
}

TEST(TtffRunsCsv, RowsAndFileName) {
  FixModel fix;
  fix.fixQuality = 1;
  fix.latitude = -33856000;
  fix.longitude = 151215000;
  const LocalTime start{2024, 5, 1, 9, 3, 7};
  EXPECT_EQ(runs_csv_header(), "start_time,reset_type,ttff_s,latitude,longitude\r\n");
  EXPECT_EQ(runs_csv_row(start, ResetType::Cold, 42, fix), "2024-05-01 09:03:07,Cold,42,-33.856000,151.215000\r\n");
  fix.latitude = -5;  // south of the equator by less than a degree keeps its sign
  fix.longitude = 1;
  EXPECT_EQ(runs_csv_row(start, ResetType::Hot, 8, fix), "2024-05-01 09:03:07,Hot,8,-0.000005,0.000001\r\n");
  EXPECT_EQ(runs_csv_row(start, ResetType::OnOff, -1, FixModel{}), "2024-05-01 09:03:07,OnOff,,,\r\n");

  EXPECT_EQ(runs_csv_path("/tmp/t/gpsApiTest.txt"), "/tmp/t/gpsApiTest.csv");
  EXPECT_EQ(runs_csv_path("log"), "log.csv");
  EXPECT_EQ(runs_csv_path("/tmp/t/runs.csv"), "/tmp/t/runs-runs.csv") << "never the log itself";
}

}  // namespace
