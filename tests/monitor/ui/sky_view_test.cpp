// The sky view's pixels for a known set of satellites, rendered offscreen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <QColor>
#include <QImage>
#include <QTest>

#include <monitor/logic/sky_geometry.h>
#include <monitor/ui/sky_view.h>

namespace {

using namespace merrow;

const QColor kGreen(0x40, 0x8A, 0x5E);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

QColor pixel(const QImage& image, QPoint at) { return QColor(image.pixel(at)); }

QPoint satellite_centre(int elevation, int azimuth) {
  const SkyPoint p = sky_point(elevation, azimuth, SkyView::kFaceSize, SkyView::kFaceSize);
  return SkyView::buffer_point(p.x, p.y);
}

// Inside the disc, clear of the PRN text in its middle.
void expect_disc(const QImage& image, QPoint centre, const QColor& colour) {
  for (QPoint offset : {QPoint(0, 7), QPoint(0, -7), QPoint(-7, 3), QPoint(7, -3)})
    EXPECT_EQ(pixel(image, centre + offset), colour)
        << "at " << (centre + offset).x() << "," << (centre + offset).y() << " wanted " << colour.name().toStdString()
        << " got " << pixel(image, centre + offset).name().toStdString();
}

FixModel known_sky() {
  FixModel m;
  m.inView[0] = {5, 90, 40, 0};    // zenith, used: green
  m.inView[1] = {12, 0, 0, 90};    // east horizon, used but no signal: red
  m.inView[2] = {20, 30, 35, 270}; // west, not used: blue
  m.inView[3] = {40, 45, 44, 0};   // PRN above 32: not drawn
  m.usedPrns = {5, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  m.satellitesUsed = 2;
  return m;
}

TEST(SkyViewPixels, SatellitesAtTheirPlacesInTheirColours) {
  SkyView view;
  view.set_model(known_sky());
  const QImage image = view.render_buffer();
  ASSERT_EQ(image.width(), SkyView::kBufferWidth);
  ASSERT_EQ(image.height(), SkyView::kSkyHeight);

  const QPoint zenith = satellite_centre(90, 0);
  EXPECT_EQ(zenith, SkyView::buffer_point(SkyView::kFaceSize / 2, SkyView::kFaceSize / 2));
  expect_disc(image, zenith, kGreen);
  const QPoint east = satellite_centre(0, 90);
  EXPECT_EQ(east, SkyView::buffer_point(SkyView::kFaceSize, SkyView::kFaceSize / 2));
  expect_disc(image, east, kRed);
  expect_disc(image, satellite_centre(30, 270), kBlue);

  // Nothing of a satellite where PRN 40 would be.
  const QPoint skipped = satellite_centre(45, 0);
  for (QPoint offset : {QPoint(0, 7), QPoint(0, -7), QPoint(-7, 0), QPoint(7, 0)}) {
    const QColor c = pixel(image, skipped + offset);
    EXPECT_TRUE(c != kGreen && c != kBlue && c != kRed);
  }
  // The PRN is written in white inside its disc.
  int white = 0;
  for (int y = -5; y <= 5; ++y)
    for (int x = -5; x <= 5; ++x) white += qGray(image.pixel(zenith + QPoint(x, y))) > 200 ? 1 : 0;
  EXPECT_GT(white, 4);
}

TEST(SkyViewPixels, EmptySkyHasNoSatellites) {
  SkyView view;
  view.set_model(FixModel{});
  const QImage image = view.render_buffer();
  int coloured = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = pixel(image, QPoint(x, y));
      coloured += (c == kGreen || c == kBlue || c == kRed) ? 1 : 0;
    }
  EXPECT_EQ(coloured, 0);
}

TEST(SkyViewPixels, SignalBarsInTheCompactView) {
  SkyView view;
  view.set_model(known_sky());
  view.set_bars_visible(true);
  const QImage image = view.render_buffer();
  ASSERT_EQ(image.height(), SkyView::kSkyHeight + SkyView::kBarsHeight);
  const int middle = BarLayout().width / 2;
  // Slot 0: level 40, green up to 40 pixels above the baseline.
  EXPECT_EQ(pixel(image, QPoint(SkyView::bar_left(0) + middle - 6, SkyView::kBarBaseline - 39)), kGreen);
  EXPECT_NE(pixel(image, QPoint(SkyView::bar_left(0) + middle, SkyView::kBarBaseline - 42)), kGreen);
  // Slot 1: no signal, no bar; the black box below the baseline is there.
  EXPECT_NE(pixel(image, QPoint(SkyView::bar_left(1) + 2, SkyView::kBarBaseline - 2)), kRed);
  EXPECT_EQ(pixel(image, QPoint(SkyView::bar_left(1) + 1, SkyView::kBarBaseline + 2)), QColor(Qt::black));
  // Slot 2: blue, level 35.
  EXPECT_EQ(pixel(image, QPoint(SkyView::bar_left(2) + 2, SkyView::kBarBaseline - 30)), kBlue);
  // Slot 3 (PRN 40) has no bar at all.
  EXPECT_NE(pixel(image, QPoint(SkyView::bar_left(3) + 1, SkyView::kBarBaseline + 2)), QColor(Qt::black));
}

TEST(SkyViewPixels, ReportedLevelsNeverDrawIntoTheSky) {
  SkyView view;
  FixModel m;
  m.inView[0] = {3, 10, 255, 200};
  view.set_model(m);
  view.set_bars_visible(true);
  const QImage image = view.render_buffer();
  EXPECT_EQ(pixel(image, QPoint(SkyView::bar_left(0) + 2, SkyView::kBarBaseline - SkyView::kMaxBarHeight + 1)), kBlue);
  EXPECT_NE(pixel(image, QPoint(SkyView::bar_left(0) + 2, SkyView::kBarBaseline - SkyView::kMaxBarHeight - 2)), kBlue);
}

TEST(SkyViewPixels, LargeFontsScaleTheView) {
  SkyView view;
  const QSize normal = view.sizeHint();
  view.set_scale(1.25);
  EXPECT_EQ(view.sizeHint(), QSize(static_cast<int>(normal.width() * 1.25), static_cast<int>(normal.height() * 1.25)));
}

// Satellites on the horizon at N, E, S and W leave the compass letters
// whole: the letters sit outside the ring a horizon satellite can reach.
TEST(SkyViewPixels, CompassLettersStayClearOfSatellites) {
  SkyView view;
  FixModel m;
  m.inView[0] = {1, 0, 40, 0};
  m.inView[1] = {2, 0, 40, 90};
  m.inView[2] = {3, 0, 40, 180};
  m.inView[3] = {4, 0, 40, 270};
  view.set_model(m);
  const QImage image = view.render_buffer();
  const QPoint centre = SkyView::buffer_point(SkyView::kFaceSize / 2, SkyView::kFaceSize / 2);
  const int r = SkyView::kLetterRadius;
  for (QPoint letter : {centre + QPoint(0, -r), centre + QPoint(r, 0), centre + QPoint(0, r), centre + QPoint(-r, 0)}) {
    int bright = 0, blue = 0;
    for (int y = -7; y <= 7; ++y)
      for (int x = -7; x <= 7; ++x) {
        const QColor c = pixel(image, letter + QPoint(x, y));
        bright += qGray(c.rgb()) > 150 ? 1 : 0;
        blue += c == kBlue ? 1 : 0;
      }
    EXPECT_GT(bright, 6) << "a letter at " << letter.x() << "," << letter.y();
    EXPECT_EQ(blue, 0) << "a satellite over the letter at " << letter.x() << "," << letter.y();
  }
  // The satellites themselves are drawn whole, inside the buffer.
  expect_disc(image, satellite_centre(0, 0), kBlue);
  expect_disc(image, satellite_centre(0, 270), kBlue);
}

// One kept buffer: a repaint with nothing new copies it, and only new
// satellites, another view or another size draw it again.
TEST(SkyViewBuffer, DrawnAgainOnlyWhenDataOrSizeChanged) {
  SkyView view;
  view.set_model(known_sky());
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.repaint();
  const int first = view.buffer_paints();
  EXPECT_EQ(first, 1);
  for (int i = 0; i < 5; ++i) view.repaint();
  view.set_model(known_sky());  // the same sky again, as every second without news
  view.repaint();
  EXPECT_EQ(view.buffer_paints(), first) << "nothing changed: the kept buffer is copied";

  FixModel moved = known_sky();
  moved.inView[2].azimuth = 275;
  view.set_model(moved);
  view.repaint();
  view.repaint();
  EXPECT_EQ(view.buffer_paints(), first + 1);

  const QSize small = view.size();
  view.set_bars_visible(true);
  view.repaint();
  EXPECT_NE(view.size(), small);
  EXPECT_EQ(view.buffer_paints(), first + 2);
  view.set_scale(1.25);
  view.repaint();
  EXPECT_EQ(view.buffer_paints(), first + 3);
  view.set_scale(1.25);
  view.repaint();
  EXPECT_EQ(view.buffer_paints(), first + 3);
  // What is on screen is what the buffer holds.
  const QImage screen = view.grab().toImage();
  EXPECT_EQ(screen.size(), view.size() * view.devicePixelRatioF());
}

// Each second's drawing stays on the window's thread: a translucent stroke
// or a smoothed copy would hand parts of it to the painter's helper threads.
// The helpers (named "Thread (pooled)") may exist from drawing the face once;
// each job handed to one wakes it and it sleeps again, which the kernel
// counts. Waited for asleep first, so that the count is settled.
// Per helper thread, by its id: how often it went to sleep so far.
struct PooledHelpers {
  std::map<std::string, long long> wakeups;
  bool asleep = true;
};

PooledHelpers pooled_helpers() {
  PooledHelpers helpers;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name != "Thread (pooled)") continue;
    std::ifstream stat(task.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'S') helpers.asleep = false;
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
        helpers.wakeups[task.path().filename().string()] = std::stoll(line.substr(24));
  }
  return helpers;
}

