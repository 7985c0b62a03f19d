// The merrow program itself: --help answers without a window or a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

#include <monitor/logic/command_line.h>

#ifndef MERROW_PROGRAM
#error "MERROW_PROGRAM names the built merrow"
#endif

namespace {

struct ProgramRun {
  std::string output;
  int status = -1;
};

// Without a display to open: a program that tried to open its window would
// be ended by the toolkit instead of answering.
ProgramRun run_without_display(const std::string& arguments) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 " +
                              std::string(MERROW_PROGRAM) + " " + arguments + " 2>/dev/null";
  ProgramRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

TEST(MerrowProgram, HelpPrintsTheUsageAndEnds) {
  for (const char* option : {"--help", "-h", "-style fusion --help"}) {
    SCOPED_TRACE(option);
    const ProgramRun run = run_without_display(option);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, merrow::kMerrowUsage);
  }
  const std::string usage = merrow::kMerrowUsage;
  EXPECT_EQ(usage.rfind("Usage: merrow", 0), 0u);
  EXPECT_NE(usage.find("ORLETTA_LANG"), std::string::npos);
  // The network sources are entered in the window, but a user reading the
  // usage should learn that they exist and how they are written.
  EXPECT_NE(usage.find("tcp://HOST:PORT"), std::string::npos);
  EXPECT_NE(usage.find("gpsd://HOST[:PORT]"), std::string::npos);
}

TEST(MerrowProgram, HelpIsNotTakenFromOtherWords) {
  const char* plain[] = {"merrow", "-platform", "offscreen"};
  EXPECT_FALSE(merrow::asks_for_help(3, plain));
  const char* named[] = {"merrow", "--helpful"};
  EXPECT_FALSE(merrow::asks_for_help(2, named));
  const char* asked[] = {"merrow", "-platform", "offscreen", "--help"};
  EXPECT_TRUE(merrow::asks_for_help(4, asked));
}

}  // namespace
