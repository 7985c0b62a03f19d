// The one-second tick: the fix model copied from the reader, the TTFF
// counter, and blanking when no data comes.
#include <monitor/ui/monitor_window.h>

#include <chrono>

#include <QLabel>
#include <QPushButton>

#include <plat/machine.h>

#include <monitor/logic/display_format.h>
#include <monitor/ui/sky_view.h>
#include <monitor/ui/value_panel.h>
#include "window_text.h"

namespace merrow {

bool MonitorWindow::data_flowing() {
  // A closed or lost port has no data, whatever came before it failed.
  return link_.is_open() && link_.device_open() &&
         plat::GetTickCount() - link_.parser().last_data_tick() <= kNoDataMs;
}

uint64_t MonitorWindow::now_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void MonitorWindow::tick() {
  FixModel model;
  switch (ttff_.tick(model)) {
    case TickOutcome::Held: return;
    case TickOutcome::NoData:
      link_.parser().clear_seen();
      link_.parser().clear();
      display_ = previous_ = FixModel{};
      blank_values();
      break;
    case TickOutcome::Updated:
      link_.parser().clear_seen();
      show_snapshot(model, link_.parser().binary_mode());
      show_ttff_counter();
      break;
  }
  if (portLabel_->isVisible() || link_.is_open()) show_port_state();
  show_action_label();
  if (view_ == kRawView && !paused_) refresh_raw_lines();
}

void MonitorWindow::show_ttff_counter() {
  // The counter shows while it runs, that is while no fix came after a reset.
  if (ttff_.ttff_captured() || ttff_.ttff_counter() == 0 || ttff_.ttff_counter() == shownTtff_) return;
  shownTtff_ = ttff_.ttff_counter();
  set_text(ttffLabel_, format_ttff(shownTtff_));
}

void MonitorWindow::show_snapshot(const FixModel& m, bool binaryMode) {
  display_ = m;
  const bool full = fullRedraw_ || binaryMode != previousBinary_;
  fullPanel_->show_values(m, binaryMode, full);
  compactPanel_->show_values(m, binaryMode, full);
  skyView_->set_model(m);
  previous_ = m;
  previousBinary_ = binaryMode;
  fullRedraw_ = false;
}

void MonitorWindow::blank_values() {
  fullPanel_->blank();
  compactPanel_->blank();
  ttffLabel_->clear();
  shownTtff_ = -1;
  skyView_->set_model(FixModel{});
  // Whatever comes next is written whole.
  fullRedraw_ = true;
}

void MonitorWindow::clear_models() {
  display_ = previous_ = FixModel{};
  link_.parser().clear();
  skyView_->set_model(display_);
  fullRedraw_ = true;
  update();
}

}  // namespace merrow
