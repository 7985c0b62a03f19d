// plot: the picture of the Processing page, of a datalog text file, written
// as SVG or PNG, without a receiver or a display.
#include "command_rows.h"

#include <datalog/datalog_texts.h>
#include <datalog/record_filter.h>
#include <datalog/trip_picture_file.h>
#include <datalog/trip_scene.h>
#include <datalog/trip_track.h>

#include "filter_words.h"

#include <QGuiApplication>

#include <charconv>
#include <cstdio>
#include <memory>
#include <ostream>

namespace datalog::cli {

namespace {

// The size used when --size is not given.
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;

const char kHelp[] =
    "Draws the track of a datalog text file as the Processing page shows it: the map\n"
    "(north up, coloured by speed, start, end and speeding events marked, a scale bar)\n"
    "and the altitude and speed over time. Writes SVG or PNG by OUT's extension.\n"
    "No receiver and no display are needed.\n"
    "  --filter     all, time, distance, speeding or overtime (default all), as convert\n"
    "  --from, --to working time of the overtime filter, HH:MM\n"
    "  --size       picture size in pixels, WxH (default 960x720; 240x200 to 8192x8192)\n";

// Splits at the first 'x'. Each side must be a whole decimal number with nothing left over: the
// width in kMinSceneWidth..kMaxSceneSide, the height in kMinSceneHeight..kMaxSceneSide. "1280x800"
// gives 1280 and 800. "1280x" fails because begin != end refuses the empty height. "12x8x9" fails
// because "8x9" leaves "x9" unread. A failed parse may already have written the width, but RunPlot
// then stops with a usage error, so that value is never drawn.
bool ParseSize(const std::string& text, int* width, int* height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto number = [](const char* begin, const char* end, int low, int high, int* value) {
    const auto r = std::from_chars(begin, end, *value);
    return begin != end && r.ec == std::errc() && r.ptr == end && *value >= low && *value <= high;
  };
  const char* s = text.data();
  return number(s, s + x, kMinSceneWidth, kMaxSceneSide, width) &&
         number(s + x + 1, s + text.size(), kMinSceneHeight, kMaxSceneSide, height);
}

// Qt's own notes (a missing runtime folder and the like) are not the
// command's business; its failures are reported by the command itself.
void QuietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // Every message but a fatal one is dropped; a fatal one is still printed to standard error.
  if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Fonts need a Gui application; without a display its platform is
// "offscreen", which draws into memory only.
std::unique_ptr<QGuiApplication> GuiWithoutDisplay() {
  // If a Qt application already exists, it is used as it is, nothing is created, and the result is
  // null.
  if (QCoreApplication::instance()) return nullptr;
  qInstallMessageHandler(QuietQt);
  // QGuiApplication needs argc and argv to stay valid for its whole life, so they are statics
  // rather than locals of this call.
  static int argc = 3;
  static char name[] = "tavrinctl", option[] = "-platform", platform[] = "offscreen";
  static char* argv[] = {name, option, platform, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

int RunPlot(::cli::Call& call) {
  std::ostream& out = call.out();
  std::ostream& err = call.err();
  ProcessingSettings filter;
  int width = kDefaultWidth, height = kDefaultHeight;
  if (auto v = call.args.Value("--filter"))
    if (!ParseFilterName(*v, &filter.dataType)) return call.Usage("unknown filter: " + *v);
  if (auto v = call.args.Value("--from"))
    if (!ParseClock(*v, &filter.beginHour, &filter.beginMinute)) return call.Usage("--from takes HH:MM");
  if (auto v = call.args.Value("--to"))
    if (!ParseClock(*v, &filter.endHour, &filter.endMinute)) return call.Usage("--to takes HH:MM");
  if (auto v = call.args.Value("--size"))
    if (!ParseSize(*v, &width, &height)) return call.Usage("--size takes WxH, 240x200 to 8192x8192");
  const std::vector<std::string>& files = call.args.Words();
  PictureType type;
  // files[0] is SOURCE and files[1] is OUT, the two words that the command row asks for. The
  // picture type is taken from OUT's extension before anything is read.
  if (!PictureTypeForFile(files[1], &type)) return call.Usage("OUT must end in .svg or .png");
  // The working time is checked only for the overtime filter; --from and --to are parsed but not
  // checked with the other filters.
  if (filter.dataType == kDataOvertime && !WorkingTimeInOrder(filter)) {
    err << kTextEndBeforeBegin << "\n";
    return kExitUsage;
  }

  TripTrack track;
  const char* message = nullptr;
  // A failed load may give no message, and then the generic read failure is shown.
  if (LoadTrip(files[0], filter, StandardBiasMinutes(), {}, &track, &message) != TripLoad::kLoaded) {
    err << (message ? message : kTextFailedToRead) << "\n";
    return kExitFailed;
  }
  // The Gui application is made only after the track has loaded. It is held in `app` until the
  // return, so it outlives the scene building and the picture writing that need its fonts.
  const auto app = GuiWithoutDisplay();
  const TripScene scene = BuildTripScene(track, width, height);
  std::string error;
  if (!WriteTripPicture(scene, files[1], type, &error)) {
    err << files[1] << ": " << error << "\n";
    return kExitFailed;
  }
  // Reports the size that BuildTripScene gives back in scene.width and scene.height, not the size
  // that was asked for.
  out << files[1] << ": " << track.points.size() << " records, " << scene.width << "x" << scene.height << "\n";
  return kExitOk;
}

}  // namespace

::cli::Command PlotCommand() {
  ::cli::Command command;
  command.name = "plot";
  command.synopsis = "plot SOURCE OUT.svg|OUT.png [--filter F] [--from HH:MM --to HH:MM] [--size WxH]";
  command.help = kHelp;
  command.options = {{"--filter", true}, {"--from", true}, {"--to", true}, {"--size", true}};
  // Exactly two words, SOURCE then OUT.
  command.words = {2, 2, "SOURCE and OUT are needed", "SOURCE and OUT are needed"};
  command.run = RunPlot;
  return command;
}

}  // namespace datalog::cli
