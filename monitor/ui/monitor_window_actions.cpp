// The Action button: a Port Reset or a cold, warm or hot start, and the
// TTFF test that repeats them.
#include <monitor/ui/monitor_window.h>

#include <algorithm>

#include <QComboBox>
#include <QPushButton>

#include <monitor/logic/test_request.h>
#include <monitor/ui/port_combo_box.h>
#include <monitor/ui/ttff_config_dialog.h>
#include <monitor/ui/ttff_summary_dialog.h>

namespace merrow {
namespace {

// The actions of the Action button, in the order of MonitorAction.
constexpr const char* kActionNames[] = {
    QT_TRANSLATE_NOOP("merrow::MonitorWindow", "Port Reset"),
    QT_TRANSLATE_NOOP("merrow::MonitorWindow", "Cold Start"),
    QT_TRANSLATE_NOOP("merrow::MonitorWindow", "Warm Start"),
    QT_TRANSLATE_NOOP("merrow::MonitorWindow", "Hot Start"),
};

}  // namespace

void MonitorWindow::fill_actions() {
  actionCombo_->clear();
  for (const char* name : kActionNames) actionCombo_->addItem(tr(name));
  update_command_controls();
}

void MonitorWindow::action_clicked() { run_action(static_cast<MonitorAction>(std::max(0, actionCombo_->currentIndex()))); }

void MonitorWindow::run_action(MonitorAction action) {
  switch (action) {
    case MonitorAction::PortReset: {
      const auto source = portCombo_->source_at(portCombo_->currentIndex());
      if (!source) {
        enter_network_source();
        return;
      }
      const int selected = actionCombo_->currentIndex();
      reopen_source(*source, selected_baud());
      fill_actions();
      actionCombo_->setCurrentIndex(std::max(0, selected));
      if (!link_.is_open()) {
        // Nothing to show until a port works again; the next tick stops the
        // TTFF counter, as it does whenever no data comes.
        clear_models();
        blank_values();
        shownTtff_ = -1;
        return;
      }
      break;
    }
    case MonitorAction::ColdStart:
      ttff_.reset(ResetType::Cold);
      ttff_.hold(TtffTest::kColdStartHold);
      break;
    case MonitorAction::WarmStart: ttff_.reset(ResetType::Warm); break;
    case MonitorAction::HotStart: ttff_.reset(ResetType::Hot); break;
  }
  clear_models();
  shownTtff_ = -1;
}

void MonitorWindow::start_test(const TestPlan& plan) {
  logPath_ = plan.logPath;
  testSettings_ = settings_for_plan(plan);
  ttff_.start(plan);
  show_action_label();
}

void MonitorWindow::open_ttff_dialog() {
  TtffConfigDialog dialog(request_from_settings(testSettings_, logPath_), prompt_, this);
  if (dialog.exec() == QDialog::Accepted) start_test(dialog.plan());
}

void MonitorWindow::show_action_label() {
  const ActionLabel& action = ttff_.action();
  QString label;
  switch (action.kind) {
    case ActionLabel::Idle: label = tr("Action"); break;
    case ActionLabel::Times: label = tr("%1 Times").arg(action.count); break;
    case ActionLabel::Time: label = tr("%1 Time").arg(action.count); break;
    case ActionLabel::Seconds: label = tr("%1 Sec").arg(action.count); break;
  }
  if (actionButton_->text() != label) actionButton_->setText(label);
}

void MonitorWindow::test_finished() {
  show_action_label();
  // Beside the window, which goes on with the receiver; the previous test's
  // summary gives way to this one.
  if (testSummary_) testSummary_->close();
  testSummary_ = new TtffSummaryDialog(ttff_.last_result(), this);
  testSummary_->setAttribute(Qt::WA_DeleteOnClose);
  testSummary_->show();
}

}  // namespace merrow
