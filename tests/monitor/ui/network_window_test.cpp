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
  // The name may be shortened to the indicator's room; the whole of it is
  // in the list and the tooltip.
  EXPECT_EQ(w.findChild<QComboBox*>("port")->currentText(), QString::fromStdString(url));
  EXPECT_TRUE(portState->text() == QString::fromStdString(url) || portState->toolTip().startsWith(url.c_str()))
      << portState->text().toStdString();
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

}  // namespace
