// Downloads that continue an earlier one, against the simulated receiver:
// only the new records after a complete download, and the rest of an
// interrupted file. Each result is held against the whole log's download
// as the smoothing rule gives it (worked out apart from the program).
#include <gtest/gtest.h>

#include <datalog/download_resume.h>
#include <datalog/log_fingerprint.h>
#include <datalog/smoothing.h>

#include <filesystem>

#include "sim_download.h"

namespace {

using datalog::CDownload;
using simdownload::CompareWithLog;
using simdownload::ReadAll;
using simdownload::RecordBlocks;
using simdownload::Rig;

// Every test here uses a 50 ms epoch, and the seed decides the trip. Different seeds give the
// tests different logs, and a log holds `records` records.
sim::ReceiverOptions Options(uint32_t records, uint32_t seed) {
  sim::ReceiverOptions o;
  o.epochMs = 50;
  o.logRecords = records;
  o.logSeed = seed;
  return o;
}

// `n` must not exceed `log.size()`. Giving the receiver this prefix makes it hold an earlier,
// shorter state of the same trip.
std::vector<sim::LogRecord> Prefix(const std::vector<sim::LogRecord>& log, size_t n) {
  return {log.begin(), log.begin() + long(n)};
}

// The first record (0-based) at or after `from` that the smoothing moves:
// the middle of a held run.
size_t MovedRecordAfter(const std::vector<sim::LogRecord>& log, size_t from) {
  // Only latitude is compared. A record counts as moved when its smoothed latitude differs from
  // the raw one.
  const auto smoothed = simdownload::Smoothed(log);
  for (size_t i = from; i < log.size(); ++i)
    if (smoothed[i].latitude != log[i].latitude) return i;
  // When no record from `from` onward is moved, the result is `log.size()`, one past the last
  // index.
  return log.size();
}

// Where the new file departs from the records `from`+1.. of the whole log's
// download: empty when it holds exactly those, and says it is complete.
std::string CompareWithTail(const std::string& file, const std::vector<sim::LogRecord>& log, size_t from) {
  // The expected values come from smoothing the whole log, not the tail alone. A held run that
  // straddles `from` must therefore appear as the whole log's download writes it.
  const auto expected = simdownload::Smoothed(log);
  const auto blocks = RecordBlocks(file);
  // The count is checked first so the loop below never indexes past `expected`. With `from` = 300
  // and 2500 records, the file must hold 2200 blocks, numbered 301 to 2500.
  if (blocks.size() != log.size() - from)
    return "file has " + std::to_string(blocks.size()) + " records, expected " +
           std::to_string(log.size() - from);
  for (size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i] != datalog::FormatRecordBlock(uint32_t(from + i + 1), expected[from + i]))
      return "record " + std::to_string(from + i + 1) + " differs:\n" + blocks[i];
  // The trailer's count is the records in this file, not in the log. The closing line marks a
  // finished download, as against "Download is interrupted".
  const std::string trailer = "Downloaded Nums=" + std::to_string(blocks.size()) + "\nDownload All Data\n";
  if (!file.ends_with(trailer)) return "trailer wrong";
  return {};
}

// The file an interrupted download of the log's first `records` records
// leaves (the program's own writer and smoothing over that prefix).
void WriteInterrupted(const std::string& path, const std::vector<sim::LogRecord>& log, size_t records,
                      const std::string& device = "GPS Receiver") {
  // Only the prefix is converted and smoothed, so the file's last records are written as the
  // program would write them knowing just those records. A run reaching the cut stays unmoved.
  std::vector<datalog::DatalogRecord> raw;
  for (size_t i = 0; i < records; ++i) raw.push_back(simdownload::FromSim(log[i]));
  datalog::DatalogTextFile f;
  ASSERT_TRUE(f.Open(path));
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 4;
  t.tm_mday = 2;
  // The header announces the whole log's size while fewer records follow. The count is then
  // rewritten to the records actually written, and the trailer's false gives the file the ending
  // of an unfinished download.
  ASSERT_TRUE(f.WriteHeader(t, device, uint32_t(log.size())));
  datalog::WriteSmoothed(raw, [&](size_t n, const datalog::DatalogRecord& r) {
    return f.WriteRecord(uint32_t(n), r);
  });
  ASSERT_TRUE(f.Publish());
  ASSERT_TRUE(f.RewriteCount(uint32_t(records)));
  ASSERT_TRUE(f.WriteTrailer(uint32_t(records), false));
  ASSERT_TRUE(f.Close());
}

