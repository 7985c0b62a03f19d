#include <datalog/cli_plot.h>

#include <datalog/datalog_texts.h>
#include <datalog/record_filter.h>
#include <datalog/trip_painter.h>
#include <datalog/trip_scene.h>
#include <datalog/trip_track.h>

#include "cli_options.h"

#include <QGuiApplication>

#include <charconv>
#include <cstdio>
#include <memory>
#include <ostream>

namespace datalog::cli {

const char kPlotUsage[] =
    "plot SOURCE OUT.svg|OUT.png [--filter F] [--from HH:MM --to HH:MM] [--size WxH]";

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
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

int Usage(std::ostream& err, const std::string& problem) {
  err << "tavrinctl plot: " << problem << "\nusage: tavrinctl " << kPlotUsage << "\n";
  return kExitUsage;
}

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
  if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Fonts need a Gui application; without a display its platform is
// "offscreen", which draws into memory only.
std::unique_ptr<QGuiApplication> GuiWithoutDisplay() {
  if (QCoreApplication::instance()) return nullptr;
  qInstallMessageHandler(QuietQt);
  static int argc = 3;
  static char name[] = "tavrinctl", option[] = "-platform", platform[] = "offscreen";
  static char* argv[] = {name, option, platform, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int RunPlotCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ProcessingSettings filter;
  int width = kDefaultWidth, height = kDefaultHeight;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << "usage: tavrinctl " << kPlotUsage << "\n" << kHelp;
      return kExitOk;
    }
    const bool takesValue = a == "--filter" || a == "--from" || a == "--to" || a == "--size";
    if (takesValue && i + 1 >= args.size()) return Usage(err, a + " needs a value");
    if (a == "--filter") {
      const std::string& v = args[++i];
      if (!ParseFilterName(v, &filter.dataType)) return Usage(err, "unknown filter: " + v);
    } else if (a == "--from") {
      if (!ParseClock(args[++i], &filter.beginHour, &filter.beginMinute)) return Usage(err, "--from takes HH:MM");
    } else if (a == "--to") {
      if (!ParseClock(args[++i], &filter.endHour, &filter.endMinute)) return Usage(err, "--to takes HH:MM");
    } else if (a == "--size") {
      if (!ParseSize(args[++i], &width, &height))
        return Usage(err, "--size takes WxH, 240x200 to 8192x8192");
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(err, "unknown option: " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage(err, "SOURCE and OUT are needed");
  PictureType type;
  if (!PictureTypeForFile(files[1], &type)) return Usage(err, "OUT must end in .svg or .png");
  if (filter.dataType == kDataOvertime && !WorkingTimeInOrder(filter)) {
    err << kTextEndBeforeBegin << "\n";
    return kExitUsage;
  }

  TripTrack track;
  const char* message = nullptr;
  if (LoadTrip(files[0], filter, StandardBiasMinutes(), {}, &track, &message) != TripLoad::kLoaded) {
    err << (message ? message : kTextFailedToRead) << "\n";
    return kExitFailed;
  }
  const auto app = GuiWithoutDisplay();
  const TripScene scene = BuildTripScene(track, width, height);
  std::string error;
  if (!WriteTripPicture(scene, files[1], type, &error)) {
    err << files[1] << ": " << error << "\n";
    return kExitFailed;
  }
  out << files[1] << ": " << track.points.size() << " records, " << scene.width << "x" << scene.height << "\n";
  return kExitOk;
}

}  // namespace datalog::cli
