// merrow: the receiver monitor. Opens the COM port the configuration program
// stored and shows what the receiver reports.
#include <QApplication>

#include <monitor/ui/monitor_window.h>
#include <monitor/ui/user_prompt.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Merrow");
  merrow::MessageBoxPrompt prompt;
  merrow::MonitorWindow window(prompt);
  QObject::connect(&window, &merrow::MonitorWindow::startup_failed, &app, [] { QApplication::exit(1); });
  window.show();
  window.start();
  return QApplication::exec();
}
