// The monitor window: its value texts, the only-when-changed rule, blanking,
// the views, start-up and the actions against the simulated receiver.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QScrollBar>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <plat/device_map.h>
#include <plat/machine.h>
#include <plat/registry.h>
#include <sim/receiver.h>

#include "../../platform/temp_root.h"
#include <monitor/ui/about_dialog.h>
#include "fake_prompt.h"
#include <monitor/ui/monitor_window.h>
#include <monitor/ui/port_combo_box.h>
#include <monitor/ui/sky_view.h>

namespace {

using namespace merrow;
using merrow_test::FakePrompt;

MonitorWindow::Options quiet_options() {
  MonitorWindow::Options options;
  options.startupRetryMs = 5;
  options.startTimer = false;
  return options;
}

QString label(const MonitorWindow& w, const char* name) {
  const auto* l = w.findChild<QLabel*>(name);
  EXPECT_NE(l, nullptr) << name;
  return l ? l->text() : QString();
}

bool shown(const MonitorWindow& w, const char* name) {
  const auto* widget = w.findChild<QWidget*>(name);
  return widget != nullptr && widget->isVisibleTo(&w);
}

FixModel moving_fix() {
  FixModel m;
  m.fixValid = 1;
  m.fixQuality = 1;
  m.fixMode = 3;
  m.year = 2024;
  m.month = 5;
  m.day = 1;
  m.hour = 13;
  m.minute = 4;
  m.second = 59;
  m.latitude = -33856000;
  m.longitude = 151215000;
  m.speed = 1234;
  m.course = 84;
  m.altitude = 58;
  m.hdop = 9;
  m.pdop = 17;
  m.binaryHdop = 2.2f;
  m.timeOfWeek = 308699;
  m.week = 2312;
  return m;
}

class MonitorWindowTest : public ::testing::Test {
 protected:
  TempRoot root_;
  FakePrompt prompt_;
};

TEST_F(MonitorWindowTest, NmeaValues) {
  MonitorWindow w(prompt_, quiet_options());
  EXPECT_EQ(w.windowTitle(), "Merrow");
  w.show_snapshot(moving_fix(), false);
  EXPECT_EQ(label(w, "date"), "2024/05/01");
  EXPECT_EQ(label(w, "time"), "13:04:59");
  EXPECT_EQ(label(w, "latitude"), " 33  deg 51' 21.60\" S");
  EXPECT_EQ(label(w, "longitude"), "151 deg 12' 54.00\" E");
  EXPECT_EQ(label(w, "compactLatitude"), label(w, "latitude"));
  EXPECT_EQ(label(w, "speed"), "12 KM/Hr");
  EXPECT_EQ(label(w, "hdop"), "0.9");
  EXPECT_EQ(label(w, "pdop"), "1.7");
  EXPECT_EQ(label(w, "altitude"), "58 M");
  EXPECT_EQ(label(w, "course"), "84 Degree");
  EXPECT_EQ(label(w, "fixState"), "3D");
  EXPECT_EQ(label(w, "compactFixState"), "3D");
  EXPECT_TRUE(shown(w, "date"));
  EXPECT_FALSE(shown(w, "timeOfWeek"));
}

TEST_F(MonitorWindowTest, BinaryValues) {
  MonitorWindow w(prompt_, quiet_options());
  FixModel m = moving_fix();
  m.speed = 12;  // whole km/h from binary data
  m.fixMode = 0;
  w.show_snapshot(m, true);
  EXPECT_EQ(label(w, "speed"), "12 KM/Hr");
  EXPECT_EQ(label(w, "hdop"), "2.2");
  EXPECT_EQ(label(w, "pdop"), "") << "SiRF output carries no PDOP";
  EXPECT_EQ(label(w, "timeOfWeek"), "308699");
  EXPECT_EQ(label(w, "week"), "2312");
  EXPECT_EQ(label(w, "fixState"), "Fix");
  EXPECT_TRUE(shown(w, "timeOfWeek"));
  EXPECT_TRUE(shown(w, "week"));
  EXPECT_FALSE(shown(w, "date"));
  EXPECT_FALSE(shown(w, "time"));
}

TEST_F(MonitorWindowTest, WritesOnlyWhatChanged) {
  MonitorWindow w(prompt_, quiet_options());
  FixModel m = moving_fix();
  w.show_snapshot(m, false);
  // Marks that a rewrite would replace.
  w.findChild<QLabel*>("speed")->setText("mark");
  w.findChild<QLabel*>("latitude")->setText("mark");
  w.show_snapshot(m, false);
  EXPECT_EQ(label(w, "speed"), "mark");
  m.speed = 5000;
  w.show_snapshot(m, false);
  EXPECT_EQ(label(w, "speed"), "50 KM/Hr");
  EXPECT_EQ(label(w, "latitude"), "mark");
  // A view switch is a full redraw: everything is written again.
  w.switch_view();
  w.show_snapshot(m, false);
  EXPECT_EQ(label(w, "latitude"), " 33  deg 51' 21.60\" S");
}

TEST_F(MonitorWindowTest, BlanksAfterFiveSecondsWithoutData) {
  MonitorWindow w(prompt_, quiet_options());
  w.show_snapshot(moving_fix(), false);
  w.link().parser().set_last_data_tick(plat::GetTickCount() - 6000);
  w.tick();
  for (const char* name : {"date", "time", "latitude", "longitude", "speed", "hdop", "fixState", "compactLatitude"})
    EXPECT_EQ(label(w, name), "") << name;
}

// Without a fix there is no position, speed or DOP to show, and before a
// date came there is none either: blank, never zeros that look like values.
TEST_F(MonitorWindowTest, NoFixShowsNoValues) {
  MonitorWindow w(prompt_, quiet_options());
  w.show_snapshot(moving_fix(), false);
  FixModel noFix = moving_fix();  // what a receiver keeps sending after a reset
  noFix.fixValid = 0;
  noFix.fixQuality = 0;
  noFix.fixMode = 1;
  w.show_snapshot(noFix, false);
  EXPECT_EQ(label(w, "fixState"), "No Fix");
  EXPECT_EQ(label(w, "compactFixState"), "No Fix");
  for (const char* name : {"latitude", "longitude", "altitude", "speed", "course", "hdop", "pdop", "compactLatitude"})
    EXPECT_EQ(label(w, name), "") << name;
  EXPECT_EQ(label(w, "date"), "2024/05/01") << "the receiver's clock is still true";

  w.show_snapshot(FixModel{}, false);
  EXPECT_EQ(label(w, "date"), "");
  EXPECT_EQ(label(w, "time"), "");
  w.show_snapshot(FixModel{}, true);
  EXPECT_EQ(label(w, "timeOfWeek"), "");
  EXPECT_EQ(label(w, "week"), "");
  EXPECT_EQ(label(w, "fixState"), "No Fix");
}

// The window has one size per view, whatever the indicator or the Action
// button say, and the compact view is the smaller one.
TEST_F(MonitorWindowTest, OneSizePerViewAndTheCompactOneIsSmaller) {
  MonitorWindow w(prompt_, quiet_options());
  w.show();
  QApplication::processEvents();
  const QSize full = w.size();
  w.findChild<QComboBox*>("port")->setCurrentIndex(98);
  w.run_action(MonitorAction::PortReset);  // COM99, not in the device map
  w.tick();
  QApplication::processEvents();
  EXPECT_EQ(label(w, "portState"), "COM99 missing");
  EXPECT_EQ(w.size(), full);
  w.show_snapshot(moving_fix(), true);
  QApplication::processEvents();
  EXPECT_EQ(w.size(), full);

  w.switch_view();
  QApplication::processEvents();
  const QSize compact = w.size();
  EXPECT_LT(compact.height(), full.height());
  EXPECT_LE(compact.width(), full.width());
  w.show_snapshot(moving_fix(), false);
  QApplication::processEvents();
  EXPECT_EQ(w.size(), compact);
}

TEST_F(MonitorWindowTest, ViewsAndTheirControls) {
  MonitorWindow w(prompt_, quiet_options());
  EXPECT_EQ(w.view(), MonitorWindow::kFullView);
  EXPECT_FALSE(w.sky_view()->bars_visible());
  EXPECT_FALSE(shown(w, "baud"));
  const int fullHeight = w.sky_view()->height();

  w.switch_view();
  EXPECT_EQ(w.view(), MonitorWindow::kCompactView);
  EXPECT_TRUE(w.sky_view()->bars_visible());
  EXPECT_TRUE(w.sky_view()->zooming());
  EXPECT_LT(w.sky_view()->height(), fullHeight) << "drawn smaller, bars included";
  EXPECT_TRUE(shown(w, "baud"));
  EXPECT_TRUE(shown(w, "compactLatitude"));

  w.switch_view();
  EXPECT_EQ(w.view(), MonitorWindow::kRawView);
  auto* about = w.findChild<QPushButton*>("about");
  EXPECT_TRUE(shown(w, "rawLines"));
  EXPECT_EQ(about->text(), "Pause");
  about->click();
  EXPECT_TRUE(w.paused());
  EXPECT_EQ(about->text(), "Continue");

  w.switch_view();
  EXPECT_EQ(w.view(), MonitorWindow::kFullView);
  EXPECT_EQ(about->text(), "About");
  EXPECT_EQ(label(w, "ttff"), "") << "the TTFF field holds a time to first fix or nothing, never the line rate";
}

TEST_F(MonitorWindowTest, ControlsAndAbout) {
  MonitorWindow w(prompt_, quiet_options());
  auto* actions = w.findChild<QComboBox*>("actions");
  ASSERT_NE(actions, nullptr);
  QStringList items;
  for (int i = 0; i < actions->count(); ++i) items << actions->itemText(i);
  EXPECT_EQ(items, (QStringList{"Port Reset", "Cold Start", "Warm Start", "Hot Start"}));
  auto* ports = w.findChild<QComboBox*>("port");
  EXPECT_EQ(ports->itemText(0), "COM1");
  EXPECT_EQ(ports->itemText(98), "COM99");
  EXPECT_EQ(ports->itemText(99), "Network...");
  EXPECT_EQ(ports->count(), 100);
  EXPECT_FALSE(shown(w, "portState")) << "hidden until the port is tried";
  AboutDialog about;
  EXPECT_EQ(about.findChild<QLabel*>("version")->text(), "Merrow V1.0.5.33");
}

// The lamp beside the port: its colour is what the user reads first.
bool lamp_is_red(const MonitorWindow& w) {
  const auto* lamp = w.findChild<QLabel*>("portLamp");
  if (lamp == nullptr || lamp->pixmap().isNull()) return false;
  const QImage image = lamp->pixmap().toImage();
  const QColor centre(image.pixel(image.width() / 2, image.height() / 2));
  return centre.red() > 2 * centre.green();
}

// About twelve rows at a time, and the ports that exist in bold, checked
// again when the list opens; the entries themselves stay COM1 to COM99.
TEST_F(MonitorWindowTest, PortListMarksThePortsThatExist) {
  const std::string device = (root_.path() / "ttyFAKE3").string();
  QFile(QString::fromStdString(device)).open(QIODevice::WriteOnly);
  ASSERT_TRUE(plat::MapComPort(3, device));
  ASSERT_TRUE(plat::MapComPort(4, (root_.path() / "gone").string()));  // mapped, no device
  MonitorWindow w(prompt_, quiet_options());
  auto* ports = w.findChild<PortComboBox*>("port");
  ASSERT_NE(ports, nullptr);
  EXPECT_EQ(ports->maxVisibleItems(), 12);
  EXPECT_TRUE(ports->marked(2));
  EXPECT_FALSE(ports->marked(3));
  EXPECT_FALSE(ports->marked(0));
  EXPECT_EQ(ports->itemText(2), "COM3");

  ASSERT_TRUE(plat::MapComPort(6, device));
  ASSERT_TRUE(plat::UnmapComPort(3));
  w.show();
  ports->showPopup();
  EXPECT_TRUE(ports->marked(5));
  EXPECT_FALSE(ports->marked(2));
  ports->hidePopup();
}

// A Port Reset to a port that is not there: the indicator says so in red,
// and the values are blank rather than zeros, with no TTFF counting.
TEST_F(MonitorWindowTest, FailedPortResetShowsNothingFalse) {
  MonitorWindow w(prompt_, quiet_options());
  w.show_snapshot(moving_fix(), false);
  w.findChild<QComboBox*>("port")->setCurrentIndex(6);
  w.run_action(MonitorAction::PortReset);
  EXPECT_FALSE(w.link().is_open());
  EXPECT_EQ(label(w, "portState"), "COM7 missing");
  EXPECT_TRUE(lamp_is_red(w));
  for (int i = 0; i < 3; ++i) w.tick();
  for (const char* name : {"date", "time", "latitude", "longitude", "speed", "fixState", "ttff", "compactDate"})
    EXPECT_EQ(label(w, name), "") << name;
  EXPECT_EQ(w.ttff().ttff_counter(), 0);
  EXPECT_EQ(label(w, "portState"), "COM7 missing");
}

TEST_F(MonitorWindowTest, PortThatCannotOpenEndsStartUp) {
  plat::RegKey::Create("SOFTWARE\\Tavrin\\Options")->SetDword("ComPort", 200);
  MonitorWindow w(prompt_, quiet_options());
  QSignalSpy failed(&w, &MonitorWindow::startup_failed);
  w.start();
  ASSERT_TRUE(failed.wait(10000));
  EXPECT_EQ(label(w, "portState"), "COM is off");
  EXPECT_TRUE(shown(w, "portState"));
  EXPECT_EQ(prompt_.shown, QStringList{"stop|BlueTooth|Please run  Orletta first"});
}

TEST_F(MonitorWindowTest, TestSettingsAreSavedAtExit) {
  {
    MonitorWindow w(prompt_, quiet_options());
    TestPlan plan;
    plan.type = ResetType::OnOff;
    plan.mode = kFixesBeforeReset;
    plan.delay = 17;
    plan.durationType = kDurationRuns;
    plan.duration = 4;
    plan.logPath = (root_.path() / "log.txt").string();
    w.start_test(plan);
    EXPECT_EQ(w.findChild<QPushButton*>("action")->text(), "3 Times");
  }
  const TestSettings saved = load_test_settings();
  EXPECT_EQ(saved, (TestSettings{3, kDurationRuns, 4, 0, 17, kFixesBeforeReset}));
}

class MonitorWindowSim : public MonitorWindowTest {
 protected:
  void SetUp() override {
    sim::ReceiverOptions options;
    options.epochMs = 200;
    options.ttffScale = 0.02;
    receiver_ = std::make_unique<sim::Receiver>(options);
    ASSERT_EQ(receiver_->Start(), 0);
    ASSERT_TRUE(plat::MapComPort(1, receiver_->DevicePath()));  // COM1: no ComPort stored
  }
  void TearDown() override { receiver_->Stop(); }

