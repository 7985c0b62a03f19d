// tavrinctl's datalog commands run as a child process against the simulated
// receiver in this process.
#include <gtest/gtest.h>

#include <datalog/sheet_option.h>
#include <plat/registry.h>

#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "../connection/child_process.h"
#include "sim_download.h"

namespace {

// The tavrinctl binary every test runs as a child process; its path comes from the TAVRINCTL_PATH
// macro.
const std::string kTavrinctl = TAVRINCTL_PATH;
// Port number that Start maps the simulated receiver's device to, and that Ctl passes as --port.
constexpr int kCom = 9;

// Each test builds its own simulated receiver, maps it to port kCom and runs tavrinctl against it,
// then checks the exit status, standard output, standard error and what the receiver's log holds
// afterwards.
class DatalogTavrinctl : public ::testing::Test {
 protected:
  // Not a first run: the settings are there.
  void SetUp() override {
    // Writes ComPort and MapApp under the connection key so the child finds its settings; an
    // ASSERT failure here stops the test before any child runs.
    auto key = plat::RegKey::Create(connection::kRegistryKey);
    ASSERT_TRUE(key && key->SetDword("ComPort", 1) && key->SetString("MapApp", ""));
  }
  // Builds the receiver with `records` log records generated from a fixed seed, so the contents
  // are the same on every run; the Ctrl-C test sets `pace` and relies on its comment that 3000
  // paced records take about half a minute.
  void Start(uint32_t records, bool pace = false) {
    sim::ReceiverOptions o;
    o.epochMs = 50;
    o.logRecords = records;
    o.logSeed = 11;
    o.pace = pace;
    o.firmware = "3.13.1.56";
    receiver = std::make_unique<sim::Receiver>(o);
    // The receiver must be running before the port mapping, which points kCom at its DevicePath.
    ASSERT_EQ(receiver->Start(), 0);
    ASSERT_TRUE(plat::MapComPort(kCom, receiver->DevicePath()));
    // Snapshot of the log taken before any command runs, so a download can still be compared after
    // a delete has emptied the receiver.
    log = receiver->Datalog();
  }
  // Prepends --port kCom so the command reaches the simulated receiver; the usage tests call
  // RunChild directly and pass no port.
  ChildResult Ctl(std::vector<std::string> args) {
    args.insert(args.begin(), {"--port", std::to_string(kCom)});
    return RunChild(kTavrinctl, args);
  }
  // Paths live in the per-test TempRoot, which keeps tests from seeing one another's files.
  std::string File(const char* name) { return (root.path() / name).string(); }