// The header lines a download writes before the records.
std::string HeaderOf(const std::string& file) { return file.substr(0, file.find("Record: ")); }

// A download of a prefix, then a new-records download of the whole log. The result must match the
// whole log's download from the boundary on.
TEST(SimDownloadNew, OnlyTheNewRecordsAsTheWholeLogsDownloadWritesThem) {
  TempRoot root;
  Rig rig(Options(900, 11));
  ASSERT_TRUE(rig.ok);
  const auto log = rig.receiver.Datalog();
  // Boundaries: inside a held run the smoothing moves, and one chosen plainly.
  const size_t inRun = MovedRecordAfter(log, 400);
  // The boundary just after a moved record must still leave at least one record to download as
  // new.
  ASSERT_LT(inRun + 1, log.size());
  // Cutting just after a moved record puts a held run across the boundary. The new records'
  // smoothing must then reach back into the old ones.
  for (size_t old : {inRun + 1, size_t(700)}) {
    SCOPED_TRACE(old);
    // The plain download of the prefix is the earlier download that the new-records mode continues
    // from.
    rig.receiver.SetDatalog(Prefix(log, old));
    const std::string full = (root.path() / "full.txt").string();
    ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, full, std::chrono::seconds(120)));
    ASSERT_EQ(CompareWithLog(ReadAll(full), Prefix(log, old)), "");

    rig.receiver.SetDatalog(log);
    const auto before = rig.receiver.DatalogTransferCounters();
    // The messages are cleared so that only this download's boxes are compared.
    rig.boxes.shown.clear();
    const std::string path = (root.path() / "new.txt").string();
    ASSERT_TRUE(rig.Download(CDownload::kDownloadNew, path, std::chrono::seconds(120)));
    EXPECT_EQ(CompareWithTail(ReadAll(path), log, old), "");
    EXPECT_EQ(rig.boxes.shown, std::vector<std::string>{
                                   "Downloaded " + std::to_string(log.size() - old) + " records"});
    // The check and the new records cross the line, not the old log.
    const auto after = rig.receiver.DatalogTransferCounters();
    // Only the new records plus a bounded window around the boundary may be sent. With `old` =
    // 700, that is at most 200 + 2 * kBackWindow + 10 blocks, not all 900.
    EXPECT_LE(after.blocksSent - before.blocksSent, log.size() - old + 2 * datalog::kBackWindow + 10);
    // The file is removed so the next boundary's download writes a fresh file rather than finding
    // an earlier one.
    std::filesystem::remove(path);
  }
  // Nothing new since: no file, and the time of the last download.
  rig.boxes.shown.clear();
  const std::string none = (root.path() / "none.txt").string();
  // The log is unchanged since the last new-records download, which ran with the full log.
  ASSERT_TRUE(rig.Download(CDownload::kDownloadNew, none, std::chrono::seconds(60)));
  EXPECT_FALSE(std::filesystem::exists(none));
  ASSERT_EQ(rig.boxes.shown.size(), 1u);
  // Only the fixed text and the first character of the time are compared, since the time itself
  // varies.
  EXPECT_EQ(rig.boxes.shown[0].rfind("No new records since 2", 0), 0u) << rig.boxes.shown[0];
  // Finding nothing new still counts as a completed download.
  EXPECT_TRUE(rig.download.Complete());
}

