/*
 * A port list that shows COMn entries in bold while the platform reports that port present,
 * checked each time the list opens, and turns entries into SourceAddress values. Entries reading
 * COMn become port addresses, other text is parsed as a network source, and the network entry
 * itself gives none. select_source picks the entry named after a source, adding one if it is
 * absent.
 */
#include <monitor/ui/port_combo_box.h>

#include <set>

#include <QFont>

#include <plat/device_map.h>

namespace merrow {
namespace {

// "COM12" -> 12; 0 for anything else.
int port_of(const QString& text) {
  if (!text.startsWith("COM")) return 0;
  bool ok = false;
  // "COM" alone, "COMx" or "COM0" all give 0, which callers treat as no port.
  const int port = text.mid(3).toInt(&ok);
  return ok ? port : 0;
}

}  // namespace

PortComboBox::PortComboBox(QWidget* parent) : QComboBox(parent) {
  setMaxVisibleItems(kVisibleRows);
  // Some styles open the list as a menu over the whole screen and ignore the
  // row count; a plain list with a scroll bar keeps it.
  setStyleSheet("QComboBox { combobox-popup: 0; }");
}

void PortComboBox::mark_present_ports() {
  plat::EnsureDeviceMap();
  std::set<int> present;
  // Only ports both listed and reported present count.
  for (const plat::ComPortEntry& entry : plat::ListComPorts())
    if (plat::ComPortPresent(entry.number)) present.insert(entry.number);
  for (int i = 0; i < count(); ++i) {
    const bool exists = present.count(port_of(itemText(i))) > 0;
    // Entries already showing the right state are left untouched.
    if (marked(i) == exists) continue;
    if (exists) {
      QFont bold = font();
      bold.setBold(true);
      setItemData(i, bold, Qt::FontRole);
    } else {
      setItemData(i, QVariant(), Qt::FontRole);
    }
  }
}

std::optional<SourceAddress> PortComboBox::source_at(int index) const {
  // A negative index means no current entry.
  if (index < 0 || is_network_entry(index)) return std::nullopt;
  const QString text = itemText(index);
  if (const int port = port_of(text); port > 0) {
    SourceAddress address;
    address.kind = SourceKind::Port;
    address.port = port;
    return address;
  }
  return parse_network_source(text.toStdString());
}

void PortComboBox::select_source(const SourceAddress& source) {
  const QString name = QString::fromStdString(source_name(source));
  int index = findText(name);
  if (index < 0) {
    // A new entry goes in before the last one, so the last entry keeps its place; in an empty list
    // it goes in at 0.
    index = count() > 0 ? count() - 1 : 0;
    insertItem(index, name);
  }
  setCurrentIndex(index);
}

bool PortComboBox::marked(int index) const {
  const QVariant data = itemData(index, Qt::FontRole);
  // An entry without font data counts as unmarked.
  return data.isValid() && data.value<QFont>().bold();
}

void PortComboBox::showPopup() {
  // Bold is refreshed just before the list opens, so a port plugged in since the last look shows
  // as present.
  mark_present_ports();
  QComboBox::showPopup();
}

}  // namespace merrow
