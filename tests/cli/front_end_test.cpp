// The option parser and the run of a command: the forms every command
// takes, the problems that are usage errors, --help, and the one frame of a
// usage error.
#include <cli/command.h>
#include <cli/options.h>

#include <connection/connection_manager.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using cli::Arguments;

// Holds one Parse call: whether it succeeded, the arguments it read and the problem text, which is
// printed when an assertion fails.
struct Read {
  bool ok = false;
  Arguments args;
  std::string problem;
};

Read ParseWith(const std::vector<std::string>& args, const std::vector<cli::Option>& options,
               bool stopAtFirstWord = false) {
  Read read;
  read.ok = cli::Parse(args, options, &read.args, &read.problem, stopAtFirstWord);
  return read;
}

// --gga takes a value and --yes is a flag. The tests still expect -h to count as --help, although
// neither is listed here.
const std::vector<cli::Option> kOptions = {{"--gga", true}, {"--yes"}};

TEST(OptionParser, ValuesFlagsAndWordsInAnyOrder) {
  // Words keep their order around the options, and a lone "-" is a word rather than an option.
  Read r = ParseWith({"trip.txt", "--gga", "2", "--yes", "-", "--gga=-3", "out.gpx"}, kOptions);
  ASSERT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.args.Value("--gga"), "-3");  // the last one given; a value may start with a minus
  EXPECT_TRUE(r.args.Has("--yes"));
  EXPECT_FALSE(r.args.Has("--help"));
  EXPECT_EQ(r.args.Words(), (std::vector<std::string>{"trip.txt", "-", "out.gpx"}));
  // True because --gga was given and is not in the excluded set.
  EXPECT_TRUE(r.args.AnyOptionBesides({"--yes"}));
  EXPECT_FALSE(r.args.AnyOptionBesides({"--yes", "--gga"}));
  EXPECT_EQ(r.args.Value("--nothing"), std::nullopt);

  // "-h" sets --help, and "--" ends option reading, so the later "--yes" and "-h" become the only
  // words.
  r = ParseWith({"-h", "--", "--yes", "-h"}, kOptions);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.args.Has("--help"));
  EXPECT_FALSE(r.args.Has("--yes"));  // after "--" only words
  EXPECT_EQ(r.args.Words(), (std::vector<std::string>{"--yes", "-h"}));
}

TEST(OptionParser, ProblemsNameTheOption) {
  EXPECT_EQ(ParseWith({"--colour", "red"}, kOptions).problem, "unknown option: --colour");
  EXPECT_EQ(ParseWith({"-x"}, kOptions).problem, "unknown option: -x");
  EXPECT_EQ(ParseWith({"--colour=red"}, kOptions).problem, "unknown option: --colour");
  // A value-taking option with nothing after it is a problem, not an empty value.
  EXPECT_EQ(ParseWith({"a", "--gga"}, kOptions).problem, "--gga needs a value");
  EXPECT_EQ(ParseWith({"--yes=1"}, kOptions).problem, "--yes takes no value");
  EXPECT_FALSE(ParseWith({"--yes=1"}, kOptions).ok);
}

// A program reads its own options in front of a command and leaves the
// command's arguments as they were, options included.
TEST(OptionParser, StopAtTheFirstWordKeepsTheRestUnread) {
  // With stopAtFirstWord, everything from "nav" on is kept as words unread, so the unknown
  // --colour there is not checked. The same option before the first word still fails.
  Read r = ParseWith({"--gga", "1", "nav", "--colour", "--yes"}, kOptions, true);
  ASSERT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.args.Value("--gga"), "1");
  EXPECT_FALSE(r.args.Has("--yes"));
  EXPECT_EQ(r.args.Words(), (std::vector<std::string>{"nav", "--colour", "--yes"}));
  EXPECT_EQ(ParseWith({"--colour", "nav"}, kOptions, true).problem, "unknown option: --colour");
}

struct Ran {
  int status = -1;
  std::string out, err;
};

int RunEcho(cli::Call& call) {
  // Call::Usage makes a problem found during the run the same usage error as a parse problem, as
  // the "bad" case below expects.
  if (call.args.Words()[0] == "bad") return call.Usage("say something good");
  call.out() << call.args.Words()[0] << (call.args.Has("--loud") ? "!" : "") << '\n';
  return cli::kExitOk;
}

cli::Command Echo() {
  cli::Command command;
  command.name = "echo";
  command.synopsis = "echo WORD [--loud]";
  command.summary = "say it";
  command.help = "Says WORD.\n";
  command.options = {{"--loud"}};
  // The cases below expect no words to fail with this text and a second word to fail as
  // "unexpected argument: b".
  command.words = {1, 1, "give one WORD"};
  command.run = RunEcho;
  // Vetoes the word "secret" after parsing, with its own problem text.
  command.check = [](const Arguments& args, std::string* problem) {
    if (args.Words()[0] != "secret") return true;
    *problem = "not that one";
    return false;
  };
  return command;
}

// Each run gets fresh string streams and its own connection manager, so no output carries over
// between runs.
Ran RunEchoWith(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  std::istringstream in;
  cli::Terminal terminal(out, err, in);
  connection::CConnectionManager manager;
  Ran ran;
  ran.status = cli::RunCommand(Echo(), args, terminal, manager);
  ran.out = out.str();
  ran.err = err.str();
  return ran;
}

TEST(CommandRun, HelpUsageErrorsAndTheRun) {
  Ran r = RunEchoWith({"hello", "--loud"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "hello!\n");
  EXPECT_EQ(r.err, "");

  // --help wins over what is wrong besides it, and needs nothing else.
  r = RunEchoWith({"--bogus", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "usage: tavrinctl echo WORD [--loud]\nSays WORD.\n");

  const std::string usage = "usage: tavrinctl echo WORD [--loud]\n";
  // Every case must end with the usage status and nothing on out. On err it must show the
  // command's prefix, the problem and then the usage line.
  for (const auto& [args, problem] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{}, "give one WORD"},
           {{"a", "b"}, "unexpected argument: b"},
           {{"a", "--quiet"}, "unknown option: --quiet"},
           {{"secret"}, "not that one"},
           {{"bad"}, "say something good"}}) {
    r = RunEchoWith(args);
    EXPECT_EQ(r.status, cli::kExitUsage) << problem;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tavrinctl echo: " + problem + "\n" + usage);
  }
  // ListLine pads the synopsis to 16 characters. "echo" gets 12 spaces before the summary, while
  // the 18-character "echo WORD [--loud]" gets one space.
  EXPECT_EQ(Echo().ListLine(), "echo WORD [--loud] say it");
  cli::Command shortName = Echo();
  shortName.synopsis = "echo";
  EXPECT_EQ(shortName.ListLine(), "echo            say it");
}

}  // namespace
