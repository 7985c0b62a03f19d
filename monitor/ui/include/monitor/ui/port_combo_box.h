// The port list of the monitor: "COM1" to "COM99" as always, about twelve
// rows at a time with a scroll bar, and in bold the ports that the device
// map holds, checked again each time the list opens.
#pragma once

#include <QComboBox>

namespace merrow {

class PortComboBox : public QComboBox {
 public:
  static constexpr int kVisibleRows = 12;

  explicit PortComboBox(QWidget* parent = nullptr);
  // Bolds the entries whose port the device map holds, plain the others.
  void mark_present_ports();
  // True when the entry is shown as a port that exists.
  bool marked(int index) const;

  void showPopup() override;
};

}  // namespace merrow
