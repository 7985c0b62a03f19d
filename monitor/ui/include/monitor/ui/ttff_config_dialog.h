// "TTFF Test Configuration": the type of reset, how long the test runs, when
// each run ends, and the log file. "Start Test" checks the entries and closes
// with a plan for the window to start.
#pragma once

#include <QDialog>

#include <monitor/logic/test_request.h>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace merrow {

class UserPrompt;

class TtffConfigDialog : public QDialog {
  Q_OBJECT

 public:
  TtffConfigDialog(const TestRequest& initial, UserPrompt& prompt, QWidget* parent = nullptr);

  TestRequest request() const;
  // Valid once the dialog was accepted.
  const TestPlan& plan() const { return plan_; }

  // The "Start Test" button's work: the dialog closes only for a sound request.
  void start_test();

 private:
  void browse();

  UserPrompt& prompt_;
  QButtonGroup* type_ = nullptr;
  QSpinBox* duration_ = nullptr;
  QComboBox* unit_ = nullptr;
  QButtonGroup* resetChoice_ = nullptr;
  QSpinBox* hold_ = nullptr;
  QSpinBox* period_ = nullptr;
  QLineEdit* logPath_ = nullptr;
  QCheckBox* overwrite_ = nullptr;
  TestPlan plan_;
};

}  // namespace merrow
