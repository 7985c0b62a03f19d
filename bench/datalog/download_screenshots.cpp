// download_screenshots: pictures of the real Download page on the sheet,
// before, during and after a download from the simulated receiver (paced at
// the line rate, so that "during" can be caught). Run it under Xvfb
// (xvfb-run) for the desktop's look; message boxes are answered and kept
// off the picture.
//
//   download_screenshots <output dir>
#include <connection/connection_manager.h>
#include <datalog/download.h>
#include <datalog/download_page.h>
#include <datalog/sheet_option.h>
#include <main_sheet.h>
#include <page/message_boxes.h>
#include <plat/device_map.h>
#include <plat/machine.h>
#include <plat/registry.h>
#include <sim/receiver.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>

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
    int connected = -1;
    manager.Connect(3, 57600, [&connected](int result) { connected = result; });
    if (!PumpUntil([&connected] { return connected >= 0; }, 30000) || connected != 1) return 1;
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
    result = 0;
  }
  page::ReplaceMessageBoxes(nullptr);
  std::filesystem::remove_all(root);
  return result;
}
