/*
 * Exercises the convert command through the same front end tavrinctl uses, with an in-memory
 * terminal in place of a real console. Each test writes a twelve-record datalog source into a
 * temporary directory, runs the command, and checks three things: the exit status, the exact text
 * on the output and error streams, and what the target file holds. Exit status 0 means the run
 * went through, 1 means a source or target file could not be used, and 2 means a usage or request
 * error. Because Run empties both streams first, every expectation sees only its own run. The last
 * test starts the real tavrinctl process through popen to show the same behaviour outside the
 * harness.
 */
#include <datalog/cli_commands.h>

#include <connection/connection_manager.h>

#include <gtest/gtest.h>

#include "../platform/temp_root.h"
#include "datalog_text.h"

#include <cstdio>
#include <sstream>
#include <sys/wait.h>

using namespace datalog_test;

namespace {

// Each test gets a fresh TempRoot, so targets written by one test are never seen by another.
class ConvertCommandTest : public ::testing::Test {
 protected:
  ConvertCommandTest() {
    std::vector<datalog::DatalogRecord> records;
    // The argument is an offset in seconds, so the twelve records sit at 0, 600, ... 6600; the
    // split and overtime tests count on this spacing.
    for (int i = 0; i < 12; ++i) records.push_back(SampleRecord(i * 600));  // 10 minutes apart
    source_ = Path("trip.txt");
    WriteFile(source_, FileText(records));
  }
  // The split test compares the printed part names against paths built here.
  std::string Path(const char* name) const { return (root_.path() / name).string(); }

  // convert through the front end, as tavrinctl runs it; `interrupted` is
  // Ctrl-C as the terminal reports it.
  int Run(std::vector<std::string> args, std::function<bool()> interrupted = {}) {
    // The streams are reused across calls within one test, so they are emptied before each run.
    out_.str("");
    err_.str("");
    // No input is ever supplied to the terminal.
    std::istringstream in;
    ::cli::Terminal terminal(out_, err_, in);
    // This stays empty unless a test wants to report Ctrl-C.
    terminal.interrupted = std::move(interrupted);
    // The manager is a fresh one with no receiver attached; convert works on files only.
    connection::CConnectionManager manager;
    // The result of FindCommand is dereferenced directly, so "convert" must be registered in
    // datalog::cli::Commands(). The exit status is whatever RunCommand returns.
    return ::cli::RunCommand(*::cli::FindCommand(datalog::cli::Commands(), "convert"), args, terminal, manager);
  }

