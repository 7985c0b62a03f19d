// The Download page's logic against a scripted receiver: the modes, the
// file, Stop, the delete question, the enable rules and the port speed.
#include <datalog/download.h>
#include <datalog/download_texts.h>
#include <datalog/last_file.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "download_fixture.h"

namespace {

using datalog::CDownload;

// Builds the log the scripted receiver serves, so element i is TrackRecord(i) and `log` can be
// compared to the file in order.
std::vector<datalog::DatalogRecord> Track(uint32_t n) {
  std::vector<datalog::DatalogRecord> out;
  for (uint32_t i = 0; i < n; ++i) out.push_back(TrackRecord(i));
  return out;
}

// The header the page writes before the blocks, with the count zero-padded to at least six digits
// by "%.6u": 250 gives "About total Numbers: 000250". The date, time and device lines are fixed by
// the scripted receiver.
std::string Header(uint32_t count) {
  char line[64];
  std::snprintf(line, sizeof line, "About total Numbers: %.6u\n", count);
  return std::string("Datalogs:\nDate:  2026/12/8\nTime:  9:5:7\nDevice ID: TestLogger\n") + line +
         "=====================\n=====================\n";
}

using DownloadTest = DownloadFixture;

// The page just created and connected: the five modes in their index order with the first
// selected, an empty progress, and only Start enabled.
TEST_F(DownloadTest, CreateFillsTheModesAndShowsTheStartState) {
  StartReceiver(Track(1));
  auto& mode = At(CDownload::kIdMode);
  EXPECT_EQ(mode.Items(), (std::vector<std::string>{"Download & delete", "Download only",
                                                    "Delete only", "Query datalog info",
                                                    "Download new data"}));
  EXPECT_EQ(mode.Selection(), 0);
  EXPECT_EQ(At(CDownload::kIdPercent).Text(), "0 %");
  // Nothing asked yet: no counts (see download_messages_test).
  EXPECT_EQ(At(CDownload::kIdRecorded).Text(), "");
  EXPECT_EQ(At(CDownload::kIdRemaining).Text(), "");
  EXPECT_EQ(At(CDownload::kIdProcessAfter).Checked(), 1);
  EXPECT_TRUE(At(CDownload::kIdStart).Enabled());
  EXPECT_FALSE(At(CDownload::kIdStop).Enabled());
  // Enable states change here only through UpdateUI, so it is called after the link goes down;
  // with no link, Start is disabled as well as Stop.
  manager.Disconnect();
  download.UpdateUI();
  EXPECT_FALSE(At(CDownload::kIdStart).Enabled());
  EXPECT_FALSE(At(CDownload::kIdStop).Enabled());
}

// A whole download that keeps the log: the file is header, blocks and trailer, only the count
// message is shown, nothing is asked, and the counts come from the receiver.
TEST_F(DownloadTest, DownloadOnlyWritesEveryRecordAndKeepsTheLog) {
  StartReceiver(Track(250));
  ASSERT_EQ(Run(CDownload::kDownloadOnly, path), 1);
  EXPECT_EQ(ReadFile(path), Header(250) + ExpectedBlocks(log) +
                                "Downloaded Nums=250\nDownload All Data\n");
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Downloaded 250 records"});
  EXPECT_TRUE(boxes.asked.empty());
  EXPECT_FALSE(peer->Deleted());
  EXPECT_TRUE(download.Complete());
  // The path is remembered for later pages that read the last downloaded file.
  EXPECT_EQ(datalog::LastDatalogFileName(), path);
  EXPECT_EQ(At(CDownload::kIdRecorded).Text(), "250");
  EXPECT_EQ(At(CDownload::kIdRemaining).Text(), "87.50 %");
  // The bar is reset once the job ends, while the counts keep their values.
  EXPECT_EQ(At(CDownload::kIdPercent).Text(), "0 %");
  EXPECT_FALSE(manager.DownloadActive());
  EXPECT_FALSE(wait.open);  // the wait dialog never stays
  EXPECT_TRUE(At(CDownload::kIdStart).Enabled());
}

// "Download & delete" asks once after the download and deletes on yes; the counts are read again,
// so an empty log shows 0 records and 100.00 %.
TEST_F(DownloadTest, DownloadAndDeleteAsksThenDeletes) {
  StartReceiver(Track(3));
  ASSERT_EQ(Run(CDownload::kDownloadDelete, path), 1);
  EXPECT_EQ(boxes.asked, std::vector<std::string>{"Delete all data?"});
  EXPECT_TRUE(peer->Deleted());
  EXPECT_EQ(At(CDownload::kIdRecorded).Text(), "0");
  EXPECT_EQ(At(CDownload::kIdRemaining).Text(), "100.00 %");
  // Mode 0 deletes silently: only the count message.
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Downloaded 3 records"});
  EXPECT_TRUE(ReadFile(path).ends_with("Downloaded Nums=3\nDownload All Data\n"));
}

// With the question answered no, the run still succeeds because the download did; only the
// deletion is skipped.
TEST_F(DownloadTest, DownloadAndDeleteWithCancelKeepsTheLog) {
  StartReceiver(Track(3));
  boxes.answer = false;
  ASSERT_EQ(Run(CDownload::kDownloadDelete, path), 1);
  EXPECT_FALSE(peer->Deleted());
  EXPECT_EQ(At(CDownload::kIdRecorded).Text(), "3");
}

// Stopping part way: the file keeps the ten records it has, and its header counts those ten rather
// than the 100 announced.
TEST_F(DownloadTest, StopAfterTenRecordsWritesThoseTenAndDeletesNothing) {
  StartReceiver(Track(100));
  int posts = 0;
  // Each record moves the percentage by one, so the tenth report comes
  // right after the tenth record; Stop is pressed then.
  poster.onPost = [&] {
    if (++posts == 10) download.Stop();
  };
  ASSERT_EQ(Run(CDownload::kDownloadDelete, path), 1);
  std::vector<datalog::DatalogRecord> first10(log.begin(), log.begin() + 10);
  EXPECT_EQ(ReadFile(path), Header(10) + ExpectedBlocks(first10) +
                                "Downloaded Nums=10\nDownload is interrupted\n");
  // An interrupted download never reaches the delete question, even in the deleting mode.
  EXPECT_TRUE(boxes.asked.empty());
  EXPECT_FALSE(peer->Deleted());
  EXPECT_FALSE(download.Complete());
  EXPECT_EQ(boxes.shown,
            std::vector<std::string>{"Download is interrupted: 10 of 100 records written to " + path});
  // The interruption is reported as a warning that names the count and the path.
  EXPECT_EQ(boxes.kinds.back(), page::MessageKind::kWarning);
}

// With an empty log the run ends at the count, before a file is opened or a transfer is started.
TEST_F(DownloadTest, NoRecordsShowsNoDataRecordAndCreatesNoFile) {
  StartReceiver({});
  ASSERT_EQ(Run(CDownload::kDownloadDelete, path), 1);
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"No data record"});
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(peer->Starts(), 0);
}