// Each case where the stored state does not fit the receiver's log falls back to the whole log.
// One box gives the reason and the count, separated by a newline.
TEST(SimDownloadNew, AChangedLogIsReadWholeAndSaysWhy) {
  TempRoot root;
  Rig rig(Options(500, 5));
  ASSERT_TRUE(rig.ok);
  const auto log = rig.receiver.Datalog();
  const std::string path = (root.path() / "a.txt").string();
  // No earlier download known.
  ASSERT_TRUE(rig.Download(CDownload::kDownloadNew, path, std::chrono::seconds(120)));
  EXPECT_EQ(CompareWithLog(ReadAll(path), log), "");
  ASSERT_EQ(rig.boxes.shown.size(), 1u);
  EXPECT_EQ(rig.boxes.shown[0],
            "No earlier download from this receiver is known: the whole log is read\nDownloaded 500 records");

  // Another trip in its place, longer: the record at the fingerprint differs.
  sim::TrackOptions other;
  other.records = 650;
  other.seed = 99;
  // A different seed and length give another trip of the same receiver. Its record 500 does not
  // match the last download's.
  const auto log2 = sim::GenerateTrack(other);
  rig.receiver.SetDatalog(log2);
  rig.boxes.shown.clear();
  ASSERT_TRUE(rig.Download(CDownload::kDownloadNew, path, std::chrono::seconds(120)));
  EXPECT_EQ(CompareWithLog(ReadAll(path), log2), "");
  // Record 500 is the last record of the earlier 500-record download, the one checked against the
  // receiver.
  EXPECT_EQ(rig.boxes.shown,
            std::vector<std::string>{"Record 500 differs from the last download: the whole log was read\n"
                                     "Downloaded 650 records"});

  // A shorter log (deleted and logged again).
  const auto log3 = Prefix(log, 200);
  // 200 records is fewer than the 650 of the last download, which is a case of its own.
  rig.receiver.SetDatalog(log3);
  rig.boxes.shown.clear();
  ASSERT_TRUE(rig.Download(CDownload::kDownloadNew, path, std::chrono::seconds(120)));
  EXPECT_EQ(CompareWithLog(ReadAll(path), log3), "");
  EXPECT_EQ(rig.boxes.shown,
            std::vector<std::string>{"The log is shorter than at the last download: the whole log was read\n"
                                     "Downloaded 200 records"});

  // Emptied: nothing to read, no file written.
  rig.receiver.SetDatalog({});
  rig.boxes.shown.clear();
  const std::string empty = (root.path() / "e.txt").string();
  // The page is driven directly rather than through `rig.Download`, because with an empty log no
  // job starts. The test checks the return value, the absent job and the single box.
  rig.page.At(CDownload::kIdMode)->SetSelection(CDownload::kDownloadNew);
  rig.page.At(CDownload::kIdFileName)->SetText(empty);
  EXPECT_EQ(rig.download.StartDownload(), 1);
  EXPECT_FALSE(rig.download.JobRunning());
  EXPECT_FALSE(std::filesystem::exists(empty));
  EXPECT_EQ(rig.boxes.shown, std::vector<std::string>{"No data record"});
}

TEST(SimDownloadNew, ALogGrownPastItsReservationAndDeletedLogs) {
  TempRoot root;
  Rig rig(Options(1200, 8));
  ASSERT_TRUE(rig.ok);
  const auto log = rig.receiver.Datalog();
  // The earlier download holds 100 records.
  rig.receiver.SetDatalog(Prefix(log, 100));
  const std::string path = (root.path() / "g.txt").string();
  ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, path, std::chrono::seconds(60)));
  // The receiver announces 110 records and sends 1200: all new ones come.
  rig.receiver.SetDatalog(log);
  // The receiver announces 110 records but sends all 1200. The download must not stop at the
  // announced count, so records 101 to 1200 arrive.
  rig.receiver.ReportRecordCount(110);
  ASSERT_TRUE(rig.Download(CDownload::kDownloadNew, path, std::chrono::seconds(120)));
  EXPECT_EQ(CompareWithTail(ReadAll(path), log, 100), "");
  // `std::nullopt` makes the receiver report its true count again.
  rig.receiver.ReportRecordCount(std::nullopt);
  // After Download & delete every record of the next log is new.
  ASSERT_TRUE(rig.Download(CDownload::kDownloadDelete, path, std::chrono::seconds(120)));
  rig.receiver.SetDatalog(Prefix(log, 300));
  rig.boxes.shown.clear();
  ASSERT_TRUE(rig.Download(CDownload::kDownloadNew, path, std::chrono::seconds(120)));
  EXPECT_EQ(CompareWithLog(ReadAll(path), Prefix(log, 300)), "");
  EXPECT_EQ(rig.boxes.shown, std::vector<std::string>{"Downloaded 300 records"});
}

