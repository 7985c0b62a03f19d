// What a finished TTFF test comes to: how many runs, how many failed, and
// the spread of the times to first fix of the others (minimum, median, 95th
// percentile, maximum), with a histogram of them for the summary window.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace merrow {

struct TtffSummary {
  int runs = 0;
  int failures = 0;
  // Seconds; empty when no run got a fix.
  std::optional<int> minimum;
  std::optional<int> median;
  std::optional<int> percentile95;
  std::optional<int> maximum;

  bool operator==(const TtffSummary&) const = default;
};

// Percentiles by nearest rank: the P-th percentile of n times sorted
// ascending is the one at rank ceil(P / 100 * n), counted from 1. It is
// always a time that one run really took; the median is the 50th percentile
// by the same rule (of 10, 20 it is 10, not 15). sorted must not be empty.
int nearest_rank_percentile(const std::vector<int>& sorted, int percent);

// ttffs: the times of the runs that got a fix, in any order.
TtffSummary summarize_ttffs(std::vector<int> ttffs, int failures);

// The summary as the test log's closing line, after the statistics line:
// " Runs = 10, Failures = 1, Min = 31, Median = 40, 95th Percentile = 57,
// Max = 57 (seconds; median and percentile by nearest rank)" and CR LF.
std::string summary_log_line(const TtffSummary& summary);

struct HistogramBin {
  int from = 0;  // seconds, inclusive
  int to = 0;    // seconds, exclusive
  int count = 0;

  bool operator==(const HistogramBin&) const = default;
};

// Bins of one round width (1, 2, 5, 10, 15, 20, 30 s, then whole minutes)
// from the bin holding the fastest run to the one holding the slowest, at
// most maxBins of them; empty bins between stay, so the gaps show.
std::vector<HistogramBin> ttff_histogram(const std::vector<int>& ttffs, int maxBins = 12);

}  // namespace merrow