// Query only refreshes the counts: no file is written and no transfer is started.
TEST_F(DownloadTest, QueryShowsTheCountsAndDoesNothingElse) {
  StartReceiver(Track(42));
  ASSERT_EQ(Run(CDownload::kQueryInfo, path), 1);
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Successful"});
  EXPECT_EQ(At(CDownload::kIdRecorded).Text(), "42");
  EXPECT_EQ(At(CDownload::kIdRemaining).Text(), "87.50 %");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(peer->Starts(), 0);
  EXPECT_FALSE(peer->Deleted());
}

TEST_F(DownloadTest, DeleteOnlyAsksDeletesAndShowsTheEmptyLog) {
  StartReceiver(Track(42));
  // Delete only needs no file name, so an empty one is accepted here.
  ASSERT_EQ(Run(CDownload::kDeleteOnly, ""), 1);
  EXPECT_EQ(boxes.asked, std::vector<std::string>{"Delete all data?"});
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Successful"});
  EXPECT_TRUE(peer->Deleted());
  EXPECT_EQ(At(CDownload::kIdRecorded).Text(), "0");
  EXPECT_EQ(At(CDownload::kIdRemaining).Text(), "100.00 %");
}

TEST_F(DownloadTest, DeleteOnlyRefusedByTheReceiver) {
  StartReceiver(Track(42));
  // A delete status of 0 makes the receiver refuse; the run fails and the counts stay as they
  // were.
  peer->SetDeleteStatus(0);
  EXPECT_EQ(Run(CDownload::kDeleteOnly, ""), 0);
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Failed to delete device record"});
  EXPECT_EQ(At(CDownload::kIdRecorded).Text(), "42");
}

