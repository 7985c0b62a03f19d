// merrow: the receiver monitor. Opens the COM port the configuration program
// stored and shows what the receiver reports.
#include <cstdio>

#include <QApplication>

#include <monitor/logic/command_line.h>
#include <monitor/logic/language_choice.h>
#include <monitor/ui/language.h>
#include <monitor/ui/monitor_window.h>
#include <monitor/ui/user_prompt.h>

int main(int argc, char** argv) {
  // Before the application: --help needs no display.
  if (merrow::asks_for_help(argc, argv)) {
    std::fputs(merrow::kMerrowUsage, stdout);
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("Merrow");
  merrow::Language language;
  language.load(merrow::chosen_language());
  merrow::MessageBoxPrompt prompt;
  merrow::MonitorWindow window(prompt);
  QObject::connect(&window, &merrow::MonitorWindow::startup_failed, &app, [] { QApplication::exit(1); });
  window.show();
  window.start();
  return QApplication::exec();
}
