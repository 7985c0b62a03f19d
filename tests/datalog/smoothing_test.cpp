// The stationary-run smoothing of the writing phase.
#include <datalog/smoothing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using datalog::DatalogRecord;

DatalogRecord At(double lat, double lon, float second, float speed = 10.0f) {
  DatalogRecord r;
  r.latitude = lat;
  r.longitude = lon;
  r.second = second;
  r.speed = speed;
  return r;
}

struct Written {
  std::vector<size_t> numbers;
  std::vector<DatalogRecord> records;
};

Written Smooth(std::vector<DatalogRecord> records) {
  Written w;
  datalog::WriteSmoothed(records, [&](size_t n, const DatalogRecord& r) {
    w.numbers.push_back(n);
    w.records.push_back(r);
    return true;
  });
  return w;
}

// Three records at one position while moving, then one second later a new
// position: the two repeats are spread evenly toward it.
TEST(Smoothing, RunFollowedOneSecondLaterByANewPositionIsSpread) {
  auto w = Smooth({At(10.0, 20.0, 1.0f), At(10.0, 20.0, 2.0f), At(10.0, 20.0, 3.0f),
                   At(10.3, 20.6, 4.9f)});
  ASSERT_EQ(w.numbers, (std::vector<size_t>{1, 2, 3, 4}));
  EXPECT_DOUBLE_EQ(w.records[0].latitude, 10.0);  // the first of the run keeps its place
  EXPECT_NEAR(w.records[1].latitude, 10.1, 1e-12);
  EXPECT_NEAR(w.records[1].longitude, 20.2, 1e-12);
  EXPECT_NEAR(w.records[2].latitude, 10.2, 1e-12);
  EXPECT_NEAR(w.records[2].longitude, 20.4, 1e-12);
  EXPECT_DOUBLE_EQ(w.records[3].latitude, 10.3);
  EXPECT_DOUBLE_EQ(w.records[3].longitude, 20.6);
}

TEST(Smoothing, TwoSecondGapBeforeTheNewPositionLeavesTheRunAlone) {
  auto w = Smooth({At(10.0, 20.0, 1.0f), At(10.0, 20.0, 2.0f), At(10.0, 20.0, 3.0f),
                   At(10.3, 20.6, 5.0f)});
  ASSERT_EQ(w.records.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(w.records[i].latitude, 10.0) << i;
}

TEST(Smoothing, WholeSecondsAreTruncatedWithoutCarryFromTheMinute) {
  // 59.9 then 0.1 of the next minute: 0 is not 59 + 1, so nothing moves.
  auto w = Smooth({At(1.0, 1.0, 58.0f), At(1.0, 1.0, 59.9f), At(2.0, 2.0, 0.1f)});
  EXPECT_DOUBLE_EQ(w.records[1].latitude, 1.0);
  // 2.9 then 3.0: whole seconds 2 and 3, so the repeat moves half way.
  w = Smooth({At(1.0, 1.0, 1.0f), At(1.0, 1.0, 2.9f), At(2.0, 3.0, 3.0f)});
  EXPECT_DOUBLE_EQ(w.records[1].latitude, 1.5);
  EXPECT_DOUBLE_EQ(w.records[1].longitude, 2.0);
}

TEST(Smoothing, RunAtTheLastRecordIsWrittenUnchangedAndNothingBeyond) {
  auto w = Smooth({At(5.0, 5.0, 1.0f), At(5.0, 5.0, 2.0f), At(5.0, 5.0, 3.0f)});
  ASSERT_EQ(w.numbers, (std::vector<size_t>{1, 2, 3}));
  for (auto& r : w.records) EXPECT_DOUBLE_EQ(r.latitude, 5.0);
  // A run starting at the last record.
  w = Smooth({At(1.0, 1.0, 1.0f), At(5.0, 5.0, 2.0f), At(5.0, 5.0, 3.0f)});
  ASSERT_EQ(w.numbers, (std::vector<size_t>{1, 2, 3}));
  EXPECT_DOUBLE_EQ(w.records[2].latitude, 5.0);
}

TEST(Smoothing, SlowRecordsAndTheFirstRecordAreNeverMoved) {
  // At 2.5 km/h the receiver may really stand: no run starts.
  auto w = Smooth({At(1.0, 1.0, 1.0f, 2.5f), At(1.0, 1.0, 2.0f, 2.5f), At(2.0, 2.0, 3.0f, 2.5f)});
  EXPECT_DOUBLE_EQ(w.records[1].latitude, 1.0);
  w = Smooth({At(1.0, 1.0, 1.0f)});
  ASSERT_EQ(w.numbers.size(), 1u);
}

TEST(Smoothing, EveryRecordIsWrittenOnceInOrderAroundSeveralRuns) {
  std::vector<DatalogRecord> records;
  for (int i = 0; i < 40; ++i) {
    const double place = i / 4;  // four fixes at each place
    records.push_back(At(place, -place, float(i % 60)));
    records.back().satellites = uint8_t(i);
  }
  auto w = Smooth(records);
  ASSERT_EQ(w.records.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(w.numbers[i], i + 1);
    EXPECT_EQ(w.records[i].satellites, records[i].satellites);
  }
  // Record 6 (index 5), the first repeat of place 1, moves a quarter of the way to place 2.
  EXPECT_NEAR(w.records[5].latitude, 1.25, 1e-12);
}

TEST(Smoothing, AFailedWriteStopsTheWritingAndCountsOnlyWhatWasWritten) {
  std::vector<DatalogRecord> records = {At(1, 1, 1), At(2, 2, 2), At(3, 3, 3), At(4, 4, 4)};
  int calls = 0;
  size_t written = datalog::WriteSmoothed(records, [&](size_t, const DatalogRecord&) {
    return ++calls != 3;
  });
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(calls, 3);
}

// Odd records pass unchanged: a second that is no number never makes a run
// one second long (nor undefined arithmetic), and a position off the globe
// (the same infinity twice) is never spread toward the next one.
TEST(Smoothing, OddRecordsAreWrittenAsTheyCame) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  auto w = Smooth({At(1.0, 1.0, nan), At(1.0, 1.0, nan), At(2.0, 2.0, nan), At(inf, 5.0, 1.0f),
                   At(inf, 5.0, 2.0f), At(3.0, 3.0, 3.0f), At(4.0, 4.0, 1e30f), At(4.0, 4.0, 2e30f),
                   At(5.0, 5.0, 3e30f)});
  ASSERT_EQ(w.records.size(), 9u);
  EXPECT_DOUBLE_EQ(w.records[1].latitude, 1.0);
  EXPECT_TRUE(std::isinf(w.records[4].latitude));
  EXPECT_DOUBLE_EQ(w.records[7].latitude, 4.0);
}

}  // namespace
