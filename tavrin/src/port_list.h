// The Connection page's port list: "COM1" ... "COM255", about twelve rows in
// view with a scroll bar, and the ports the device map leads somewhere shown
// in bold each time the list opens.
#pragma once

#include <QComboBox>

class PortList : public QComboBox {
  Q_OBJECT

 public:
  static constexpr int kVisibleRows = 12;

  explicit PortList(QWidget* parent = nullptr);
  // Marks the entries whose COM number is in the device map now.
  void MarkPresentPorts();
  void showPopup() override;
};