// The file name is checked and the file opened before any transfer, so both failures leave the
// receiver untouched and no download active.
TEST_F(DownloadTest, FileNameProblemsAreReported) {
  StartReceiver(Track(5));
  EXPECT_EQ(Run(CDownload::kDownloadOnly, ""), 0);
  EXPECT_EQ(boxes.shown.back(), "Please input file name");
  EXPECT_EQ(Run(CDownload::kDownloadOnly, (root.path() / "no" / "such" / "x.txt").string()), 0);
  EXPECT_EQ(boxes.shown.back(), "Failed to open file");
  EXPECT_EQ(peer->Starts(), 0);
  EXPECT_FALSE(manager.DownloadActive());
}

TEST_F(DownloadTest, QueryFailureKeepsTheNumbers) {
  StartReceiver(Track(5));
  // The first query sets the counts to 5 so the later failure can be seen not to clear them.
  ASSERT_EQ(Run(CDownload::kQueryInfo, ""), 1);
  // Packets whose first byte is 0x24 now get no answer and all others are framed as before, so the
  // next run fails at the information step.
  pty.SetResponder([](const Bytes& p) { return p[0] == 0x24 ? Bytes{} : Frame(p); });
  EXPECT_EQ(Run(CDownload::kDownloadOnly, path), 0);
  EXPECT_EQ(boxes.shown.back(), "Failed to obtain datalog information");
  EXPECT_EQ(At(CDownload::kIdRecorded).Text(), "5");
}

// A name without an extension gets ".txt". "Trip.TXT" is kept as it is, so the extension test
// ignores case. An empty name counts as a cancelled dialog: the call still returns 1 and the field
// is unchanged.
TEST_F(DownloadTest, ChosenFileNamesGetTheirExtension) {
  StartReceiver({});
  ASSERT_EQ(download.ChooseSavedFileName("/tmp/log"), 1);
  EXPECT_EQ(At(CDownload::kIdFileName).Text(), "/tmp/log.txt");
  ASSERT_EQ(download.ChooseSavedFileName("/tmp/Trip.TXT"), 1);
  EXPECT_EQ(At(CDownload::kIdFileName).Text(), "/tmp/Trip.TXT");
  ASSERT_EQ(download.ChooseSavedFileName(""), 1);  // cancelled: kept
  EXPECT_EQ(At(CDownload::kIdFileName).Text(), "/tmp/Trip.TXT");
}

// More records than the announced count plus the spare room: every one is
// kept, and the file says how many there really are.
TEST_F(DownloadTest, ReceiverSendingMoreThanTheRoomLosesNothing) {
  // The receiver announces 5 records but sends 600; the header count is the number actually
  // written.
  StartReceiver(Track(600));
  peer->SetReported(5);
  ASSERT_EQ(Run(CDownload::kDownloadOnly, path), 1);
  EXPECT_EQ(ReadFile(path), Header(600) + ExpectedBlocks(log) +
                                "Downloaded Nums=600\nDownload All Data\n");
}

// StartDownload returns while the job runs on another thread; until the posted end is pumped, the
// page holds the running state.
TEST_F(DownloadTest, WhileRunningTheControlsFollowTheEnableRules) {
  StartReceiver(Track(100));
  bool checked = false;
  At(CDownload::kIdMode).SetSelection(CDownload::kDownloadOnly);
  At(CDownload::kIdFileName).SetText(path);
  ASSERT_EQ(download.StartDownload(), 1);
  EXPECT_TRUE(manager.DownloadActive());
  EXPECT_FALSE(At(CDownload::kIdStart).Enabled());
  EXPECT_TRUE(At(CDownload::kIdStop).Enabled());
  for (int id : {CDownload::kIdMode, CDownload::kIdFileName, CDownload::kIdBrowse,
                 CDownload::kIdProcessAfter})
    EXPECT_FALSE(At(id).Enabled()) << id;
  // Leaving the page is refused while a job runs, and the user is told why.
  EXPECT_FALSE(download.CanLeavePage());
  EXPECT_EQ(boxes.shown.back(), "Please stop download before changing page");
  EXPECT_EQ(download.StartDownload(), 0);  // a second start is refused
  checked = true;
  // Runs the posted reports on this thread until the job has ended, so the final enable state can
  // be checked.
  ASSERT_TRUE(poster.PumpUntil([&] { return !download.JobRunning(); }, std::chrono::seconds(60)));
  EXPECT_TRUE(checked);
  EXPECT_TRUE(download.CanLeavePage());
  EXPECT_TRUE(At(CDownload::kIdStart).Enabled());
  EXPECT_FALSE(At(CDownload::kIdStop).Enabled());
  EXPECT_TRUE(At(CDownload::kIdMode).Enabled());
}