  TempRoot root_;
  std::string source_;
  std::ostringstream out_;
  std::ostringstream err_;
};

// With no --sentences option every sentence type is written, and the first line of the file is a
// GSA.
TEST_F(ConvertCommandTest, ConvertsWithAllSentencesByDefault) {
  EXPECT_EQ(Run({source_, Path("out.nmea")}), 0);
  EXPECT_EQ(out_.str(), "Complete: 12 records\nFormat: NMEA\n");
  const std::string text = ReadFile(Path("out.nmea"));
  EXPECT_EQ(text.substr(0, 6), "$GPGSA");
  size_t lines = 0;
  // Counts CRLF pairs; stepping by 2 moves past each pair so it is counted once.
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  // Five sentences for each of the 12 records gives 60 lines.
  EXPECT_EQ(lines, 12u * 5);
}

// Sentence names are comma-separated and match regardless of case, so "rmc,VTG" picks RMC and VTG
// and leaves GGA out.
TEST_F(ConvertCommandTest, SentencesFormatAndFilterOptions) {
  EXPECT_EQ(Run({"--sentences", "rmc,VTG", source_, Path("a.nmea")}), 0);
  const std::string nmea = ReadFile(Path("a.nmea"));
  EXPECT_NE(nmea.find("$GPRMC"), std::string::npos);
  EXPECT_NE(nmea.find("$GPVTG"), std::string::npos);
  EXPECT_EQ(nmea.find("$GPGGA"), std::string::npos);

  // The format follows the target's extension unless given.
  EXPECT_EQ(Run({source_, Path("b.GPX")}), 0);
  // The extension is matched regardless of case, so an upper-case .GPX still selects GPX.
  EXPECT_EQ(ReadFile(Path("b.GPX")).find("<gpx "), 39u);
  // An explicit --format kml takes precedence over the target's .txt extension.
  EXPECT_EQ(Run({"--format", "kml", source_, Path("c.txt")}), 0);
  EXPECT_NE(ReadFile(Path("c.txt")).find("<kml "), std::string::npos);

  // Event types run 1..7 over the records: bit 1 is set in 2, 3, 6, 7.
  EXPECT_EQ(Run({"--filter", "distance", "--sentences", "gga", source_, Path("d.nmea")}), 0);
  // Once a filter drops records, the summary adds a written count: 12 read, 7 written.
  EXPECT_EQ(out_.str(), "Complete: 12 records, 7 written\nFormat: NMEA\n");
  const std::string distance = ReadFile(Path("d.nmea"));
  // With --sentences gga each record still gives a GSA and a GGA line, so 7 records give 2 x 7 =
  // 14 newlines.
  EXPECT_EQ(std::count(distance.begin(), distance.end(), '\n'), 2 * 7);
}

// The last output line names the format chosen from the extension: .JSON maps to GeoJSON
// regardless of case, and .dat falls back to NMEA. Passing --week-rollover 1 keeps the old-date
// warning off stderr, so err_ can be expected empty.
TEST_F(ConvertCommandTest, NewExtensionsChooseTheirFormatAndTheLastLineNamesIt) {
  // A .csv target got NMEA before the table knew CSV.
  const struct {
    const char* target;
    const char* format;
    const char* begins;
  } cases[] = {{"t.csv", "CSV", "utc_d,utc_t,lat,lon,"},
               {"t.geojson", "GeoJSON", "{\"type\":\"FeatureCollection\""},
               {"t.JSON", "GeoJSON", "{\"type\":\"FeatureCollection\""},
               {"t.kml", "KML", "<?xml"},
               {"t.dat", "NMEA", "$GPGSA"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run({"--week-rollover", "1", source_, Path(c.target)}), 0) << c.target;
    EXPECT_EQ(out_.str(), std::string("Complete: 12 records\nFormat: ") + c.format + "\n");
    EXPECT_EQ(err_.str(), "");
    // rfind(prefix, 0) acts as a starts-with check and returns 0 only when the file begins with
    // the prefix.
    EXPECT_EQ(ReadFile(Path(c.target)).rfind(c.begins, 0), 0u) << c.target;
  }
  // --format csv takes precedence over the .gpx extension.
  EXPECT_EQ(Run({"--format", "csv", source_, Path("t.gpx")}), 0);
  EXPECT_EQ(ReadFile(Path("t.gpx")).rfind("utc_d,", 0), 0u);
}

// gap=9 is shorter than the 10-minute spacing, so every record opens a new part. The parts are
// numbered s-1 to s-12 after the target's stem and listed one per line. The old-date warning
// appears once for the whole run, not once per part.
TEST_F(ConvertCommandTest, SplitListsEachFileAndOldDatesAreMentionedOnce) {
  // The records are 10 minutes apart on 2004-05-06 from 08:00.
  EXPECT_EQ(Run({"--split", "gap=9", "--format", "csv", source_, Path("s.csv")}), 0);
  std::string expected = "Complete: 12 records\n";
  for (int i = 1; i <= 12; ++i) expected += Path(("s-" + std::to_string(i) + ".csv").c_str()) + ": 1 records\n";
  EXPECT_EQ(out_.str(), expected + "Format: CSV\n");
  EXPECT_EQ(err_.str(), "Dates before 2010: the receiver may count weeks from 1999; try --week-rollover 1\n");

  // A gap equal to the spacing does not split, and the single part keeps the target's own name.
  EXPECT_EQ(Run({"--split", "gap=10", "--week-rollover", "1", source_, Path("s.gpx")}), 0);
  EXPECT_EQ(out_.str(), "Complete: 12 records\n" + Path("s.gpx") + ": 12 records\nFormat: GPX\n");
  EXPECT_EQ(err_.str(), "");
  // 2004-05-06 + 1024 weeks.
  EXPECT_EQ(Run({"--split", "day", "--week-rollover", "1", source_, Path("d.csv")}), 0);
  // Splitting by day names each part after the shifted date; all the records fall on one day, so
  // there is one file.
  EXPECT_EQ(out_.str(), "Complete: 12 records\n" + Path("d-2023-12-21.csv") + ": 12 records\nFormat: CSV\n");
}

TEST_F(ConvertCommandTest, OvertimeUsesTheWorkingTime) {
  // The records are logged from 08:00 UTC every ten minutes up to 09:50;
  // in UTC, 08:30..09:00 is the working time.
  ::setenv("TZ", "UTC0", 1);
  // --from accepts 8:30 without a leading zero. Overtime keeps the records outside the window:
  // 08:30, 08:40, 08:50 and 09:00 fall inside it and are dropped.
  EXPECT_EQ(Run({"--filter", "overtime", "--from", "8:30", "--to", "09:00", "--sentences", "gga", source_,
                 Path("o.nmea")}),
            0);
  const std::string text = ReadFile(Path("o.nmea"));
  // That leaves 12 - 4 = 8 records, two lines each. The 08:30 record is absent and the 08:20 one
  // is present.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * (12 - 4));
  EXPECT_EQ(text.find("$GPGGA,0830"), std::string::npos);
  EXPECT_NE(text.find("$GPGGA,0820"), std::string::npos);
  ::unsetenv("TZ");
}

// Every invocation in the list below fails while the arguments are parsed and exits 2 with the
// usage text. The list covers a missing or extra operand, an unknown filter, format or option, and
// an upper-case --format value, which is refused even though extensions ignore case. It also
// covers a split of week, gap=0, gap=1441 or gap=5m, a week rollover of 4 or -1, bad clock times,
// GSV as a sentence, and an option with no value.
TEST_F(ConvertCommandTest, UsageErrorsExitTwo) {
  const std::vector<std::vector<std::string>> wrong = {
      {source_},
      {source_, Path("x.nmea"), Path("y.nmea")},
      {"--filter", "sometimes", source_, Path("x.nmea")},
      {"--format", "shp", source_, Path("x.nmea")},
      {"--format", "CSV", source_, Path("x.nmea")},
      {"--split", "week", source_, Path("x.nmea")},
      {"--split", "gap=0", source_, Path("x.nmea")},
      {"--split", "gap=1441", source_, Path("x.nmea")},
      {"--split", "gap=5m", source_, Path("x.nmea")},
      {"--week-rollover", "4", source_, Path("x.nmea")},
      {"--week-rollover", "-1", source_, Path("x.nmea")},
      {"--from", "25:00", source_, Path("x.nmea")},
      {"--to", "8", source_, Path("x.nmea")},
      {"--sentences", "gsv", source_, Path("x.nmea")},
      {"--bogus", source_, Path("x.nmea")},
      {source_, Path("x.nmea"), "--filter"},
  };
  for (const auto& args : wrong) {
    EXPECT_EQ(Run(args), 2) << args.front();
    EXPECT_NE(err_.str().find("usage: tavrinctl convert"), std::string::npos);
  }
  // These requests parse but fail the request checks: they still exit 2, but print only their own
  // message and no usage text.
  EXPECT_EQ(Run({"--filter", "overtime", "--from", "9:00", "--to", "8:59", source_, Path("x.nmea")}), 2);
  EXPECT_EQ(err_.str(), "End time can not be less than begin time\n");
  EXPECT_EQ(Run({"--sentences", "", source_, Path("x.nmea")}), 2);
  EXPECT_EQ(err_.str(), "Choose at least one NMEA sentence\n");
  // A target equal to the source is refused; afterwards the source still begins with its header,
  // so it was not overwritten.
  EXPECT_EQ(Run({source_, source_}), 2);
  EXPECT_EQ(err_.str(), "Target file name can not be the same with source file name\n");
  EXPECT_EQ(ReadFile(source_).substr(0, 9), "Datalogs:");
}

// File problems exit 1 with a single message line each.
TEST_F(ConvertCommandTest, BadFilesExitOneWithTheMessage) {
  EXPECT_EQ(Run({Path("none.txt"), Path("x.nmea")}), 1);
  EXPECT_EQ(err_.str(), "Failed to open the source file\n");
  // A header beginning "Datalog:" instead of "Datalogs:" is reported as a format error.
  WriteFile(Path("other.txt"), "Datalog:\nDate: 1/2/3\n");
  EXPECT_EQ(Run({Path("other.txt"), Path("x.nmea")}), 1);
  EXPECT_EQ(err_.str(), "Source file format is incorrect\n");
  // A correct header word followed by a cut-short file is reported as a read failure, not a format
  // error.
  WriteFile(Path("cut.txt"), "Datalogs:\nDate: 1/2/3\n");
  EXPECT_EQ(Run({Path("cut.txt"), Path("x.nmea")}), 1);
  EXPECT_EQ(err_.str(), "Failed to read file\n");
  EXPECT_EQ(Run({source_, Path("missing/x.nmea")}), 1);
  EXPECT_EQ(err_.str(), "Failed to open file\n");
  // /dev/full opens but fails every write; the check is skipped where the device cannot be opened.
  if (FILE* full = std::fopen("/dev/full", "w")) {
    std::fclose(full);
    EXPECT_EQ(Run({"--format", "nmea", "--week-rollover", "1", source_, "/dev/full"}), 1);
    EXPECT_EQ(err_.str(), "Failed to write file\n");
  }
}

// Ctrl-C is the Stop button: the count is what the target holds (the
// record in hand was written), the target is completed as it stands and the
// command keeps its own exit status.
TEST_F(ConvertCommandTest, InterruptStopsAndLeavesAWholeTarget) {
  // asked counts the calls to interrupted, which reports true from the fourth call on.
  int asked = 0;
  // Asked while reading and after each record: the stop comes a few records in.
  const int status = Run({"--week-rollover", "1", source_, Path("cut.gpx")}, [&asked] { return ++asked >= 4; });
  // Stopping is not an error, so the exit status stays 0.
  EXPECT_EQ(status, 0);
  const std::string gpx = ReadFile(Path("cut.gpx"));
  // The GPX is closed properly: the file ends in its closing tag.
  EXPECT_EQ(gpx.substr(gpx.size() - 7), "</gpx>\n");
  size_t points = 0;
  // ++at moves past each match so the next find does not count it again.
  for (size_t at = 0; (at = gpx.find("<trkpt ", at)) != std::string::npos; ++at) ++points;
  EXPECT_GE(points, 1u);
  EXPECT_LT(points, 12u);
  // The printed record count equals the number of track points the file holds.
  EXPECT_TRUE(out_.str().starts_with("Complete: " + std::to_string(points) + " records\n")) << out_.str();
  // A stopped run says nothing of the count line.
  EXPECT_EQ(err_.str().find("count line"), std::string::npos) << err_.str();
}

// One unreadable block among the records: said, and none after it lost;
// a wrong count line is said on the error stream, and the run succeeds.
TEST_F(ConvertCommandTest, SkippedBlocksAndAWrongCountLineAreSaid) {
  // Renaming one field in record 5's block makes that block unreadable.
  std::string text = ReadFile(source_);
  text.replace(text.find("Hour:", text.find("Record: 5\n")), 5, "Hours:");
  // The first "000012" is rewritten as "000000", which makes the count line announce 0 records.
  text.replace(text.find("000012"), 6, "000000");
  WriteFile(source_, text);
  EXPECT_EQ(Run({"--sentences", "gga", "--week-rollover", "1", source_, Path("s.nmea")}), 0);
  // All 12 blocks are counted, 11 are written and 1 is reported skipped. The count-line mismatch
  // goes to stderr while the exit status stays 0.
  EXPECT_EQ(out_.str(), "Complete: 12 records, 11 written, 1 unreadable record skipped\nFormat: NMEA\n");
  EXPECT_EQ(err_.str(), "The count line of the file says 0 records, but it holds 12\n");
  const std::string nmea = ReadFile(Path("s.nmea"));
  EXPECT_EQ(std::count(nmea.begin(), nmea.end(), '\n'), 2 * 11);
}

// The command as a user runs it: a whole tavrinctl process, no receiver.
TEST_F(ConvertCommandTest, TavrinctlRunsItWithoutAReceiver) {
  // TAVRINCTL_PATH names the built executable. 2>&1 merges both streams into the pipe, so output
  // holds everything the process printed.
  const std::string command = std::string(TAVRINCTL_PATH) + " convert --sentences gga --week-rollover 1 " +
                              source_ + " " + Path("p.nmea") + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256] = {};
  // The output is gathered line by line until end of file.
  std::string output;
  while (std::fgets(line, sizeof line, pipe)) output += line;
  // pclose waits for the child and returns its wait status, which WIFEXITED and WEXITSTATUS
  // decode.
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(output, "Complete: 12 records\nFormat: NMEA\n");
  const std::string text = ReadFile(Path("p.nmea"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * 12);

  // A single operand is a usage error; the process output is discarded and only the exit status 2
  // is checked.
  const std::string usage = std::string(TAVRINCTL_PATH) + " convert " + source_ + " >/dev/null 2>&1";
  const int usageStatus = std::system(usage.c_str());
  EXPECT_EQ(WEXITSTATUS(usageStatus), 2);
}

}  // namespace