  TempRoot root;
  std::unique_ptr<sim::Receiver> receiver;
  std::vector<sim::LogRecord> log;
};

// The JSON form is one line: the recorded count, then remainingSpace as a fraction of 65536 slots,
// for example (65536 - 700) / 65536, about 0.98932.
TEST_F(DatalogTavrinctl, LogInfoJsonIsOneObjectWithTheValuesAsSent) {
  Start(700);
  auto r = Ctl({"log-info", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string prefix = "{\"recordedNumber\": 700, \"remainingSpace\": ";
  // rfind with position 0 can match only at the start, so this is a starts-with check.
  ASSERT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
  ASSERT_TRUE(r.out.ends_with("}\n")) << r.out;
  // strtof parses the number right after the prefix and stops at the closing brace.
  const float share = std::strtof(r.out.c_str() + prefix.size(), nullptr);
  EXPECT_FLOAT_EQ(share, float(65536 - 700) / 65536.0f);
  // If the first line feed is also the last character, the output is exactly one line.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);  // one line, nothing else
  // Without --json the same count appears in the labelled text form.
  r = Ctl({"log-info"});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Recorded Number: 700\n"), std::string::npos) << r.out;
}

// The child's standard output is on a full disk, so writing the JSON fails with ENOSPC; the
// command must exit with 1 and name the stream and the strerror text.
TEST_F(DatalogTavrinctl, LogInfoThatCannotBeWrittenFails) {
  Start(10);
  auto r = RunChildOnFullDisk(kTavrinctl, {"--port", std::to_string(kCom), "log-info", "--json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tavrinctl: standard output: " + std::string(std::strerror(ENOSPC)) + "\n");
}

// A plain download puts only the summary on standard output and nothing on standard error;
// CompareWithLog returns an empty string when the file matches the log, and the receiver keeps all
// 900 records because --delete was not given.
TEST_F(DatalogTavrinctl, DownloadWritesTheWholeLogAndPrintsOnlyTheResult) {
  Start(900);
  auto r = Ctl({"download", File("a.txt")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Downloaded 900 records\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(simdownload::CompareWithLog(simdownload::ReadAll(File("a.txt")), log), "");
  EXPECT_EQ(receiver->Datalog().size(), 900u);
}

// The child has no terminal, so --delete alone prints the question on standard error and gets no
// answer: the download still succeeds and the receiver keeps its 50 records. With --yes the log is
// emptied.
TEST_F(DatalogTavrinctl, DeleteAfterDownloadOnlyWithYesWhenNotOnATerminal) {
  Start(50);
  auto r = Ctl({"download", File("b.txt"), "--delete"});
  EXPECT_EQ(r.status, 0) << r.err;  // the file is whole; only the delete was refused
  EXPECT_NE(r.err.find("Delete all data?"), std::string::npos);
  EXPECT_EQ(receiver->Datalog().size(), 50u);
  r = Ctl({"download", File("c.txt"), "--delete", "--yes"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(receiver->Datalog().empty());
  // The comparison uses the snapshot taken in Start, because the receiver is empty by now.
  EXPECT_EQ(simdownload::CompareWithLog(simdownload::ReadAll(File("c.txt")), log), "");
}

// SIGINT during a paced download with --delete --yes must end the download with status 1, a
// partial file that ends in a trailer, and a receiver that still holds its records.
TEST_F(DatalogTavrinctl, CtrlCStopsLikeTheStopButton) {
  Start(3000, /*pace=*/true);  // about half a minute at the line rate
  ChildProcess child;
  ASSERT_TRUE(child.Start(kTavrinctl, {"--port", std::to_string(kCom), "download", File("i.txt"),
                                       "--delete", "--yes"}));
  // Wait until records flow, then interrupt.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Waits for 200 sent blocks so the interrupt lands mid-transfer; the 60-second cap keeps a
  // stalled simulator from hanging the test.
  while (receiver->DatalogTransferCounters().blocksSent < 200 &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  child.Signal(SIGINT);
  // Waits up to 120000 ms for the child to exit after the signal.
  auto r = child.Wait(120000);
  EXPECT_EQ(r.status, 1) << r.err;
  const std::string file = simdownload::ReadAll(File("i.txt"));
  const auto blocks = simdownload::RecordBlocks(file);
  ASSERT_GT(blocks.size(), 0u);
  // A count between 1 and 2999 shows the interrupt stopped the transfer partway.
  ASSERT_LT(blocks.size(), 3000u);
  // The trailer gives the number of blocks written; with 250 blocks it reads "Downloaded Nums=250"
  // and then "Download is interrupted", each on its own line.
  EXPECT_TRUE(file.ends_with("Downloaded Nums=" + std::to_string(blocks.size()) +
                             "\nDownload is interrupted\n"))
      << file.substr(file.size() - 80);
  EXPECT_EQ(receiver->Datalog().size(), 3000u);  // kept, --delete notwithstanding
  // The message says what the file holds and what the receiver has, on the
  // error stream.
  EXPECT_NE(r.err.find("Download is interrupted: " + std::to_string(blocks.size()) + " of 3000 records written to " +
                       File("i.txt") + "\n"),
            std::string::npos)
      << r.err;
  // Nothing goes to standard output on an interrupt; the report goes to standard error.
  EXPECT_EQ(r.out, "");
  // The expected blocks are the first N snapshot records passed through Smoothed.
  const auto expected = simdownload::Smoothed(
      std::vector<sim::LogRecord>(log.begin(), log.begin() + long(blocks.size())));
  // The loop stops one short, so the last block in the file is not compared; each block is
  // numbered from 1.
  for (size_t i = 0; i + 1 < blocks.size(); ++i)
    ASSERT_EQ(blocks[i], datalog::FormatRecordBlock(uint32_t(i + 1), expected[i])) << i;
}

// With no terminal to answer the question, delete-log without --yes exits with 1 and keeps the
// log; with --yes it prints Successful and empties it.
TEST_F(DatalogTavrinctl, DeleteLogAsksAndOnlyYesDeletes) {
  Start(20);
  auto r = Ctl({"delete-log"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(receiver->Datalog().size(), 20u);
  r = Ctl({"delete-log", "--yes"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Successful\n");
  EXPECT_TRUE(receiver->Datalog().empty());
}

// An empty log makes download exit with 1 and leaves no target file on disk.
TEST_F(DatalogTavrinctl, EmptyLogGivesNoDataRecordAndNoFile) {
  Start(0);
  auto r = Ctl({"download", File("e.txt")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "No data record\n");
  EXPECT_FALSE(std::filesystem::exists(File("e.txt")));
}

// Bad usage exits with 2, apart from the 1 of a failed command: a missing target, an extra
// argument, an unknown option, and a datalog-pages value other than on or off.
TEST_F(DatalogTavrinctl, UsageErrorsAndTheSheetSwitch) {
  EXPECT_EQ(RunChild(kTavrinctl, {"download"}).status, 2);
  EXPECT_EQ(RunChild(kTavrinctl, {"download", "a", "b"}).status, 2);
  EXPECT_EQ(RunChild(kTavrinctl, {"log-info", "--bogus"}).status, 2);
  EXPECT_EQ(RunChild(kTavrinctl, {"datalog-pages", "maybe"}).status, 2);
  // DatalogPagesShown reads the setting in this process, so it sees what the child stored; "maybe"
  // left it off.
  EXPECT_FALSE(datalog::DatalogPagesShown());
  auto r = RunChild(kTavrinctl, {"datalog-pages", "on"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(datalog::DatalogPagesShown());
  // With no value, datalog-pages prints the current state.
  EXPECT_EQ(RunChild(kTavrinctl, {"datalog-pages"}).out, "on\n");
  ASSERT_EQ(RunChild(kTavrinctl, {"datalog-pages", "off"}).status, 0);
  EXPECT_FALSE(datalog::DatalogPagesShown());
}

// A name with a line feed would break every later file: the rename refuses
// control characters, and the receiver keeps its name.
TEST_F(DatalogTavrinctl, RenameRefusesControlCharacters) {
  Start(3);
  // A line feed, a tab and DEL (0x7f) are each refused with status 1, the control-character
  // message, and no Successful.
  for (const char* name : {"AB\nCD", "Tab\there", "Del\x7f"}) {
    auto r = Ctl({"name", name});
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_NE(r.err.find("The device name can not hold control characters"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Successful"), std::string::npos) << r.out;
  }
  // With no argument, name prints the current name; it is still the default, so none of the
  // refused renames took effect.
  auto r = Ctl({"name"});
  EXPECT_EQ(r.out, "GPS Receiver\n");
  // A name whose multibyte UTF-8 letter has bytes above 0x7f is accepted; those bytes do not count
  // as control characters.
  r = Ctl({"name", "Trip K\xc3\xb6ln"});
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
