// Pictures of tavrin's pages for the README, taken by the program's own
// windows: the main sheet connected to a simulated receiver on COM3, one
// picture per page, and the opened port list. Run it under Xvfb with a
// machine root of its own (take_screenshots.sh does both).
//
//   tavrin_grab_pages <output dir>
#include <app_style.h>
#include <connection/connection_manager.h>
#include <page/message_boxes.h>
#include <main_sheet.h>
#include <manual_connect_page.h>
#include <plat/device_map.h>
#include <port_list.h>
#include <sim/receiver.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QThread>

#include <cstdio>

namespace {

// The boxes of a connection ("Set up connection with device") are answered
// at once: the pictures show the pages, not the boxes.
class AnswerOk : public page::IMessages {
 public:
  void Show(const std::string&, page::MessageKind) override {}
  bool Ask(const std::string&) override { return true; }
};

void Settle() {
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  AppStyle::Install();  // as the program looks
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavrin_grab_pages <output dir>\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);

  sim::ReceiverOptions options;
  options.name = "Trail Mate";
  options.firmware = "3.13.1.56";
  options.variant = 2;
  sim::Receiver receiver(options);
  if (receiver.Start() != 0 || !plat::MapComPort(3, receiver.DevicePath())) {
    std::fprintf(stderr, "tavrin_grab_pages: the simulated receiver did not start\n");
    return 1;
  }
  AnswerOk answers;
  page::ReplaceMessageBoxes(&answers);
  connection::CConnectionManager manager;
  CMainDlg sheet(manager);
  sheet.OnInitDialog();
  sheet.move(20, 20);
  sheet.show();
  Settle();
  sheet.ConnectionPage()->Ports()->setCurrentIndex(2);
  sheet.ConnectionPage()->m_ManualConnect.Connect();
  // The attempt's result comes back as a queued call.
  for (int i = 0; i < 3000 && manager.Attempting(); ++i) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
  if (!manager.IsConnected()) {
    std::fprintf(stderr, "tavrin_grab_pages: no connection on COM3\n");
    return 1;
  }
  Settle();

  const char* names[] = {"connection", "navigation", "mode", "configuration", "about"};
  int failures = 0;
  for (int tab = 0; tab < 5; ++tab) {
    sheet.Tabs()->setCurrentIndex(tab);
    Settle();
    if (!sheet.grab().save(QStringLiteral("%1/tavrin-%2.png").arg(out, QLatin1String(names[tab]))))
      ++failures;
  }
  // The port list opened before a connection, as a user sees it: the
  // screen around the sheet and the popup over it.
  sheet.Tabs()->setCurrentIndex(0);
  sheet.ConnectionPage()->m_ManualConnect.Disconnect();
  PortList* ports = sheet.ConnectionPage()->Ports();
  ports->showPopup();
  Settle();
  QRect area = sheet.frameGeometry();
  area = area.united(QRect(ports->view()->mapToGlobal(QPoint(0, 0)), ports->view()->size()));
  const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
  if (!screen.copy(area.adjusted(-4, -4, 4, 4)).save(out + QStringLiteral("/tavrin-port-list.png"))) ++failures;
  ports->hidePopup();

  // The Mode page of a receiver whose firmware has no power modes: greyed,
  // with the line that says why.
  {
    sim::ReceiverOptions older = options;
    older.firmware = "3.13.1.49";
    sim::Receiver oldReceiver(older);
    if (oldReceiver.Start() != 0 || !plat::MapComPort(4, oldReceiver.DevicePath())) return 1;
    sheet.Tabs()->setCurrentIndex(0);
    sheet.ConnectionPage()->Ports()->setCurrentIndex(3);
    sheet.ConnectionPage()->m_ManualConnect.Connect();
    for (int i = 0; i < 3000 && manager.Attempting(); ++i) {
      QApplication::processEvents();
      QThread::msleep(10);
    }
    if (!manager.IsConnected()) {
      std::fprintf(stderr, "tavrin_grab_pages: no connection on COM4\n");
      return 1;
    }
    sheet.Tabs()->setCurrentIndex(2);
    Settle();
    if (!sheet.grab().save(out + QStringLiteral("/tavrin-mode-no-power-modes.png"))) ++failures;
    sheet.ConnectionPage()->m_ManualConnect.Disconnect();
    plat::UnmapComPort(4);
  }
  page::ReplaceMessageBoxes(nullptr);
  return failures == 0 ? 0 : 1;
}
