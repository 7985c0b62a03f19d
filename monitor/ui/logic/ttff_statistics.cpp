/*
 * Summarises a test's fix times into a log line and a histogram. It takes the minimum, the
 * nearest-rank median, the 95th percentile and the maximum. The histogram uses the smallest round
 * bin width that gives no more than the requested number of bins. summarize_ttffs sorts its own
 * copy before taking percentiles, as nearest_rank_percentile requires.
 */
#include <monitor/logic/ttff_statistics.h>

#include <algorithm>
#include <iterator>

#include <monitor/logic/text_format.h>

namespace merrow {
namespace {

std::string seconds_or_na(const std::optional<int>& value) {
  return value ? format_text("%d", *value) : std::string("N/A");
}

// The round widths a bin may have, in seconds; beyond the last, whole
// multiples of it.
constexpr int kBinWidths[] = {1, 2, 5, 10, 15, 20, 30, 60, 120, 300, 600, 900, 1800, 3600};

// Bins are aligned to multiples of width: times 7 to 23 with width 5 span bins 1 to 4, so 4 bins.
int bin_count(int minimum, int maximum, int width) { return maximum / width - minimum / width + 1; }

}  // namespace

// sorted must be ascending and non-empty. Examples: n=20 at 95 gives rank (1900+99)/100 = 19, so
// sorted[18]; n=3 at 50 gives rank 2, so sorted[1].
int nearest_rank_percentile(const std::vector<int>& sorted, int percent) {
  const auto n = static_cast<long long>(sorted.size());
  // ceil(percent * n / 100) in integers, and never below rank 1.
  const long long rank = std::max(1LL, (static_cast<long long>(percent) * n + 99) / 100);
  return sorted[static_cast<size_t>(std::min(rank, n) - 1)];
}

TtffSummary summarize_ttffs(std::vector<int> ttffs, int failures) {
  TtffSummary summary;
  summary.failures = failures;
  // Runs counts failures plus successes. With no fix times the four statistics stay empty and
  // print as N/A.
  summary.runs = failures + static_cast<int>(ttffs.size());
  if (ttffs.empty()) return summary;
  std::sort(ttffs.begin(), ttffs.end());
  summary.minimum = ttffs.front();
  summary.median = nearest_rank_percentile(ttffs, 50);
  summary.percentile95 = nearest_rank_percentile(ttffs, 95);
  summary.maximum = ttffs.back();
  return summary;
}

std::string summary_log_line(const TtffSummary& s) {
  std::string line = format_text(" Runs = %d, Failures = %d, Min = %s, Median = %s, 95th Percentile = %s, Max = %s",
                                 s.runs, s.failures, seconds_or_na(s.minimum).c_str(), seconds_or_na(s.median).c_str(),
                                 seconds_or_na(s.percentile95).c_str(), seconds_or_na(s.maximum).c_str());
  // The note on units is added only when there are statistics for it to describe.
  if (s.minimum) line += " (seconds; median and percentile by nearest rank)";
  return line + "\r\n";
}

std::vector<HistogramBin> ttff_histogram(const std::vector<int>& ttffs, int maxBins) {
  if (ttffs.empty()) return {};
  maxBins = std::max(1, maxBins);
  const auto [lowest, highest] = std::minmax_element(ttffs.begin(), ttffs.end());
  // Negative times are clamped to 0 here and again when counting, so they land in the first bin.
  const int minimum = std::max(0, *lowest);
  const int maximum = std::max(minimum, *highest);
  int width = 0;
  // Example: times 3 to 47 with maxBins 10. Width 1 gives 45 bins, 2 gives 23 and 5 gives 10, so
  // the width is 5.
  for (int candidate : kBinWidths) {
    if (bin_count(minimum, maximum, candidate) <= maxBins) {
      width = candidate;
      break;
    }
  }
  if (width == 0) {
    // Hours apart: whole multiples of the widest round width.
    const int widest = kBinWidths[std::size(kBinWidths) - 1];
    width = widest;
    while (bin_count(minimum, maximum, width) > maxBins) width += widest;
  }
  const int first = minimum / width;
  std::vector<HistogramBin> bins(static_cast<size_t>(bin_count(minimum, maximum, width)));
  for (size_t i = 0; i < bins.size(); ++i) {
    bins[i].from = (first + static_cast<int>(i)) * width;
    bins[i].to = bins[i].from + width;
  }
  // Each time goes into bin t/width minus first. It stays in range because every clamped time lies
  // between minimum and maximum.
  for (int ttff : ttffs) ++bins[static_cast<size_t>(std::max(0, ttff) / width - first)].count;
  return bins;
}

}  // namespace merrow
