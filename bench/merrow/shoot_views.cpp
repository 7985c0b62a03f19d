// shoot_views: the monitor's screenshots. Runs the real monitor window
// against the receiver simulator in a private machine root and saves one
// picture of each view: the full and the compact view on NMEA output, the
// TTFF field after a hot start and a round of the views, the TTFF Test
// window at the end of a short test, the raw view on SiRF binary output,
// the port indicator after the port's device has gone, and the window
// watching a network source (tcp://127.0.0.1:PORT, the simulator's output
// served over TCP).
//
// usage: shoot_views OUT_DIR [network]   (network: that picture alone;
//        QT_QPA_PLATFORM=offscreen needs no display)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>

#include <plat/device_map.h>
#include <plat/machine.h>
#include <sim/receiver.h>

#include <plat/registry.h>

#include <monitor/source.h>
#include <monitor/startup.h>
#include <monitor/ui/monitor_window.h>
#include <monitor/ui/user_prompt.h>
#include <monitor/wakeup.h>

namespace {

// Serves what a simulated receiver writes to its port to one TCP client at
// a time, as a serial-to-network converter does.
class TcpRelay {
 public:
  explicit TcpRelay(const std::string& device) : device_(device) {}
  ~TcpRelay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
  }

  // Listens on 127.0.0.1, on 10110 (the port NMEA over TCP commonly uses)
  // when it is free; the port, or 0 on failure.
  uint16_t start() {
    for (const uint16_t wanted : {uint16_t{10110}, uint16_t{0}}) {
      listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(wanted);
      socklen_t size = sizeof address;
      if (listen_ >= 0 && ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          ::listen(listen_, 4) == 0 && ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        thread_ = std::thread([this] { run(); });
        return ntohs(address.sin_port);
      }
      if (listen_ >= 0) ::close(listen_);
      listen_ = -1;
    }
    return 0;
  }

 private:
  void run() {
    merrow::SourceAddress address;
    address.kind = merrow::SourceKind::Device;
    address.path = device_;
    const std::unique_ptr<merrow::Source> port = merrow::make_source(address, 57600);
    merrow::Wakeup never;
    if (port->open(never) != 0) {
      std::fprintf(stderr, "shoot_views: cannot open %s\n", device_.c_str());
      return;
    }
    int client = -1;
    uint8_t buffer[4096];
    while (!stop_) {
      pollfd fds[2] = {{listen_, POLLIN, 0}, {port->fd(), POLLIN, 0}};
      if (::poll(fds, 2, 100) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int accepted = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted >= 0) {
          if (client >= 0) ::close(client);
          client = accepted;
        }
      }
      size_t got = 0;
      if ((fds[1].revents & POLLIN) && port->read(buffer, sizeof buffer, &got) == 0 && got > 0 && client >= 0 &&
          ::send(client, buffer, got, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) {
        ::close(client);
        client = -1;
      }
    }
    if (client >= 0) ::close(client);
  }

  std::string device_;
  int listen_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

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

// The window as it starts on a stored network source: a simulated receiver
// served over TCP, watched until the fix and the sky are there.
bool shoot_network(const sim::ReceiverOptions& options, merrow::UserPrompt& prompt, const std::string& out) {
  sim::Receiver receiver(options);
  if (receiver.Start() != 0) {
    std::fputs("shoot_views: the simulator did not start\n", stderr);
    return false;
  }
  TcpRelay relay(receiver.DevicePath());
  const uint16_t port = relay.start();
  if (port == 0) {
    std::fputs("shoot_views: no TCP port to listen on\n", stderr);
    return false;
  }
  const std::string url = "tcp://127.0.0.1:" + std::to_string(port);
  auto key = plat::RegKey::Create(merrow::kMonitorOptionsKey);
  if (!key || !key->SetString(merrow::kNetworkSourceValue, url)) return false;
  merrow::MonitorWindow window(prompt);
  window.show();
  window.start();
  auto* latitude = window.findChild<QLabel*>("latitude");
  if (!run_until([&] { return latitude != nullptr && !latitude->text().isEmpty(); }, 20000)) {
    std::fprintf(stderr, "shoot_views: no fix from %s\n", url.c_str());
    return false;
  }
  run_for(3000);  // the sky fills and the values settle
  const bool saved = save(window, out, "merrow-network.png");
  window.close();
  receiver.Stop();
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  const bool networkOnly = argc == 3 && std::strcmp(argv[2], "network") == 0;
  if (argc != 2 && !networkOnly) {
    std::fputs("usage: shoot_views OUT_DIR [network]\n", stderr);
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
  if (networkOnly) {
    status = shoot_network(nmea, prompt, out) ? 0 : 1;
    nmeaReceiver.Stop();
    sirfReceiver.Stop();
    std::filesystem::remove_all(root);
    return status;
  }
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
  if (!shoot_network(nmea, prompt, out)) status = 1;
  nmeaReceiver.Stop();
  std::filesystem::remove_all(root);
  return status;
}
