// The port list of the monitor: "COM1" to "COM99" as always, about twelve
// rows at a time with a scroll bar, and in bold the ports that the device
// map holds, checked again each time the list opens. Network sources the
// user entered follow the ports, and "Network..." ends the list.
#pragma once

#include <optional>

#include <QComboBox>

#include <monitor/source.h>

namespace merrow {

class PortComboBox : public QComboBox {
 public:
  static constexpr int kVisibleRows = 12;

  explicit PortComboBox(QWidget* parent = nullptr);
  // Bolds the entries whose port the device map holds, plain the others.
  void mark_present_ports();
  // True when the entry is shown as a port that exists.
  bool marked(int index) const;

  // The source an entry stands for; none for "Network...".
  std::optional<SourceAddress> source_at(int index) const;
  bool is_network_entry(int index) const { return index >= 0 && index == count() - 1; }
  // Selects the entry of source, adding it (before "Network...") when the
  // list does not hold it yet.
  void select_source(const SourceAddress& source);

  void showPopup() override;
};

}  // namespace merrow
