/*
 * Drives RunFeeder on a CJobThread with in-memory records and an in-memory output. The tests cover
 * speed delays, sentence order, Auto Replay, pause and stop, progress percentages and the end on a
 * lost output. FeedRun starts the job, which stores RunFeeder's return value in result and counts
 * progress callbacks, while the test thread pauses, resumes or stops it through control.state.
 * MemoryOutput locks its vectors because the job writes while the test calls Count; the vectors
 * are read without the lock only after Wait has joined the job.
 */
#include <datalog/map_feeder.h>
#include <datalog/nmea_sentences.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {

using namespace datalog;
using Clock = std::chrono::steady_clock;

// Records in memory; a record passes when its event type has bit 0.
class MemoryRecords : public IFeedRecords {
 public:
  explicit MemoryRecords(std::vector<DatalogRecord> records) : records_(std::move(records)) {}
  // Counts rewinds so a test can tell how many passes began; each pass reads again from the first
  // record.
  bool Rewind() override {
    ++rewinds;
    next_ = 0;
    return true;
  }
  // Returns 1 with the next record, or 0 at the end of the vector, which the feeder sees as the
  // file's end.
  int Read(DatalogRecord* record) override {
    if (next_ >= records_.size()) return 0;
    *record = records_[next_++];
    return 1;
  }
  // Records uses event type 1 by default, which passes; type 2 has bit 0 clear and fails.
  int Passes(const DatalogRecord& record) override { return record.eventType & 1; }
  int rewinds = 0;

 private:
  std::vector<DatalogRecord> records_;
  size_t next_ = 0;
};

class MemoryOutput : public IFeedOutput {
 public:
  bool Write(const char* data, size_t size) override {
    std::lock_guard<std::mutex> lock(mutex);
    // Once goneAfter writes are stored every later write fails, as on a line that hung up;
    // SIZE_MAX means writes never fail.
    if (writes.size() >= goneAfter) return false;  // the line hung up
    writes.emplace_back(data, size);
    times.push_back(Clock::now());
    return true;
  }
  size_t goneAfter = SIZE_MAX;
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return writes.size();
  }
  std::mutex mutex;
  std::vector<std::string> writes;
  std::vector<Clock::time_point> times;
};

// Builds n records at 08:00 with seconds 0, 1, 2 and so on, so each write can be matched to its
// record by its ",0800SS.000," time.
std::vector<DatalogRecord> Records(int n, uint8_t eventType = 1) {
  std::vector<DatalogRecord> out(n);
  for (int i = 0; i < n; ++i) {
    out[i].hour = 8;
    out[i].second = float(i);
    out[i].latitude = 25.5;
    out[i].longitude = -121.25;
    out[i].pdop = 1.5f;
    out[i].hdop = 0.9f;
    out[i].eventType = eventType;
  }
  return out;
}

// The sentence converter the feeder is given: one record's sentences with CRLF line ends.
const RecordLines kLines = [](const DatalogRecord& r, unsigned sentences, std::string* text) {
  return AppendSentences(r, sentences, "\r\n", text);
};

struct FeedRun {
  FeedControl control;
  int progressCalls = 0;
  int result = -1;
  std::unique_ptr<CJobThread> job;
  void Start(IFeedRecords& records, IFeedOutput& out, FeedSettings settings) {
    control.state = kPlayPlaying;
    // settings is captured by value so the job keeps its own copy. records, out and this FeedRun
    // are captured by reference and must outlive the job.
    job = CJobThread::Create([&, settings](CJobThread& j) {
      result = RunFeeder(j, records, {&out}, settings, kLines, control, [this] { ++progressCalls; });
    });
  }
  // Waits for the loop's own end, then joins.
  void Wait() {
    // After 60 s without an end, StopAndWait stops the job rather than leaving the test hanging.
    WaitUntil([this] { return !job->Running(); }, 60000);
    job->StopAndWait();
  }
  // Polls every 2 ms until done holds or ms pass, then checks once more so a condition met at the
  // deadline still counts.
  bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
    for (auto end = Clock::now() + std::chrono::milliseconds(ms); Clock::now() < end;) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
};

// All sentences, a 1 ms delay and no start delay; count stands for the record count a header would
// announce.
FeedSettings Fast(int count, bool autoReplay = false) {
  FeedSettings s;
  s.sentences = kSentencesAll;
  s.autoReplay = autoReplay;
  s.delayMs = 1;
  s.startDelayMs = 0;
  s.count = count;
  return s;
}

TEST(MapFeeder, DelaysOfTheSixSpeeds) {
  // Each speed halves the delay from 1000 ms in integer steps: 1000 / 16 gives 62 and 1000 / 32
  // gives 31.
  const uint32_t expected[] = {1000, 500, 250, 125, 62, 31};
  for (int i = 0; i < kSpeedCount; ++i) EXPECT_EQ(RecordDelayMs(i), expected[i]) << i;
  // SpeedIndex maps a multiplier to its index: 32x is index 5, and 3x is no speed at all.
  EXPECT_EQ(SpeedIndex(32), 5);
  EXPECT_EQ(SpeedIndex(3), -1);
}

