// Small helpers the window's files share for writing its labels.
#pragma once

#include <string>

#include <QLabel>
#include <QString>

namespace merrow {

inline QString text(const std::string& s) { return QString::fromStdString(s); }

// Writes a label only when its text changes, so an unchanged value costs no
// repaint.
inline void set_text(QLabel* label, const std::string& value) {
  const QString t = text(value);
  if (label->text() != t) label->setText(t);
}

}  // namespace merrow
