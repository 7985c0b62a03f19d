#include "port_list.h"

#include "app_style.h"

#include <plat/device_map.h>

#include <QFont>

#include <set>

PortList::PortList(QWidget* parent) : QComboBox(parent) {
  setMaxVisibleItems(kVisibleRows);
  // Some styles open the whole list around the current entry; a list popup
  // keeps to the rows above and scrolls.
  AppStyle::UseListPopup(this);
}

void PortList::MarkPresentPorts() {
  std::set<int> present;
  for (const auto& entry : plat::ListComPorts()) present.insert(entry.number);
  QFont bold = font();
  bold.setBold(true);
  for (int index = 0; index < count(); ++index) {
    // The entries are "COM<index + 1>".
    const bool mapped = present.count(index + 1) != 0;
    setItemData(index, mapped ? QVariant(bold) : QVariant(), Qt::FontRole);
    setItemData(index, mapped ? QVariant(tr("in the device map")) : QVariant(), Qt::ToolTipRole);
  }
}

void PortList::showPopup() {
  MarkPresentPorts();
  QComboBox::showPopup();
}
