// shoot_views: the monitor's screenshots. Runs the real monitor window
// against the receiver simulator in a private machine root and saves one
// picture of each view: the full and the compact view on NMEA output, the
// TTFF field after a hot start and a round of the views, the TTFF Test
// window at the end of a short test, the raw view on SiRF binary output,
// and the port indicator after the port's device has gone.
//
// usage: shoot_views OUT_DIR   (QT_QPA_PLATFORM=offscreen needs no display)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>

#include <plat/device_map.h>
#include <plat/machine.h>
#include <sim/receiver.h>

#include <monitor/ui/monitor_window.h>
#include <monitor/ui/user_prompt.h>

namespace {

void run_for(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Lets the window run until the condition holds or the time is up.
bool run_until(const std::function<bool()>& condition, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 50);
  return condition();
}

bool save(QWidget& window, const std::string& folder, const char* name) {
  const std::string path = folder + "/" + name;
  if (!window.grab().save(QString::fromStdString(path))) {
    std::fprintf(stderr, "shoot_views: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: shoot_views OUT_DIR\n", stderr);
    return 2;
  }
  const std::string out = argv[1];
  char pattern[] = "/tmp/merrow-shots-XXXXXX";
  const char* root = ::mkdtemp(pattern);
  if (root == nullptr) return 1;
  ::setenv(plat::kRootVariable, root, 1);

  sim::ReceiverOptions nmea;
  nmea.trackRadiusMetres = 300;
  nmea.speedKmh = 12;
  // Long enough for the TTFF counter: a fix within 5 s of a reset is taken
  // for the one from before it.
  nmea.ttffHotSeconds = 9;
  sim::Receiver nmeaReceiver(nmea);
  sim::ReceiverOptions sirf = nmea;
  sirf.protocol = sim::kProtocolSirf;
  sim::Receiver sirfReceiver(sirf);
  if (nmeaReceiver.Start() != 0 || sirfReceiver.Start() != 0) {
    std::fputs("shoot_views: the simulator did not start\n", stderr);
    return 1;
  }
  plat::MapComPort(1, nmeaReceiver.DevicePath());
  plat::MapComPort(2, sirfReceiver.DevicePath());

  QApplication app(argc, argv);
  merrow::MessageBoxPrompt prompt;
  int status = 0;
  {
    merrow::MonitorWindow window(prompt);
    window.show();
    window.start();
    run_for(6000);  // the sky fills and the values settle
    if (!save(window, out, "merrow-full.png")) status = 1;

    // A hot start: the TTFF field counts to the first fix and keeps it
    // through the compact and raw views.
    window.run_action(merrow::MonitorAction::HotStart);
    if (!run_until([&] { return window.ttff().ttff_captured(); }, 30000)) {
      std::fputs("shoot_views: no fix after the hot start\n", stderr);
      status = 1;
    }
    window.switch_view();
    run_for(3000);
    if (!save(window, out, "merrow-compact.png")) status = 1;
    window.switch_view();
    run_for(1500);
    window.switch_view();
    run_for(1500);
    if (!save(window, out, "merrow-ttff-after-views.png")) status = 1;

    // A short TTFF test of hot starts, each fix held 2 s; its end opens the
    // TTFF Test window.
    merrow::TestPlan plan;
    plan.type = merrow::ResetType::Hot;
    plan.mode = merrow::kFixesBeforeReset;
    plan.delay = 2;
    plan.durationType = merrow::kDurationRuns;
    plan.duration = 6;
    plan.logPath = std::string(root) + "/gpsApiTest.txt";
    plan.overwrite = true;
    window.start_test(plan);
    if (run_until([&] { return window.test_summary() != nullptr; }, 240000)) {
      run_for(500);
      if (!save(*window.test_summary(), out, "merrow-ttff-summary.png")) status = 1;
      window.test_summary()->close();
    } else {
      std::fputs("shoot_views: the TTFF test did not end\n", stderr);
      status = 1;
    }

    window.switch_view();
    window.switch_view();
    window.findChild<QComboBox*>("port")->setCurrentIndex(1);
    window.run_action(merrow::MonitorAction::PortReset);
    run_for(4000);
    if (!save(window, out, "merrow-raw-sirf.png")) status = 1;

    window.switch_view();
    plat::UnmapComPort(2);
    sirfReceiver.Stop();
    run_for(2500);
    if (!save(window, out, "merrow-port-missing.png")) status = 1;
  }
  nmeaReceiver.Stop();
  std::filesystem::remove_all(root);
  return status;
}