  // Ticks the window every 100 ms until the condition holds.
 public:
  static bool tick_until(MonitorWindow& w, const std::function<bool()>& condition, int ticks = 150) {
    for (int i = 0; i < ticks && !condition(); ++i) {
      QTest::qWait(100);
      w.tick();
    }
    return condition();
  }

  std::unique_ptr<sim::Receiver> receiver_;
};

TEST_F(MonitorWindowSim, ShowsTheReceiverAndResetsIt) {
  MonitorWindow w(prompt_, quiet_options());
  w.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.link().is_open(); }, 10000));
  EXPECT_EQ(label(w, "portState"), "COM1");
  EXPECT_EQ(w.findChild<QComboBox*>("port")->currentText(), "COM1");
  ASSERT_TRUE(tick_until(w, [&] { return label(w, "fixState") == "3D"; }));
  EXPECT_TRUE(label(w, "latitude").endsWith("\" N"));

  w.run_action(MonitorAction::ColdStart);
  EXPECT_EQ(w.ttff().hold_ticks(), 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return receiver_->LastReset() == sim::ResetKind::Cold; }, 10000));
  EXPECT_EQ(receiver_->ReceivedSentences().back(), "$PSRF104,0,0,0,96000,237759,922,12,4*2E");
  // The hold: three ticks do nothing.
  for (int i = 0; i < 3; ++i) w.tick();
  EXPECT_EQ(w.ttff().hold_ticks(), 0);
  EXPECT_EQ(w.ttff().seconds_since_reset(), 0);
  // The TTFF counter runs while the receiver has no fix and shows in its label.
  ASSERT_TRUE(tick_until(w, [&] { return w.ttff().ttff_counter() > 0; }));
  EXPECT_TRUE(label(w, "ttff").startsWith("0:00:0"));
  // Through the compact and raw views and back, the field keeps the count.
  const QString counted = label(w, "ttff");
  for (int i = 0; i < MonitorWindow::kViewCount; ++i) w.switch_view();
  ASSERT_EQ(w.view(), MonitorWindow::kFullView);
  EXPECT_EQ(label(w, "ttff"), counted);

  w.run_action(MonitorAction::PortReset);
  EXPECT_TRUE(w.link().is_open());
  EXPECT_EQ(w.link().port(), 1);
  EXPECT_EQ(w.findChild<QComboBox*>("actions")->count(), 4);
  ASSERT_TRUE(tick_until(w, [&] { return label(w, "fixState") == "3D"; }));
  EXPECT_EQ(label(w, "portState"), "COM1");
  EXPECT_FALSE(lamp_is_red(w));
}

