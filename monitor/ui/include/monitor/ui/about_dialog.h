// The about box: the monitor's picture and its version text.
#pragma once

#include <QDialog>

namespace merrow {

inline constexpr char kVersionText[] = "Merrow V1.0.5.33";

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace merrow
