// processing_screenshot: the picture of the real Processing page on the
// sheet, showing a datalog text file (one downloaded from the simulator by
// screenshots.sh). The page reads the file on its worker; the sheet is
// grabbed once the picture has come. Run it under Xvfb (xvfb-run) for the
// desktop's look, or offscreen.
//
//   processing_screenshot <datalog file> <output png>
#include <app_style.h>
#include <connection/connection_manager.h>
#include <datalog/datalog_pages.h>
#include <datalog/last_file.h>
#include <datalog/sheet_option.h>
#include <datalog/trip_picture_widget.h>
#include <main_sheet.h>
#include <plat/machine.h>
#include <plat/registry.h>

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: processing_screenshot <datalog file> <output png>\n");
    return 2;
  }
  const std::string source = std::filesystem::absolute(argv[1]).string();
  const QString out = QString::fromStdString(std::filesystem::absolute(argv[2]).string());
  char pattern[] = "/tmp/orletta-shot-XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern);
  setenv(plat::kRootVariable, root.c_str(), 1);
  setenv("ORLETTA_LANG", "en", 1);
  QApplication app(argc, argv);
  AppStyle::Install();  // as the program looks
  plat::RegKey::Create(connection::kRegistryKey)->SetString("MapApp", "");
  datalog::SetDatalogPagesShown(true);
  datalog::SetLastDatalogFileName(source);

  int result = 1;
  {
    connection::CConnectionManager manager;
    CMainDlg sheet(manager);
    sheet.OnInitDialog();
    sheet.resize(980, 470);
    sheet.move(20, 20);
    sheet.show();
    auto* page = sheet.findChild<CDataProcess*>();
    if (!page) return 1;
    QObject::connect(page->Picture(), &TripPictureWidget::pictureChanged, &app, [&] {
      // A moment for the page to paint, then the picture of the sheet.
      QTimer::singleShot(300, &app, [&] {
        result = sheet.grab().save(out) ? 0 : 1;
        std::printf("saved %s\n", qPrintable(out));
        app.quit();
      });
    });
    sheet.Tabs()->setCurrentWidget(sheet.ProcessingPage());
    QTimer::singleShot(60000, &app, [&] { app.quit(); });  // a file that never comes
    app.exec();
  }
  std::filesystem::remove_all(root);
  return result;
}