// A report is posted only when the integer percentage changes, so with 250 records each value from
// 0 to 100 is seen exactly once.
TEST_F(DownloadTest, ProgressIsPostedOnlyWhenThePercentageChanges) {
  StartReceiver(Track(250));
  std::vector<int> seen;
  download.SetProgressObserver([&](int percent, uint32_t) { seen.push_back(percent); });
  ASSERT_EQ(Run(CDownload::kDownloadOnly, path), 1);
  // 250 records: the percentages 0 to 100 once each, then the reset to 0.
  ASSERT_EQ(seen.size(), 102u);
  for (size_t i = 0; i <= 100; ++i) EXPECT_EQ(seen[i], int(i));
  EXPECT_EQ(seen.back(), 0);
}

// A port opened at 9600 is switched to 57600 for the transfer and set back to 9600 afterwards, on
// both the link and the line.
TEST_F(DownloadTest, SlowPortIsSwitchedToTheTransferSpeedAndBack) {
  StartReceiver(Track(20), 9600);
  ASSERT_EQ(manager.Link().BaudRate(), 9600u);
  ASSERT_EQ(pty.LineSpeed(), speed_t(B9600));
  // The port's speed as the receiver sends the first block: read on the
  // receiver's side then, not when the window hears of the progress later.
  std::atomic<speed_t> during{B0};
  peer->SetShape([&](uint32_t index, const Bytes& data) {
    if (index == 0) during = pty.LineSpeed();
    return DatalogPeer::BlockFrame(index, data);
  });
  ASSERT_EQ(Run(CDownload::kDownloadOnly, path), 1);
  EXPECT_EQ(during.load(), speed_t(B57600));
  EXPECT_EQ(manager.Link().BaudRate(), 9600u);
  EXPECT_EQ(pty.LineSpeed(), speed_t(B9600));
  EXPECT_TRUE(download.Complete());
}

// The processing page is shown after a download only while "process after" is checked; unchecking
// it leaves the count at 1.
TEST_F(DownloadTest, ProcessAfterDownloadShowsTheProcessingPageWhenThereIsOne) {
  StartReceiver(Track(3));
  int shown = 0;
  download.SetShowProcessingPage([&] {
    ++shown;
    return true;
  });
  ASSERT_EQ(Run(CDownload::kDownloadOnly, path), 1);
  EXPECT_EQ(shown, 1);
  At(CDownload::kIdProcessAfter).SetChecked(0);
  ASSERT_EQ(Run(CDownload::kDownloadOnly, path), 1);
  EXPECT_EQ(shown, 1);
}

// The job ends before the page's thread pumps anything, so the wait dialog is never shown and
// never left open.
TEST_F(DownloadTest, TheWaitDialogClosesEvenWhenTheWriterWasFirst) {
  StartReceiver(Track(2));
  At(CDownload::kIdMode).SetSelection(CDownload::kDownloadOnly);
  At(CDownload::kIdFileName).SetText(path);
  ASSERT_EQ(download.StartDownload(), 1);
  // Let the job finish entirely before the page's thread looks at anything.
  while (manager.DownloadActive()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(poster.PumpUntil([&] { return !download.JobRunning(); }, std::chrono::seconds(30)));
  EXPECT_EQ(wait.shows, 0);
  EXPECT_FALSE(wait.open);
}

TEST_F(DownloadTest, LostBurstsAndStrayBlocksStillGiveTheWholeLog) {
  StartReceiver(Track(320));
  // Block 150 is dropped the first time it is asked for. Each index with index % 40 == 7 (7, 47,
  // …, 287) is preceded by the block three ahead of it (10, 50, …). The page must still write
  // every record once, in order.
  peer->SetShape([dropped = false](uint32_t index, const Bytes& data) mutable {
    if (index == 150 && !dropped) {  // lost once
      dropped = true;
      return Bytes{};
    }
    Bytes out;
    if (index % 40 == 7) out = DatalogPeer::BlockFrame(index + 3, data);  // a stray first
    Bytes mine = DatalogPeer::BlockFrame(index, data);
    out.insert(out.end(), mine.begin(), mine.end());
    return out;
  });
  ASSERT_EQ(Run(CDownload::kDownloadDelete, path), 1);
  EXPECT_EQ(ReadFile(path), Header(320) + ExpectedBlocks(log) +
                                "Downloaded Nums=320\nDownload All Data\n");
  // The log is whole, so the delete is allowed to go ahead.
  EXPECT_TRUE(peer->Deleted());
}

}  // namespace