// An interrupted new-records download leaves the earlier download's record as the starting point
// for the next one.
TEST(SimDownloadNew, StopKeepsTheLastFingerprint) {
  TempRoot root;
  Rig rig(Options(2500, 3));
  ASSERT_TRUE(rig.ok);
  const auto log = rig.receiver.Datalog();
  rig.receiver.SetDatalog(Prefix(log, 300));
  const std::string path = (root.path() / "s.txt").string();
  ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, path, std::chrono::seconds(60)));
  rig.receiver.SetDatalog(log);
  // The stream falls silent at block 1100: the Stop is seen before the end.
  rig.receiver.InjectTransferFault(sim::TransferFault::Stall, 1100);
  rig.download.SetProgressObserver([&](int, uint32_t received) {
    if (received >= 1000) rig.download.Stop();
  });
  ASSERT_TRUE(rig.Download(CDownload::kDownloadNew, path, std::chrono::seconds(120)));
  EXPECT_FALSE(rig.download.Complete());
  const std::string file = ReadAll(path);
  EXPECT_TRUE(file.ends_with("Download is interrupted\n"));
  const auto blocks = RecordBlocks(file);
  ASSERT_FALSE(blocks.empty());
  // The stopped download still begins right after the 300 records already downloaded.
  EXPECT_EQ(blocks[0].rfind("Record: 301\n", 0), 0u);
  // Clearing the observer lets the next download run to the end.
  rig.download.SetProgressObserver({});
  // Records 301 to 2500 arrive, so the stopped run did not move the starting point to its own last
  // record.
  ASSERT_TRUE(rig.Download(CDownload::kDownloadNew, path, std::chrono::seconds(120)));
  EXPECT_EQ(CompareWithTail(ReadAll(path), log, 300), "");
}

TEST(SimDownloadResume, CompletesAnInterruptedFileByteForByte) {
  TempRoot root;
  Rig rig(Options(1000, 21));
  ASSERT_TRUE(rig.ok);
  const auto log = rig.receiver.Datalog();
  // Always resuming skips the question, so each case needs no answer.
  rig.download.SetResumeChoice(CDownload::kAlwaysResume);
  const size_t inRun = MovedRecordAfter(log, 300);
  // Half the log; cut inside a held run; the last record of the log.
  for (size_t cut : {size_t(500), inRun + 1, log.size()}) {
    SCOPED_TRACE(cut);
    const std::string path = (root.path() / ("r" + std::to_string(cut) + ".txt")).string();
    // Each cut gets its own file. A cut at `log.size()` leaves a file with every record but an
    // interrupted ending.
    WriteInterrupted(path, log, cut);
    const std::string header = HeaderOf(ReadAll(path));
    const auto before = rig.receiver.DatalogTransferCounters();
    rig.boxes.shown.clear();
    ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, path, std::chrono::seconds(120)));
    const std::string file = ReadAll(path);
    // The prefix was smoothed alone, yet the finished file equals the whole log's download. The
    // resume rewrites from where the smoothing can differ.
    EXPECT_EQ(CompareWithLog(file, log), "");
    // Only the header before "About" must keep its text. If "About" is absent, `find` gives npos
    // and the whole header is compared.
    EXPECT_EQ(HeaderOf(file).substr(0, header.find("About")), header.substr(0, header.find("About")));
    // The box counts the whole log, not just the records added.
    EXPECT_EQ(rig.boxes.shown, std::vector<std::string>{"Downloaded 1000 records"});
    const auto after = rig.receiver.DatalogTransferCounters();
    // Only the records after the cut plus the bounded window may cross the line.
    EXPECT_LE(after.blocksSent - before.blocksSent, log.size() - cut + 2 * datalog::kBackWindow + 10);
  }
}

