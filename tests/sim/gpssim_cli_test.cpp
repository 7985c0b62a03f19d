// The gpssim program: its options reach the receiver, and bad ones are refused.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "datalog_client.h"
#include "sim/datalog.h"

// Passed to posix_spawn so gpssim runs with the test's own environment.
extern char** environ;

namespace {

using simtest::DatalogClient;
using std::chrono::milliseconds;

// gpssim started with args; its standard output and error are read from pipes.
struct Program {
  // args is taken by value so that argv can point into its strings. Those strings outlive the
  // posix_spawn call, which is the only thing that reads them. GPSSIM_PATH becomes both argv[0]
  // and the path that is spawned.
  explicit Program(std::vector<std::string> args) {
    args.insert(args.begin(), GPSSIM_PATH);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    // O_CLOEXEC keeps the pipe ends out of the child. The dup2 actions give the child fresh copies
    // on descriptors 1 and 2, and those copies do not carry the flag. If a pipe cannot be made,
    // pid and both fds stay -1.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // With the parent's write ends closed, the read ends reach end of file once gpssim exits,
    // which ReadAll relies on. If the spawn failed, they reach end of file at once.
    stdoutFd = out[0];
    stderrFd = err[0];
  }
  // A program that is still running is stopped with SIGTERM and then reaped. Wait sets pid to -1,
  // so a program already waited on is not signalled again.
  ~Program() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      Wait();
    }
    if (stdoutFd >= 0) ::close(stdoutFd);
    if (stderrFd >= 0) ::close(stderrFd);
  }
  int Wait() {
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) pid = -1;
    // Returns the exit code, or -1 when gpssim ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Blocks until every writer has closed the pipe, which here means until gpssim exits or closes
  // that stream.
  static std::string ReadAll(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    return s;
  }
  // The first line of standard output ("device: /dev/pts/N").
  std::string FirstLine() {
    // Reads one byte at a time so that nothing after the newline is taken from the pipe. It also
    // stops at end of file when no newline comes.
    std::string line;
    char c;
    while (::read(stdoutFd, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }
  pid_t pid = -1;
  int stdoutFd = -1, stderrFd = -1;
};

TEST(Gpssim, HelpListsTheDatalogOptionsAndBadValuesAreRefused) {
  Program help({"--help"});
  const std::string text = Program::ReadAll(help.stdoutFd);
  EXPECT_EQ(help.Wait(), 0);
  for (const char* option : {"--records N", "--seed S", "--lose-blocks B[:N]", "--stray-blocks B[:N]",
                             "--stall-at B", "--drop-link-at B", "--corrupt-blocks B[:N]", "--stray-end-block", "--random-transfer-faults",
                             "--short-block B[:N]", "--odd-record I:KIND", "--grow-log N"})
    EXPECT_NE(text.find(option), std::string::npos) << option;

  // Each bad command line must exit with status 2, and its standard error must begin with the
  // given message. For example, 65000 records plus --grow-log 537 make 65537, one more than the
  // 65536 allowed.
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--records", "65537"}, "gpssim: bad record count: 65537"},
      {{"--records"}, "gpssim: bad record count: missing N"},
      {{"--lose-blocks", "10:0"}, "gpssim: bad block: 10:0"},
      {{"--random-transfer-faults", "1.5"}, "gpssim: bad chance: 1.5"},
      {{"--lat", "95"}, "gpssim: bad latitude: 95"},
      {{"--frobnicate"}, "gpssim: unknown option: --frobnicate"},
      {{"--odd-record", "5:pink"}, "gpssim: bad odd record: 5:pink"},
      {{"--odd-record", "5"}, "gpssim: bad odd record: 5"},
      {{"--odd-record", "12:nan-alt", "--records", "10"}, "gpssim: bad odd record: 12 (the log holds 10 records)"},
      {{"--records", "65000", "--grow-log", "537"}, "gpssim: bad record count: 65000 and 537 more exceed 65536"},
      {{"--short-block", "x"}, "gpssim: bad block: x"},
  };
  for (const auto& [args, message] : refused) {
    Program p(args);
    const std::string err = Program::ReadAll(p.stderrFd);
    EXPECT_EQ(p.Wait(), 2) << message;
    // rfind with position 0 can only match at the start, so this checks a prefix and lets gpssim
    // add more text after it.
    EXPECT_EQ(err.rfind(message, 0), 0u) << err;
  }
}

