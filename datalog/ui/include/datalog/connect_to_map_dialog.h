// The Connect to Map dialog: a thin window over CSendNMEAToMap. Opened
// modally from the Processing page once that page has stored the source
// file and filter.
#pragma once

#include <page/ui_poster.h>

#include <datalog/send_nmea_to_map.h>

#include <settings/qt_page.h>

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QProgressBar;

namespace connection {
class CConnectionManager;
}

namespace datalog {

class ProgressPage;

class ConnectToMapDialog : public QDialog {
  Q_OBJECT

 public:
  // mapAppPath: the program's map application setting.
  ConnectToMapDialog(std::function<std::string()> mapAppPath, QWidget* parent = nullptr);
  ~ConnectToMapDialog() override;

  // False when the dialog must close at once (no pair of ports found);
  // the message was shown already.
  bool Ready() const { return ready_; }
  QWidget* ControlWidget(int id) const;
  CSendNMEAToMap& Logic() { return m_ConnectToMap; }

  // Every way of closing (Close, Escape, the frame) stops the feed and ends
  // the map application first.
  void done(int result) override;

 private:

  settings::QtPage widgets_;
  QProgressBar* progress_ = nullptr;
  std::unique_ptr<ProgressPage> page_;
  // The feed's reports, queued to this dialog's thread.
  std::unique_ptr<page::IUiPoster> poster_;
  CSendNMEAToMap m_ConnectToMap;
  bool ready_ = false;
  bool shutDown_ = false;
};

// Opens the dialog modally with the manager's map application path;
// returns when it is closed. The Processing page's "Connect to Map ..."
// button calls this after its checks.
void OpenConnectToMapDialog(connection::CConnectionManager& manager, QWidget* parent);

}  // namespace datalog
