// download_screenshots: pictures of the real Download page on the sheet,
// before, during and after a download from the simulated receiver (paced at
// the line rate, so that "during" can be caught); a receiver lost in the
// middle of a download, with the real message boxes one after the other;
// and the Connect to Map dialog with and without the pair of linked ports.
// Run it under Xvfb (xvfb-run) for the desktop's look; the boxes of the
// first pictures are answered and kept off them.
//
//   download_screenshots <output dir>
#include <app_style.h>
#include <connection/connection_manager.h>
#include <datalog/connect_to_map_dialog.h>
#include <datalog/download.h>
#include <datalog/download_page.h>
#include <datalog/sheet_option.h>
#include <datalog/virtual_pair.h>
#include <main_sheet.h>
#include <manual_connect_page.h>
#include <port_list.h>
#include <page/message_boxes.h>
#include <plat/device_map.h>
#include <plat/machine.h>
#include <plat/registry.h>
#include <sim/receiver.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

class Answers : public page::IMessages {
 public:
  void Show(const std::string& text, page::MessageKind) override {
    std::printf("message: %s\n", text.c_str());
  }
  bool Ask(const std::string& text) override {
    std::printf("question: %s (Cancel)\n", text.c_str());
    return false;
  }
};

void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

bool PumpUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return done();
}

// The screen around the window and the message box over it.
bool SaveScreen(const QWidget& window, const QWidget* box, const std::filesystem::path& file) {
  QRect area = window.frameGeometry();
  if (box) area = area.united(box->frameGeometry());
  const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
  const bool saved = screen.copy(area.adjusted(-8, -8, 8, 8)).save(QString::fromStdString(file.string()));
  std::printf("%s %s\n", saved ? "saved" : "could not save", file.c_str());
  return saved;
}

// Real message boxes, each looked at as it opens: `look` gets the box and
// the number of boxes open at that moment; the box is closed with OK after
// `holdMs` on screen.
class BoxWatcher {
 public:
  BoxWatcher(int holdMs, std::function<void(QMessageBox*, int open)> look)
      : holdMs_(holdMs), look_(std::move(look)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start(20);
  }
  int Seen() const { return seen_; }