// After a cold start the receiver has no fix: "No Fix" with no position
// beside it, in NMEA output and in SiRF binary output alike.
void expect_no_fix_after_cold_start(MonitorWindow& w) {
  w.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.link().is_open(); }, 10000));
  ASSERT_TRUE(MonitorWindowSim::tick_until(w, [&] { return label(w, "fixState") == "3D"; }));
  EXPECT_FALSE(label(w, "latitude").isEmpty());
  w.run_action(MonitorAction::ColdStart);
  ASSERT_TRUE(MonitorWindowSim::tick_until(w, [&] { return w.ttff().ttff_counter() > 1; }));
  EXPECT_EQ(label(w, "fixState"), "No Fix");
  for (const char* name : {"latitude", "longitude", "altitude", "speed", "hdop", "compactLatitude"})
    EXPECT_EQ(label(w, name), "") << name;
}

TEST_F(MonitorWindowSim, NoFixAfterColdStartInNmea) {
  MonitorWindow w(prompt_, quiet_options());
  expect_no_fix_after_cold_start(w);
  EXPECT_FALSE(w.link().parser().binary_mode());
}

class MonitorWindowSirfSim : public MonitorWindowSim {
 protected:
  void SetUp() override {
    sim::ReceiverOptions options;
    options.epochMs = 200;
    options.ttffScale = 0.02;
    options.ttffColdSeconds = 400;  // stays without a fix for a while after the reset
    options.protocol = sim::kProtocolSirf;
    receiver_ = std::make_unique<sim::Receiver>(options);
    ASSERT_EQ(receiver_->Start(), 0);
    ASSERT_TRUE(plat::MapComPort(1, receiver_->DevicePath()));
  }
};

