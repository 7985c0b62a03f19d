// tavrin: the receiver's configuration program. One option:
//   --datalog-pages   put the Datalog, Download and Processing pages on the sheet
#include "src/app_icon.h"
#include "src/app_style.h"
#include "src/bench_probe.h"
#include "src/main_sheet.h"
#include "src/tavrin_application.h"

#include <connection/connection_manager.h>

#include <QApplication>

int main(int argc, char* argv[]) {
  BenchProbe::MarkStart();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tavrin"));
  QApplication::setDesktopFileName(QStringLiteral("tavrin"));
  QApplication::setWindowIcon(TavrinIcon());
  AppStyle::Install();

  if (QApplication::arguments().contains(QStringLiteral("--datalog-pages")))
    CMainDlg::ShowDatalogPages();
  TavrinApplication tavrin(connection::TheConnectionManager());
  if (!tavrin.InitInstance()) return 0;
  BenchProbe probe(tavrin.Sheet());
  const int result = application.exec();
  tavrin.ExitInstance();
  return result;
}