TEST(SimDownloadResume, RefusesAnotherReceiverAChangedLogAndAnEditedFile) {
  TempRoot root;
  Rig rig(Options(600, 4));
  ASSERT_TRUE(rig.ok);
  const auto log = rig.receiver.Datalog();
  rig.download.SetResumeChoice(CDownload::kAlwaysResume);
  const std::string path = (root.path() / "x.txt").string();

  // The file names another device than the rig's receiver.
  WriteInterrupted(path, log, 300, "Other Logger");
  std::string was = ReadAll(path);
  rig.page.At(CDownload::kIdMode)->SetSelection(CDownload::kDownloadOnly);
  rig.page.At(CDownload::kIdFileName)->SetText(path);
  // A refused resume returns 0 and leaves the file byte for byte as it was.
  EXPECT_EQ(rig.download.StartDownload(), 0);
  EXPECT_EQ(rig.boxes.shown.back(), path + " is a download from another receiver (Other Logger): it is left as it was");
  EXPECT_EQ(ReadAll(path), was);

  // A value retyped by hand.
  WriteInterrupted(path, log, 300);
  std::string text = ReadAll(path);
  // The search for the altitude line starts at record 120's block, so the edit lands inside that
  // record.
  const size_t at = text.find("Altitude: ", text.find("Record: 120\n"));
  // The value is replaced up to the end of its line, keeping the line break.
  text.replace(at, text.find('\n', at) - at, "Altitude: 500.5");
  { std::ofstream(path, std::ios::binary) << text; }
  rig.page.At(CDownload::kIdFileName)->SetText(path);
  EXPECT_EQ(rig.download.StartDownload(), 0);
  EXPECT_EQ(rig.boxes.shown.back(), path + " was changed after its download (record 120): it is left as it was");
  EXPECT_EQ(ReadAll(path), text);

  // The receiver's log is another trip now.
  WriteInterrupted(path, log, 300);
  was = ReadAll(path);
  sim::TrackOptions other;
  other.records = 600;
  other.seed = 77;
  // Another trip of the same length as the file's log is generated.
  rig.receiver.SetDatalog(sim::GenerateTrack(other));
  ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, path, std::chrono::seconds(60)));
  // The number of the mismatching record is not pinned down, only the message up to it.
  EXPECT_EQ(rig.boxes.shown.back().rfind("The receiver's log is not the one in " + path + " (record ", 0), 0u)
      << rig.boxes.shown.back();
  EXPECT_EQ(ReadAll(path), was);
  // A complete file is nothing to resume.
  rig.receiver.SetDatalog(log);
  // A download that never resumes overwrites the file with a complete one.
  rig.download.SetResumeChoice(CDownload::kNeverResume);
  ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, path, std::chrono::seconds(60)));
  rig.download.SetResumeChoice(CDownload::kAlwaysResume);
  EXPECT_EQ(rig.download.StartDownload(), 0);
  // A complete file is refused for resuming, with its own message.
  EXPECT_EQ(rig.boxes.shown.back(), path + " is no interrupted download: it is left as it was");
}

TEST(SimDownloadResume, AskedOnThePageAndStoppedThenResumedAgain) {
  TempRoot root;
  Rig rig(Options(2000, 6));
  ASSERT_TRUE(rig.ok);
  const auto log = rig.receiver.Datalog();
  const std::string path = (root.path() / "p.txt").string();
  // Without a set choice, the resume is asked on the page, and the question reports 400 of 2000.
  WriteInterrupted(path, log, 400);
  // Stop during the resume: still an interrupted download, one that goes on.
  rig.receiver.InjectTransferFault(sim::TransferFault::Stall, 1300);
  rig.download.SetProgressObserver([&](int, uint32_t received) {
    if (received >= 1200) rig.download.Stop();
  });
  ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, path, std::chrono::seconds(120)));
  EXPECT_EQ(rig.boxes.asked, std::vector<std::string>{"Resume the interrupted download (400 of 2000 records)?"});
  std::string file = ReadAll(path);
  ASSERT_TRUE(file.ends_with("Download is interrupted\n"));
  // More than 1100 records are held but fewer than 2000: the resume got past the earlier 400 and
  // was stopped before the end.
  const size_t held = RecordBlocks(file).size();
  EXPECT_GT(held, 1100u);
  EXPECT_LT(held, 2000u);
  rig.download.SetProgressObserver({});
  // The file stopped during a resume can itself be resumed to the whole log.
  ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, path, std::chrono::seconds(120)));
  EXPECT_EQ(CompareWithLog(ReadAll(path), log), "");
  // Declined: a whole download in its place.
  WriteInterrupted(path, log, 400);
  // Declining the question makes the download read the whole log in the file's place.
  rig.boxes.answer = false;
  ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, path, std::chrono::seconds(120)));
  EXPECT_EQ(CompareWithLog(ReadAll(path), log), "");
}

// Random transfer faults under both ways of continuing: nothing lost,
// doubled or changed against the whole log's download.
TEST(SimDownloadContinue, RandomFaultsChangeNothing) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    TempRoot root;
    // Log sizes run from 723 to 792 records, with seeds 41 to 44.
    Rig rig(Options(700 + seed * 23, seed + 40));
    ASSERT_TRUE(rig.ok);
    const auto log = rig.receiver.Datalog();
    // Each boundary lies just after a moved record found from 250 onward in the first run to 400
    // in the last, so a held run is cut.
    const size_t old = MovedRecordAfter(log, 200 + seed * 50) + 1;
    rig.receiver.SetDatalog(Prefix(log, old));
    const std::string full = (root.path() / "f.txt").string();
    ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, full, std::chrono::seconds(120)));
    rig.receiver.SetDatalog(log);
    sim::RandomTransferFaults faults;
    faults.seed = seed;
    faults.perBlock = 0.02;
    // Only seed 2 has stalls.
    faults.stalls = seed == 2;
    rig.receiver.SetRandomTransferFaults(faults);
    const std::string fresh = (root.path() / "n.txt").string();
    ASSERT_TRUE(rig.Download(CDownload::kDownloadNew, fresh, std::chrono::seconds(180)));
    EXPECT_EQ(CompareWithTail(ReadAll(fresh), log, old), "");

    const std::string cut = (root.path() / "c.txt").string();
    // The resume starts from the same boundary as the new-records download, so both ways of
    // continuing face the same cut.
    WriteInterrupted(cut, log, old);
    rig.download.SetResumeChoice(CDownload::kAlwaysResume);
    ASSERT_TRUE(rig.Download(CDownload::kDownloadOnly, cut, std::chrono::seconds(180)));
    EXPECT_EQ(CompareWithLog(ReadAll(cut), log), "");
    rig.download.SetResumeChoice(CDownload::kAskResume);
  }
}