TEST_F(MonitorWindowSirfSim, NoFixAfterColdStartInSirf) {
  MonitorWindow w(prompt_, quiet_options());
  expect_no_fix_after_cold_start(w);
  EXPECT_TRUE(w.link().parser().binary_mode());
}

// Binary output in the raw view: a line per frame with its id, length and
// payload, the newest at the bottom, and the list follows the stream.
TEST_F(MonitorWindowSirfSim, RawViewShowsFramesAndFollowsTheStream) {
  MonitorWindow w(prompt_, quiet_options());
  w.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.link().is_open(); }, 10000));
  w.switch_view();
  w.switch_view();
  ASSERT_EQ(w.view(), MonitorWindow::kRawView);
  w.show();
  auto* list = w.findChild<QListWidget*>("rawLines");
  auto lines = [&] {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  };
  ASSERT_TRUE(tick_until(w, [&] { return list->count() >= 20; }));
  bool sawNavigation = false;
  for (int i = 0; i < list->count(); ++i) {
    const QString line = list->item(i)->text();
    EXPECT_TRUE(line.startsWith("SiRF id ")) << line.toStdString();
    if (line.startsWith("SiRF id 2, 41 bytes: 02 ")) sawNavigation = true;
  }
  EXPECT_TRUE(sawNavigation);
  const QStringList before = lines();
  ASSERT_TRUE(tick_until(w, [&] { return lines() != before; }));
  QApplication::processEvents();
  EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
}

