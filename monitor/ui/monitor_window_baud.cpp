// Line-rate changes: the baud list, and the NMEA configuration that moves
// the receiver to another rate, which the port then follows.
#include <monitor/ui/monitor_window.h>

#include <QComboBox>
#include <QTimer>

#include <monitor/ui/port_combo_box.h>

namespace merrow {
namespace {

// Gives the receiver time to take a line-rate sentence before the port
// follows it.
constexpr int kBaudSwitchDelayMs = 300;

}  // namespace

int MonitorWindow::selected_baud() const { return static_cast<int>(baudCombo_->currentData().toUInt()); }

void MonitorWindow::baud_chosen(int) {
  const auto chosen = portCombo_->source_at(portCombo_->currentIndex());
  if (!link_.is_open() && !chosen) return;
  reopen_source(link_.is_open() ? link_.source() : *chosen, selected_baud());
  clear_models();
}

void MonitorWindow::send_nmea_config(const NmeaOutputConfig& config) {
  if (!link_.is_open()) return;
  const auto currentBaud = static_cast<uint32_t>(link_.baud());
  uint32_t newBaud = config.baud;
  if (link_.parser().binary_mode()) {
    const auto payload = switch_to_nmea_payload(config, currentBaud);
    link_.send_sirf_message(payload.data(), payload.size());
    newBaud = switch_to_nmea_baud(config, currentBaud);
  } else {
    for (const std::string& sentence : nmea_output_sentences(config, currentBaud)) link_.write_text(sentence.c_str());
  }
  if (newBaud == currentBaud) return;
  const int index = baudCombo_->findData(newBaud);
  if (index >= 0) baudCombo_->setCurrentIndex(index);
  const SourceAddress source = link_.source();
  QTimer::singleShot(kBaudSwitchDelayMs, this, [this, source, newBaud] {
    reopen_source(source, static_cast<int>(newBaud));
    clear_models();
  });
}

}  // namespace merrow