TEST(MapFeeder, FourTimesSpeedWritesFiveCrLfLinesPerRecordThenWaits250Ms) {
  MemoryRecords records(Records(3));
  MemoryOutput out;
  FeedRun run;
  FeedSettings s = Fast(3);
  // SpeedIndex(4) gives index 2, and RecordDelayMs(2) gives 250 ms.
  s.delayMs = RecordDelayMs(SpeedIndex(4));
  run.Start(records, out, s);
  run.Wait();
  EXPECT_EQ(run.result, 1);
  ASSERT_EQ(out.writes.size(), 3u);
  const std::string& text = out.writes[0];
  // Each record's write must hold these five sentences in this order, each ending in CRLF, and
  // nothing after them.
  const char* order[] = {"$GPGSA,", "$GPGGA,", "$GPRMC,", "$GPGLL,", "$GPVTG,"};
  size_t at = 0;
  for (const char* start : order) {
    ASSERT_EQ(text.compare(at, 7, start), 0) << text;
    at = text.find("\r\n", at);
    ASSERT_NE(at, std::string::npos);
    at += 2;
  }
  EXPECT_EQ(at, text.size());
  // The pause follows each record (lower bounds only: a loaded machine is slower, never faster).
  for (size_t i = 1; i < out.times.size(); ++i)
    EXPECT_GE(out.times[i] - out.times[i - 1], std::chrono::milliseconds(250));
}

TEST(MapFeeder, WithoutAutoReplayEndsAfterRecordNAtOneHundredPercent) {
  MemoryRecords records(Records(7));
  MemoryOutput out;
  FeedRun run;
  run.Start(records, out, Fast(7));
  run.Wait();
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(out.writes.size(), 7u);
  EXPECT_EQ(run.control.progress.load(), 100);
  EXPECT_EQ(run.control.state.load(), kPlayPlaying);  // the job's owner sets stopped
  EXPECT_EQ(run.progressCalls, 7);                    // 14, 28, 42, 57, 71, 85, 100
  // Without Auto Replay the only rewind is the one before the first pass.
  EXPECT_EQ(records.rewinds, 1);
}

TEST(MapFeeder, AutoReplayGoesFromRecordNBackToRecordOne) {
  MemoryRecords records(Records(3));
  MemoryOutput out;
  FeedRun run;
  run.Start(records, out, Fast(3, true));
  // The test ends the replay by setting the state; the feeder sees it at its next check and
  // returns 1.
  ASSERT_TRUE(run.WaitUntil([&] { return out.Count() >= 7; }));
  run.control.state = kPlayStopped;
  run.Wait();
  EXPECT_EQ(run.result, 1);
  std::lock_guard<std::mutex> lock(out.mutex);
  // Seconds 0, 1, 2, 0, 1, 2, 0: record 1 follows record 3.
  for (size_t i = 0; i < 7; ++i) {
    char time[16];
    std::snprintf(time, sizeof time, ",0800%02d.000,", int(i % 3));
    EXPECT_NE(out.writes[i].find(time), std::string::npos) << i << out.writes[i];
  }
  // At least three passes began: the first, then one after record 3 and one after record 6.
  EXPECT_GE(records.rewinds, 3);
}

TEST(MapFeeder, RecordsThatDoNotPassAreSkippedWithoutDelay) {
  MemoryRecords records(Records(50, 2));
  MemoryOutput out;
  FeedRun run;
  FeedSettings s = Fast(50);
  s.delayMs = 1000;
  const auto start = Clock::now();
  run.Start(records, out, s);
  run.Wait();
  EXPECT_TRUE(out.writes.empty());
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));  // 50 delays would be 50 s
  // Progress reaches 100 from the records read, though none was written.
  EXPECT_EQ(run.control.progress.load(), 100);
}

TEST(MapFeeder, PauseHoldsAndPlayResumesWithTheNextRecord) {
  MemoryRecords records(Records(6));
  MemoryOutput out;
  FeedRun run;
  FeedSettings s = Fast(6);
  s.delayMs = 50;
  run.Start(records, out, s);
  ASSERT_TRUE(run.WaitUntil([&] { return out.Count() >= 2; }));
  // Pauses after the second write. The 200 ms wait lets a write already under way land before held
  // is taken, and the next 700 ms must add nothing.
  run.control.state = kPlayPaused;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const size_t held = out.Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(out.Count(), held);
  run.control.state = kPlayPlaying;
  run.Wait();
  ASSERT_EQ(out.writes.size(), 6u);  // none lost, none twice
  for (size_t i = 0; i < 6; ++i) {
    char time[16];
    std::snprintf(time, sizeof time, ",0800%02d.000,", int(i));
    EXPECT_NE(out.writes[i].find(time), std::string::npos) << i;
  }
}