TEST(LogFingerprint, TextRoundTripAndDamagedValues) {
  datalog::LogFingerprint f;
  // The device name carries quotes and a backslash, and the firmware carries a semicolon, so the
  // round trip covers these characters.
  f.deviceName = "GPS \"Logger\"\\1";
  f.firmware = "3.13;1.56";
  f.count = 65436;
  // The bytes are set to i * 37, truncated to 8 bits, so they differ from one another.
  for (size_t i = 0; i < f.last.size(); ++i) f.last[i] = uint8_t(i * 37);
  f.when = "2026-05-02 10:20:30";
  const std::string text = datalog::EncodeFingerprint(f);
  EXPECT_EQ(datalog::DecodeFingerprint(f.deviceName, text), f);
  // Each damaged form must decode to nothing rather than to a wrong fingerprint: empty, cut short
  // at 40 characters, first character changed, two characters replaced and a start rewritten.
  for (const std::string& bad : {std::string(""), text.substr(0, 40), "2" + text.substr(1),
                                text.substr(0, 5) + "zz" + text.substr(7), "1;;" + text.substr(2)})
    EXPECT_FALSE(datalog::DecodeFingerprint(f.deviceName, bad)) << bad;
  TempRoot root;
  ASSERT_TRUE(datalog::SaveFingerprint(f));
  datalog::LogFingerprint g = f;
  g.deviceName = "gps \"logger\"\\1";  // another receiver, for all that the store ignores case
  g.count = 3;
  ASSERT_TRUE(datalog::SaveFingerprint(g));
  // Names differing only in case are stored apart, each loading its own count.
  EXPECT_EQ(datalog::LoadFingerprint(f.deviceName), f);
  EXPECT_EQ(datalog::LoadFingerprint(g.deviceName), g);
  // An unknown receiver has nothing stored.
  EXPECT_FALSE(datalog::LoadFingerprint("Nobody"));
}

TEST(SmoothingRestart, AtTheLastChangeOfPosition) {
  std::vector<datalog::DatalogRecord> raw(6);
  // The records stand for records 10 to 15.
  for (size_t i = 0; i < raw.size(); ++i) raw[i].latitude = double(i < 3 ? i : 3);  // 0 1 2 3 3 3
  // The last change of position within records 10 to 15 is at raw[3], where 2 becomes 3, so the
  // result is 10 + 3 = 13.
  EXPECT_EQ(datalog::SmoothingRestart(raw, 10, 15), 13u);
  // Up to record 12, every record in the stretch changes position, so the last change is record 12
  // itself.
  EXPECT_EQ(datalog::SmoothingRestart(raw, 10, 12), 12u);
  // All of one position: the stretch goes back further, or to the log's start.
  std::vector<datalog::DatalogRecord> same(4);
  // With no change of position in the stretch, there is no restart point.
  EXPECT_FALSE(datalog::SmoothingRestart(same, 10, 14));
  // From the log's start, the result is 0.
  EXPECT_EQ(datalog::SmoothingRestart(same, 0, 3), 0u);
}

TEST(PaceText, RateAndTimeLeft) {
  // 929 records in 10 s is 92.9 rec/s. The 64607 records left take about 695 s, which is 11:35.
  EXPECT_EQ(datalog::PaceText(929, 65536 - 929, 10.0), "92.9 rec/s  11:35 left");
  // A zero rate gives no time left, shown as dashes.
  EXPECT_EQ(datalog::PaceText(0, 100, 0.0), "0.0 rec/s  --:-- left");
}

}  // namespace