 private:
  void Tick() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
      current_ = nullptr;
      return;
    }
    if (box != current_) {
      current_ = box;
      clock_.start();
      return;
    }
    if (clock_.elapsed() < holdMs_ || looked_ == box) return;
    looked_ = box;
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++open;
    ++seen_;
    look_(box, open);
    box->defaultButton()->click();
  }

  int holdMs_;
  std::function<void(QMessageBox*, int)> look_;
  QTimer timer_;
  QElapsedTimer clock_;
  QMessageBox* current_ = nullptr;
  QMessageBox* looked_ = nullptr;
  int seen_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: download_screenshots <output dir>\n");
    return 2;
  }
  const std::filesystem::path out = std::filesystem::absolute(argv[1]);
  char pattern[] = "/tmp/orletta-shots-XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern);
  setenv(plat::kRootVariable, root.c_str(), 1);
  setenv("ORLETTA_LANG", "en", 1);
  QApplication app(argc, argv);
  AppStyle::Install();  // as the program looks
  Answers answers;
  page::ReplaceMessageBoxes(&answers);

  auto key = plat::RegKey::Create(connection::kRegistryKey);
  key->SetDword("ComPort", 3);
  key->SetString("MapApp", "");
  datalog::SetDatalogPagesShown(true);

  sim::ReceiverOptions options;
  options.name = "Trail Mate";
  options.firmware = "3.13.1.56";
  options.logRecords = 2400;
  options.logSeed = 3;
  options.pace = true;
  sim::Receiver receiver(options);
  if (receiver.Start() != 0 || !plat::MapComPort(3, receiver.DevicePath())) return 1;

  int result = 1;
  {
    connection::CConnectionManager manager;
    CMainDlg sheet(manager);
    sheet.OnInitDialog();
    sheet.move(20, 20);
    sheet.show();
    Pump(300);
    // Connected as a user connects, on the Connection page: its battery
    // poll runs from then on, and finds a lost receiver. The attempt's
    // result comes back as a queued call.
    sheet.ConnectionPage()->Ports()->setCurrentIndex(2);
    sheet.ConnectionPage()->m_ManualConnect.Connect();
    if (!PumpUntil([&manager] { return !manager.Attempting(); }, 30000) || !manager.IsConnected()) return 1;
    auto* page = sheet.DownloadPage();
    sheet.Tabs()->setCurrentIndex(sheet.Tabs()->indexOf(sheet.Pages()[6]));
    auto* mode = qobject_cast<QComboBox*>(page->ControlWidget(datalog::CDownload::kIdMode));
    auto* name = qobject_cast<QLineEdit*>(page->ControlWidget(datalog::CDownload::kIdFileName));
    auto* start = qobject_cast<QPushButton*>(page->ControlWidget(datalog::CDownload::kIdStart));
    auto* bar = qobject_cast<QProgressBar*>(page->ControlWidget(datalog::CDownload::kIdProgress));
    auto shot = [&](const char* which) {
      Pump(400);
      const auto file = out / (std::string("tavrin-download-") + which + ".png");
      sheet.grab().save(QString::fromStdString(file.string()));
      std::printf("saved %s\n", file.c_str());
    };
    // Before: the log queried, a file chosen, ready to start.
    mode->setCurrentIndex(datalog::CDownload::kQueryInfo);
    start->click();
    // The query runs on the link's owner; the page waits for its answer.
    PumpUntil([&] { return !manager.Owner().Busy() && start->isEnabled(); }, 30000);
    mode->setCurrentIndex(datalog::CDownload::kDownloadOnly);
    // A name relative to the working folder, as a user may type it.
    std::filesystem::current_path(root);
    name->setText(QStringLiteral("trip-2026-12-08.txt"));
    shot("before");
    start->click();
    PumpUntil([&] { return bar->value() >= 37; }, 120000);
    shot("during");
    PumpUntil([&] { return !manager.DownloadActive() && start->isEnabled(); }, 240000);
    shot("after");

    // The receiver lost at a third of a download: the count of what came,
    // and the broken link only after that box is closed, never on top of it.
    // The first box stays up past three battery polls (2 s apart).
    page::ReplaceMessageBoxes(nullptr);
    sheet.Tabs()->setCurrentIndex(sheet.Tabs()->indexOf(sheet.Pages()[6]));
    Pump(200);
    // The page stays in front afterwards, with what it says.
    qobject_cast<QCheckBox*>(page->ControlWidget(datalog::CDownload::kIdProcessAfter))->setChecked(false);
    name->setText(QStringLiteral("trip-lost.txt"));
    int mostAtOnce = 0;
    const char* lostShots[] = {"tavrin-download-lost.png", "tavrin-download-lost-broken.png"};
    BoxWatcher watcher(9000, [&](QMessageBox* box, int open) {
      mostAtOnce = std::max(mostAtOnce, open);
      std::printf("box: %s (%d open)\n", box->text().toLocal8Bit().constData(), open);
      if (watcher.Seen() <= 2) SaveScreen(sheet, box, out / lostShots[watcher.Seen() - 1]);
    });
    start->click();
    PumpUntil([&] { return bar->value() >= 30; }, 120000);
    receiver.DropLink();
    PumpUntil([&] { return watcher.Seen() >= 2; }, 120000);
    std::printf("boxes open at once at most: %d\n", mostAtOnce);
    result = watcher.Seen() >= 2 && mostAtOnce == 1 ? 0 : 1;

    // The Connect to Map dialog: without the pair of linked ports the
    // message names the way out; with one, the dialog names the device the
    // map program opens, and the map program is set in it.
    auto readMapApp = [&manager] { return manager.MapAppPath(); };
    auto storeMapApp = [&manager](const std::string& path) { return manager.SaveMapAppPath(path) != 0; };
    {
      BoxWatcher noPair(1500, [&](QMessageBox* box, int) {
        SaveScreen(*box, box, out / "tavrin-connect-to-map-no-pair.png");
      });
      datalog::ConnectToMapDialog dialog(readMapApp, storeMapApp, &sheet);
      if (dialog.Ready() || noPair.Seen() != 1) result = 1;
    }
    datalog::VirtualPair pair;
    if (pair.Create() != datalog::kPairOk) {
      std::fprintf(stderr, "download_screenshots: no pair of linked ports (socat)\n");
      result = 1;
    } else {
      manager.SaveMapAppPath("/usr/local/bin/map-viewer");
      datalog::ConnectToMapDialog dialog(readMapApp, storeMapApp, &sheet);
      dialog.show();
      Pump(400);
      const auto file = out / "tavrin-connect-to-map.png";
      if (!dialog.Ready() || !dialog.grab().save(QString::fromStdString(file.string()))) result = 1;
      std::printf("saved %s\n", file.c_str());
      dialog.done(0);
    }
  }
  page::ReplaceMessageBoxes(nullptr);
  std::filesystem::remove_all(root);
  return result;
}