// The indicator after 5 s without data, and after the port's device is gone.
TEST_F(MonitorWindowSim, IndicatorSaysWhenDataStopsAndThePortVanishes) {
  MonitorWindow w(prompt_, quiet_options());
  w.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.link().is_open(); }, 10000));
  ASSERT_TRUE(tick_until(w, [&] { return label(w, "fixState") == "3D"; }));
  EXPECT_EQ(label(w, "portState"), "COM1");
  EXPECT_FALSE(lamp_is_red(w));

  receiver_->SetSilent(true);
  // 5 s of silence, not waited for: the last data is made older until what
  // was still on its way has arrived and nothing comes any more.
  bool silent = false;
  for (int i = 0; i < 50 && !silent; ++i) {
    QTest::qWait(100);
    w.link().parser().set_last_data_tick(plat::GetTickCount() - 5100);
    w.tick();
    silent = label(w, "portState") == "No data";
  }
  EXPECT_TRUE(silent) << label(w, "portState").toStdString();
  EXPECT_TRUE(lamp_is_red(w));
  EXPECT_EQ(label(w, "latitude"), "");

  receiver_->Stop();
  ASSERT_TRUE(plat::UnmapComPort(1));
  ASSERT_TRUE(tick_until(w, [&] { return label(w, "portState") == "COM1 missing"; }, 30));
  EXPECT_TRUE(lamp_is_red(w));
}

}  // namespace
