// "Data Log": where a copy of the receiver's raw output goes: nowhere, to
// COM1, or to the file Log.nmea in the working directory.
#pragma once

#include <QDialog>

#include <monitor/logic/data_log_settings.h>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace merrow {

class UserPrompt;

class DataLogDialog : public QDialog {
  Q_OBJECT

 public:
  // monitorPort is the port the monitor reads (-1 when closed); status says
  // how the running log fares, or is empty.
  DataLogDialog(const DataLogSettings& initial, int monitorPort, const QString& status, UserPrompt& prompt,
                QWidget* parent = nullptr);

  DataLogSettings settings() const;
  // Refuses COM1 when the monitor reads COM1; otherwise accepts.
  void ok();

 private:
  int monitorPort_;
  UserPrompt& prompt_;
  QRadioButton* none_ = nullptr;
  QRadioButton* com1_ = nullptr;
  QRadioButton* file_ = nullptr;
  QCheckBox* overwrite_ = nullptr;
};

}  // namespace merrow
