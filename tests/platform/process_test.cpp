#include <plat/process.h>

#include "temp_root.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace {

// A script in a folder whose name has a space, writing its own and its
// child's process ids, then sleeping (in a child) until ended.
std::string WriteScript(const std::filesystem::path& folder, const std::string& body) {
  std::filesystem::create_directories(folder);
  const auto path = folder / "map app.sh";
  std::ofstream(path) << "#!/bin/sh\n" << body;
  ::chmod(path.c_str(), 0755);
  return path.string();
}

// Running, not just a zombie waiting for someone to collect it.
bool Alive(int pid) {
  if (pid <= 0 || ::kill(pid, 0) != 0) return false;
  std::string stat;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), stat);
  const auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

int ReadPid(const std::filesystem::path& file) {
  for (int i = 0; i < 400; ++i) {
    int pid = 0;
    if (std::ifstream(file) >> pid && pid > 0) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

TEST(Process, PathWithSpacesRunsWithoutShellAndWithoutArguments) {
  TempRoot root;
  const auto out = root.path() / "args";
  // "$#" is the argument count the program saw; a shell would have split the path.
  const auto script = WriteScript(root.path() / "Map Folder", "echo \"$# $0\" > '" + out.string() + "'\n");
  plat::Process p;
  ASSERT_EQ(p.Start(script), 0);
  ASSERT_TRUE(p.WaitForExit(5000));
  EXPECT_EQ(p.ExitStatus(), 0);
  std::string line;
  std::getline(std::ifstream(out), line);
  EXPECT_EQ(line, "0 " + script);
}

TEST(Process, MissingOrNotRunnableProgramsAreRefused) {
  TempRoot root;
  plat::Process p;
  EXPECT_EQ(p.Start((root.path() / "no such program").string()), ENOENT);
  EXPECT_FALSE(p.Started());
  EXPECT_EQ(p.Start(""), ENOENT);
  std::ofstream(root.path() / "plain") << "data";
  EXPECT_EQ(p.Start((root.path() / "plain").string()), EACCES);
  EXPECT_EQ(p.StartWithArguments("no-such-program-anywhere", {"x"}), ENOENT);
  // Never started counts as ended, and ending it is harmless.
  EXPECT_TRUE(p.WaitForExit(0));
  p.Terminate();
}

TEST(Process, TerminateEndsTheProgramAndWhatItStarted) {
  TempRoot root;
  const auto childPid = root.path() / "child";
  const auto script = WriteScript(root.path(), "sleep 300 &\necho $! > '" + childPid.string() + "'\nwait\n");
  plat::Process p;
  ASSERT_EQ(p.Start(script), 0);
  const int child = ReadPid(childPid);
  ASSERT_GT(child, 0);
  EXPECT_FALSE(p.WaitForExit(100));
  EXPECT_TRUE(Alive(p.Pid()));
  p.Terminate();
  EXPECT_TRUE(p.WaitForExit(0));
  // The grandchild was in the same group; signals take a moment.
  for (int i = 0; i < 200 && Alive(child); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(Alive(child));
}

TEST(Process, ProgramIgnoringTheRequestIsKilledAfterTheGrace) {
  TempRoot root;
  const auto ready = root.path() / "ready";
  const auto script = WriteScript(
      root.path(), "trap '' TERM\necho $$ > '" + ready.string() + "'\nwhile :; do sleep 1; done\n");
  plat::Process p;
  ASSERT_EQ(p.Start(script), 0);
  ASSERT_GT(ReadPid(ready), 0);
  p.Terminate(100);
  EXPECT_TRUE(p.WaitForExit(0));
  EXPECT_EQ(p.ExitStatus(), 128 + SIGKILL);
}

TEST(Process, ArgumentsArePassedAndExitStatusKept) {
  plat::Process p;
  ASSERT_EQ(p.StartWithArguments("sh", {"-c", "exit 7"}), 0);
  ASSERT_TRUE(p.WaitForExit(5000));
  EXPECT_EQ(p.ExitStatus(), 7);
}

}  // namespace