TEST(Gpssim, DatalogOptionsReachTheReceiver) {
  Program p({"--records", "120", "--seed", "3", "--lose-blocks", "5:2", "--epoch-ms", "50", "--quiet"});
  const std::string line = p.FirstLine();
  // "device: " is 8 characters long, and the rest of the line is the pty path that the client
  // opens.
  ASSERT_EQ(line.rfind("device: ", 0), 0u) << line;
  DatalogClient c(line.substr(8));
  ASSERT_TRUE(c.Login());
  EXPECT_EQ(c.Info().first, 120u);
  ASSERT_TRUE(c.StartTransfer(0, 0));
  c.SendFrame({0x06});
  std::vector<sim::LogRecord> got;
  std::vector<long> indexes;
  while (auto f = c.ReadFrame(milliseconds(500))) {
    if (indexes.size() == 90) c.SendFrame({0x06});  // room for the rest
    indexes.push_back(DatalogClient::BlockIndex(*f));
    // A 55-byte frame is a record block whose record starts at byte 3. The shorter end-mark frame
    // is counted in indexes but not decoded.
    if (f->size() == 55) got.push_back(sim::DecodeLogRecord(f->data() + 3));
  }
  // Blocks 5 and 6 lost once; then 7..119 and the end mark 120.
  ASSERT_EQ(indexes.size(), 119u);
  EXPECT_EQ(indexes[4], 4);
  EXPECT_EQ(indexes[5], 7);
  EXPECT_EQ(indexes.back(), 120);
  // The same trip as the library makes for seed 3.
  sim::TrackOptions track;
  track.records = 120;
  track.seed = 3;
  const std::vector<sim::LogRecord> want = sim::GenerateTrack(track);
  // There are 118 record blocks, and got[5] holds record 7 because records 5 and 6 never arrived
  // in this pass.
  ASSERT_EQ(got.size(), 118u);
  EXPECT_EQ(got[0], want[0]);
  EXPECT_EQ(got[5], want[7]);
  EXPECT_EQ(got.back(), want.back());
}

TEST(Gpssim, OddLogOptionsReachTheReceiver) {
  // The log starts with 20 records and grows by 5 later. Record 2 gets a year of at least 100,
  // record 22 (in the grown part) gets a NaN altitude, and block 4 is short.
  Program p({"--records", "20", "--grow-log", "5", "--odd-record", "2:year-100", "--odd-record", "22:nan-alt",
             "--short-block", "4", "--epoch-ms", "50", "--quiet"});
  const std::string line = p.FirstLine();
  ASSERT_EQ(line.rfind("device: ", 0), 0u) << line;
  DatalogClient c(line.substr(8));
  ASSERT_TRUE(c.Login());
  EXPECT_EQ(c.Info().first, 20u);
  ASSERT_TRUE(c.StartTransfer(0, 0));
  std::vector<simtest::Bytes> frames;
  while (auto f = c.ReadFrame(milliseconds(500))) frames.push_back(*f);
  // The frames are 20 record blocks plus the end mark. Only block 4 is short, and block 5 is full
  // size again.
  ASSERT_EQ(frames.size(), 21u);
  EXPECT_GE(sim::DecodeLogRecord(frames[2].data() + 3).year, 100);
  EXPECT_EQ(frames[4].size(), 3u + sim::kShortBlockBytes);
  EXPECT_EQ(frames[5].size(), 55u);
  ASSERT_TRUE(c.StopTransfer());
  // The log now reports 25 records, which includes the 5 grown ones.
  EXPECT_EQ(c.Info().first, 25u);
  // Starting at record 20 yields 5 records and the end mark, so frames[2] holds record 22.
  ASSERT_TRUE(c.StartTransfer(20, 0));
  frames.clear();
  while (auto f = c.ReadFrame(milliseconds(500))) frames.push_back(*f);
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_TRUE(std::isnan(sim::DecodeLogRecord(frames[2].data() + 3).altitude));
}

}  // namespace