namespace {

using datalog::CDownload;

// The sheet closing in the middle of a download: the job stops, and the file
// is finished with what came, marked interrupted.
// The pace beside the bar is the running transfer's: shown while it runs,
// gone with it, never "time left" under an empty bar.
TEST_F(DownloadFixture, PaceShowsWhileTheTransferRunsAndGoesWithIt) {
  std::vector<datalog::DatalogRecord> records;
  for (uint32_t i = 0; i < 300; ++i) records.push_back(TrackRecord(i));
  StartReceiver(records);
  double now = 0;
  // Each clock read advances by 0.5 s, so the pace text comes out the same on every machine.
  download.SetSteadyClock([&] { return now += 0.5; });
  std::vector<std::string> shown;
  download.SetProgressObserver([&](int, uint32_t) { shown.push_back(At(CDownload::kIdPace).Text()); });
  ASSERT_EQ(Run(CDownload::kDownloadOnly, path), 1);
  ASSERT_TRUE(download.Complete());
  ASSERT_GE(shown.size(), 3u);
  // The second last observation is the last one taken before the reset, and it carries the pace.
  EXPECT_NE(shown[shown.size() - 2].find(" rec/s  "), std::string::npos) << shown[shown.size() - 2];
  // Once the transfer ends, the pace text is cleared on the page and in PaceLine.
  EXPECT_EQ(At(CDownload::kIdPace).Text(), "");
  EXPECT_EQ(download.PaceLine(), "");
}

TEST_F(DownloadFixture, StopAndWaitFinishesTheFileWithoutThePagesThread) {
  std::vector<datalog::DatalogRecord> records;
  for (uint32_t i = 0; i < 400; ++i) records.push_back(TrackRecord(i));
  StartReceiver(records, 9600);
  // The receiver goes quiet after 150 blocks, so the stop always comes
  // before the end of the log, however slow the machine.
  peer->SetShape([](uint32_t index, const Bytes& data) {
    // Blocks from 150 on get no answer, so the job is still waiting when the stop comes.
    return index < 150 ? DatalogPeer::BlockFrame(index, data) : Bytes{};
  });
  std::atomic<int> posts{0};
  poster.onPost = [&] { ++posts; };
  At(CDownload::kIdMode).SetSelection(CDownload::kDownloadDelete);
  At(CDownload::kIdFileName).SetText(path);
  ASSERT_EQ(download.StartDownload(), 1);
  while (posts < 10) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // StopAndWait ends the job and finishes the file on the calling thread without running the
  // posted reports. The written count n falls somewhere between 1 and 399, and the header and
  // trailer must use that same n.
  download.StopAndWait();  // the posted work is never run
  EXPECT_FALSE(download.JobRunning());
  EXPECT_FALSE(manager.DownloadActive());
  EXPECT_EQ(manager.Link().BaudRate(), 9600u);
  const std::string file = ReadFile(path);
  const size_t n = download.Written();
  ASSERT_GT(n, 0u);
  ASSERT_LT(n, 400u);
  std::vector<datalog::DatalogRecord> first(log.begin(), log.begin() + long(n));
  char count[64];
  // "%.6zu" pads n to six digits just as the page's header does.
  std::snprintf(count, sizeof count, "About total Numbers: %.6zu\n", n);
  EXPECT_NE(file.find(count), std::string::npos);
  EXPECT_NE(file.find(ExpectedBlocks(first)), std::string::npos);
  EXPECT_TRUE(file.ends_with("Downloaded Nums=" + std::to_string(n) + "\nDownload is interrupted\n"));
  EXPECT_FALSE(peer->Deleted());
  // No message is shown when stopping this way.
  EXPECT_TRUE(boxes.shown.empty());
  // The late post finds nothing left to do.
  poster.PumpUntil([] { return false; }, std::chrono::seconds(1));
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