TEST(MapFeeder, StopEndsADelayAndAPauseAtOnce) {
  // Runs once inside the 60 s delay and once paused. StopAndWait must end both within 500 ms, and
  // the feeder itself leaves the state stopped.
  for (int paused = 0; paused < 2; ++paused) {
    MemoryRecords records(Records(5));
    MemoryOutput out;
    FeedRun run;
    FeedSettings s = Fast(5);
    s.delayMs = 60000;
    run.Start(records, out, s);
    ASSERT_TRUE(run.WaitUntil([&] { return out.Count() == 1; }));
    if (paused) run.control.state = kPlayPaused;
    const auto start = Clock::now();
    run.job->StopAndWait();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500)) << paused;
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.control.state.load(), kPlayStopped);
    EXPECT_EQ(out.writes.size(), 1u);
  }
}

TEST(MapFeeder, HeaderWithoutRecordsOrShortFileEnds) {
  {
    MemoryRecords records({});
    MemoryOutput out;
    FeedRun run;
    run.Start(records, out, Fast(0, true));
    run.Wait();
    EXPECT_EQ(run.result, 1);  // the read failed in pass 1
    EXPECT_TRUE(out.writes.empty());
    // With no record read, progress stays at 0.
    EXPECT_EQ(run.control.progress.load(), 0);
  }
  {
    // More records than the header announced: no division by zero, no
    // progress past 100, and with a count of 0 Auto Replay starts over at
    // the file's end.
    MemoryRecords records(Records(4));
    MemoryOutput out;
    FeedRun run;
    run.Start(records, out, Fast(0, true));
    ASSERT_TRUE(run.WaitUntil([&] { return out.Count() >= 10; }));
    run.control.state = kPlayStopped;
    run.Wait();
    EXPECT_EQ(run.result, 1);
    // With a count of 0 no percentage is computed, so progress stays 0 however many records go
    // out.
    EXPECT_EQ(run.control.progress.load(), 0);
    EXPECT_GE(records.rewinds, 3);
  }
  {
    MemoryRecords records(Records(4));  // count 0, no Auto Replay: the file's end ends it
    MemoryOutput out;
    FeedRun run;
    run.Start(records, out, Fast(0, false));
    run.Wait();
    EXPECT_EQ(out.writes.size(), 4u);
    EXPECT_EQ(run.result, 5);
  }
  {
    MemoryRecords records(Records(2));  // fewer than announced, Auto Replay on
    MemoryOutput out;
    FeedRun run;
    run.Start(records, out, Fast(10, true));
    ASSERT_TRUE(run.WaitUntil([&] { return out.Count() >= 5; }));
    run.control.state = kPlayStopped;
    run.Wait();
    // 10 % after the first record of a pass, 20 % after the second: the
    // bar never shows more than the file holds of the count.
    EXPECT_GE(run.control.progress.load(), 10);
    EXPECT_LE(run.control.progress.load(), 20);
    // Five writes of two-record passes span three passes, so at least two rewinds happened.
    EXPECT_GE(records.rewinds, 2);
  }
}

// A line that hung up ends the feed and is named; a slow one would not.
TEST(MapFeeder, AnOutputThatIsGoneEndsTheFeed) {
  MemoryRecords records(Records(10));
  MemoryOutput out;
  // Three writes succeed and every later one fails. Auto Replay is on, so only the failure can end
  // the loop.
  out.goneAfter = 3;
  FeedRun run;
  run.Start(records, out, Fast(10, true));
  run.Wait();
  EXPECT_EQ(run.result, 1);
  // failedOutput names the output that failed and written counts the three successful records; the
  // feeder sets the state to stopped itself.
  EXPECT_EQ(run.control.failedOutput.load(), &out);
  EXPECT_EQ(run.control.written.load(), 3);
  EXPECT_EQ(run.control.state.load(), kPlayStopped);
}

// A record without a usable position is read and counted but not sent.
TEST(MapFeeder, RecordsWithoutAUsablePositionAreCountedNotSent) {
  auto list = Records(6);
  // Latitude 95 is out of range and a NaN longitude is no number, so records 1 and 3 are read but
  // not written.
  list[1].latitude = 95.0;
  list[3].longitude = std::nan("");
  MemoryRecords records(list);
  MemoryOutput out;
  FeedRun run;
  run.Start(records, out, Fast(6));
  run.Wait();
  EXPECT_EQ(out.writes.size(), 4u);
  // records counts all six read, while written counts only the four sent.
  EXPECT_EQ(run.control.records.load(), 6);
  EXPECT_EQ(run.control.written.load(), 4);
  EXPECT_EQ(run.control.failedOutput.load(), nullptr);
}

}  // namespace
