// "Data Log": where a copy of the receiver's raw output goes: nowhere, to
// COM1, or to the file Log.nmea in the working directory.
#pragma once

#include <functional>

#include <QDialog>
#include <QTimer>

#include <monitor/logic/capture_settings.h>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace merrow {

class CaptureLogDialog : public QDialog {
  Q_OBJECT

 public:
  // How the running log fares ("1200 bytes logged, 0 dropped"), or empty
  // when none runs; asked again twice a second while the dialog is open.
  using StatusSource = std::function<QString()>;
  static constexpr int kStatusRefreshMs = 500;

  // monitorPort is the port the monitor reads (-1 when closed): while that
  // is COM1, COM1 is greyed, with the reason in its tooltip. status may be
  // empty (no log).
  CaptureLogDialog(const CaptureSettings& initial, int monitorPort, StatusSource status, QWidget* parent = nullptr);

  CaptureSettings settings() const;
  void refresh_status();

 private:
  QRadioButton* none_ = nullptr;
  QRadioButton* com1_ = nullptr;
  QRadioButton* file_ = nullptr;
  QCheckBox* overwrite_ = nullptr;
  StatusSource status_;
  QLabel* statusLabel_ = nullptr;
  QTimer statusTimer_;
};

}  // namespace merrow