PooledHelpers settled_helpers() {
  PooledHelpers helpers = pooled_helpers();
  for (int i = 0; i < 500 && !helpers.asleep; ++i) {
    QTest::qWait(10);
    helpers = pooled_helpers();
  }
  return helpers;
}

TEST(SkyViewBuffer, DrawingTheSkyKeepsToTheWindowsThread) {
  SkyView view;
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  FixModel sky = known_sky();
  // The full view's size, and the compact view's smaller sky with its bars.
  for (const double scale : {1.0, 0.8}) {
    SCOPED_TRACE(scale);
    view.set_scale(scale);
    view.set_bars_visible(scale < 1);
    view.repaint();  // the face at this size, once
    const PooledHelpers before = settled_helpers();
    ASSERT_TRUE(before.asleep);
    const int paints = view.buffer_paints();
    for (int second = 0; second < 5; ++second) {
      sky.inView[2].azimuth = 270 + second;
      view.set_model(sky);
      view.repaint();
    }
    EXPECT_EQ(view.buffer_paints(), paints + 5);
    // No helper started, none woken (one may have ended, idle for long).
    for (const auto& [thread, wakeups] : settled_helpers().wakeups) {
      ASSERT_TRUE(before.wakeups.count(thread)) << "a helper thread started: " << thread;
      EXPECT_EQ(wakeups, before.wakeups.at(thread)) << "helper " << thread << " was given work";
    }
  }
}

}  // namespace
