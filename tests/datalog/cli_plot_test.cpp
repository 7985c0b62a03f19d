// tavrinctl plot as a user runs it: a whole process without a display (no
// DISPLAY, no platform given), its SVG read by an XML parser and its PNG
// header checked.
#include <gtest/gtest.h>

#include <QString>
#include <QXmlStreamReader>

#include "../platform/temp_root.h"
#include "datalog_text.h"

#include <cstdio>
#include <sys/wait.h>

using namespace datalog_test;

namespace {

// status stays -1 when popen fails or when the process did not exit normally.
struct Result {
  int status = -1;
  std::string output;  // standard output and error
};

Result Plot(const std::string& arguments) {
  // env -u removes every display variable, so the plot must render without any window system.
  const std::string command =
      std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + TAVRINCTL_PATH + " plot " + arguments + " 2>&1";
  Result r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) r.output += line;
  const int status = pclose(pipe);
  // A child ended by a signal reports -1 instead of an exit status.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class PlotCommandTest : public ::testing::Test {
 protected:
  PlotCommandTest() {
    std::vector<datalog::DatalogRecord> records;
    // The 300 records are 7 seconds apart.
    for (int i = 0; i < 300; ++i) records.push_back(SampleRecord(i * 7));
    source_ = Path("trip.txt");
    WriteFile(source_, FileText(records));
  }
  std::string Path(const char* name) const { return (root_.path() / name).string(); }

  TempRoot root_;
  std::string source_;
};

TEST_F(PlotCommandTest, SvgIsWellFormedAndHoldsTheTrackAndItsWords) {
  const Result r = Plot(source_ + " " + Path("trip.svg") + " --size 800x600");
  ASSERT_EQ(r.status, 0) << r.output;
  // The summary line names the file, the record count and the pixel size.
  EXPECT_EQ(r.output, Path("trip.svg") + ": 300 records, 800x600\n");
  QXmlStreamReader xml(QString::fromStdString(ReadFile(Path("trip.svg"))));
  int polylines = 0, texts = 0;
  QString viewBox, allText;
  // Walks every start element: svg supplies the viewBox, polyline and path count as drawn lines,
  // and text elements are collected, joined by "|", for the word search.
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("svg")) viewBox = xml.attributes().value("viewBox").toString();
    if (xml.name() == QLatin1String("polyline") || xml.name() == QLatin1String("path")) ++polylines;
    if (xml.name() == QLatin1String("text")) {
      ++texts;
      // IncludeChildElements also gathers text held in nested children of the text element.
      allText += xml.readElementText(QXmlStreamReader::IncludeChildElements) + "|";
    }
  }
  // Any parse error fails the test, so the SVG must be well-formed XML.
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(viewBox, QLatin1String("0 0 800 600"));
  EXPECT_GT(polylines, 3);
  EXPECT_GT(texts, 8);
  for (const char* word : {"300 records", "Altitude (m)", "Speed (km/h)", "UTC"})
    EXPECT_TRUE(allText.contains(QLatin1String(word))) << word << " in " << allText.toStdString();
}

TEST_F(PlotCommandTest, PngHasTheAskedSizeAndTheFilterApplies) {
  Result r = Plot(source_ + " " + Path("trip.PNG") + " --size 640x480 --filter speeding");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string png = ReadFile(Path("trip.PNG"));
  ASSERT_GT(png.size(), 24u);
  // This is the standard eight-byte PNG signature.
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // IHDR: width and height, big-endian, at bytes 16 and 20.
  auto be32 = [&png](size_t at) {
    // Assembles four bytes most significant first; the unsigned char casts stop negative chars
    // from sign-extending into the upper bits.
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 640);
  EXPECT_EQ(be32(20), 480);
  size_t speeding = 0;
  // The expected count is rebuilt from the same sample records: only records with the speeding bit
  // are plotted, and the summary reports that number.
  for (int i = 0; i < 300; ++i) speeding += (SampleRecord(i * 7).eventType & datalog::kEventSpeeding) != 0;
  EXPECT_EQ(r.output, Path("trip.PNG") + ": " + std::to_string(speeding) + " records, 640x480\n");
}

TEST_F(PlotCommandTest, UsageAndFileErrors) {
  // Each of these exits 2 with the usage text: no target, a .jpg target, a 10x10 size, a size with
  // no height, an unknown option, or an unknown filter.
  for (const std::string& wrong : {source_, source_ + " " + Path("x.jpg"), source_ + " " + Path("x.svg") + " --size 10x10",
                                   source_ + " " + Path("x.svg") + " --size 800", source_ + " " + Path("x.svg") + " --bogus",
                                   source_ + " " + Path("x.svg") + " --filter sometimes"}) {
    const Result r = Plot(wrong);
    EXPECT_EQ(r.status, 2) << wrong;
    EXPECT_NE(r.output.find("usage: tavrinctl plot"), std::string::npos) << r.output;
  }
  Result r = Plot(Path("none.txt") + " " + Path("x.svg"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "Failed to open the source file\n");
  // A target in a missing folder exits 1, and the message begins with the target path.
  r = Plot(source_ + " " + Path("no/such/x.png"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output.rfind(Path("no/such/x.png") + ": ", 0), 0u) << r.output;
  // --help prints the usage, starting with the synopsis, and exits 0.
  r = Plot("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output.rfind("usage: tavrinctl plot SOURCE OUT.svg|OUT.png", 0), 0u);
}

}  // namespace
