// merrow-decode as a user runs it, on captures written by the test.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../platform/temp_root.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct DecodeRun {
  std::string out;
  int status = -1;
};

DecodeRun run_decode(const std::string& arguments) {
  DecodeRun run;
  const std::string command = std::string(MERROW_DECODE) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A navigation message with a 3-D fix at the given time of week (seconds).
Bytes navigation_frame(uint32_t towSeconds) {
  Bytes p{2};
  monitor_test::put_be32(p, 6378137);
  monitor_test::put_be32(p, 0);
  monitor_test::put_be32(p, 0);
  p.resize(19, 0);
  p.push_back(4);  // mode: 3-D
  p.push_back(5);  // HDOP 1.0
  p.push_back(0);
  monitor_test::put_be16(p, 1320);
  monitor_test::put_be32(p, towSeconds * 100);
  p.push_back(0);
  p.resize(41, 0);
  return monitor_test::frame(p);
}

// 41 fixes back to back, as a receiver sends them when the capture holds
// nothing else: many reads hold the end of two. Every one gets its line.
TEST(MonitorDecode, EveryFixOfACaptureIsPrinted) {
  TempRoot root;
  const std::string path = (root.path() / "fixes.sirf").string();
  {
    std::ofstream file(path, std::ios::binary);
    for (uint32_t second = 0; second < 41; ++second) {
      const Bytes f = navigation_frame(300000 + second);
      file.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    }
  }
  const DecodeRun run = run_decode(path);
  ASSERT_EQ(run.status, 0) << run.out;
  std::set<std::string> times;
  const std::regex tow("\"timeOfWeek\":([0-9]+)");
  for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), tow); it != std::sregex_iterator(); ++it)
    times.insert((*it)[1]);
  EXPECT_EQ(times.size(), 41u);
  EXPECT_TRUE(times.count("300000"));
  EXPECT_TRUE(times.count("300040"));
}

// Sentences that share a read, and one that changes nothing: a line per
// change, none for the repeat.
TEST(MonitorDecode, OneLinePerChangingSentence) {
  TempRoot root;
  const std::string path = (root.path() / "fixes.nmea").string();
  const std::string gga = monitor_test::sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  {
    std::ofstream file(path, std::ios::binary);
    file << gga << gga << monitor_test::sentence("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,546.4,M,46.9,M,,");
  }
  const DecodeRun run = run_decode(path);
  ASSERT_EQ(run.status, 0) << run.out;
  size_t lines = 0;
  for (char c : run.out) lines += c == '\n';
  EXPECT_EQ(lines, 2u) << run.out;
  EXPECT_NE(run.out.find("\"altitude\":546"), std::string::npos);
}

// Inputs that cannot be read say why, with the path, and end with status 1.
TEST(MonitorDecode, UnreadableInputsAreNamed) {
  TempRoot root;
  DecodeRun run = run_decode(root.path().string());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "merrow-decode: " + root.path().string() + ": Is a directory\n");

  run = run_decode("- < " + root.path().string());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "merrow-decode: standard input: Is a directory\n");

  for (const std::string& device : {std::string("/dev/null"), (root.path() / "plain.log").string()}) {
    std::ofstream(root.path() / "plain.log") << "text";
    run = run_decode("--device " + device);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "merrow-decode: cannot open " + device + ": not a serial device (a capture is read as FILE)\n");
  }

  const std::string missing = (root.path() / "missing.log").string();
  run = run_decode(missing);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "merrow-decode: " + missing + ": No such file or directory\n");
}

// A decode whose lines standard output did not take failed: status 1 and the
// system's reason, also when the lines were lost long before the end.
TEST(MonitorDecode, OutputThatCannotBeWrittenFails) {
  const std::string command =
      std::string(MERROW_DECODE) + " " + MONITOR_CORPUS_DIR + "/nd-1005.log 2>&1 >/dev/full";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string err;
  char buffer[512];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) err.append(buffer, got);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(err, "merrow-decode: standard output: " + std::string(std::strerror(ENOSPC)) + "\n");
}

}  // namespace
