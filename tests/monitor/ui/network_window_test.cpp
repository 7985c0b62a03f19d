// The window on a network source: the stored gpsd source opens at start,
// the indicator and the port list name it, and the resets are greyed, as
// gpsd takes no commands for the receiver it shares.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QTest>

#include <plat/registry.h>

#include "../../platform/temp_root.h"
#include "../tcp_server.h"
#include "../test_support.h"
#include "fake_prompt.h"
#include <monitor/startup.h>
#include <monitor/ui/monitor_window.h>

namespace {

using namespace std::chrono_literals;
using namespace merrow;

bool resets_enabled(MonitorWindow& w) {
  auto* model = qobject_cast<QStandardItemModel*>(w.findChild<QComboBox*>("actions")->model());
  bool all = true;
  for (int row = 1; row < model->rowCount(); ++row) all = all && model->item(row)->isEnabled();
  return all;
}

TEST(MonitorWindowNetwork, StoredGpsdSourceIsWatchedWithoutResets) {
  TempRoot root;
  merrow_test::FakePrompt prompt;
  monitor_test::TcpServer gpsd;
  ASSERT_TRUE(gpsd.ok());
  const std::string url = gpsd.url("gpsd");
  ASSERT_TRUE(plat::RegKey::Create(kMonitorOptionsKey)->SetString(kNetworkSourceValue, url));

  MonitorWindow::Options options;
  options.startTimer = false;
  MonitorWindow w(prompt, options);
  w.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.link().is_open(); }, 10000));
  const int peer = gpsd.accept_one(10s);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(monitor_test::send_text(
      peer, "{\"class\":\"VERSION\"}\r\n" +
                monitor_test::sentence("GPRMC,123519,A,4807.038,N,01131.000,E,000.0,000.0,230394,,")));
  auto* portState = w.findChild<QLabel*>("portState");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        w.tick();
        return !w.findChild<QLabel*>("latitude")->text().isEmpty();
      },
      10000));
  // The indicator has room for a source on the local network, so the user
  // sees which one is watched.
  EXPECT_EQ(w.findChild<QComboBox*>("port")->currentText(), QString::fromStdString(url));
  EXPECT_EQ(portState->text(), QString::fromStdString(url));
  EXPECT_FALSE(resets_enabled(w));
  EXPECT_EQ(w.findChild<QComboBox*>("actions")->currentIndex(), 0);

  // Back to a port: the resets are there again, and the next start uses
  // ComPort.
  w.findChild<QComboBox*>("port")->setCurrentIndex(2);
  w.run_action(MonitorAction::PortReset);
  EXPECT_TRUE(resets_enabled(w));
  EXPECT_EQ(stored_source().kind, SourceKind::Port);
  ::close(peer);
}

// A source nobody answers: the indicator names it as failed and its tooltip
// says that merrow keeps trying, so the user knows there is nothing to do
// but wait for the far end (or enter another source).
TEST(MonitorWindowNetwork, UnreachableSourceSaysItIsTriedAgain) {
  TempRoot root;
  merrow_test::FakePrompt prompt;
  const std::string url = "tcp://127.0.0.1:" + std::to_string(monitor_test::unused_port());
  ASSERT_TRUE(plat::RegKey::Create(kMonitorOptionsKey)->SetString(kNetworkSourceValue, url));

  MonitorWindow::Options options;
  options.startTimer = false;
  MonitorWindow w(prompt, options);
  w.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.link().is_open(); }, 10000));
  w.tick();
  auto* portState = w.findChild<QLabel*>("portState");
  const QString whole = QString::fromStdString(url) + " failed";
  EXPECT_TRUE(portState->text() == whole || portState->toolTip().startsWith(whole)) << portState->text().toStdString();
  EXPECT_TRUE(portState->toolTip().contains("tries again every 3 s")) << portState->toolTip().toStdString();
  EXPECT_TRUE(prompt.shown.isEmpty()) << "a network source never stops the start";
  EXPECT_TRUE(resets_enabled(w)) << "a plain TCP stream takes commands once connected";
}

}  // namespace
