// "NMEA Configuration": the line rate and which NMEA sentences the receiver
// sends how often. OK hands the choices to the window, which sends them.
#pragma once

#include <array>

#include <QDialog>

#include <monitor/logic/nmea_output.h>

class QCheckBox;
class QComboBox;

namespace merrow {

class NmeaConfigDialog : public QDialog {
  Q_OBJECT

 public:
  NmeaConfigDialog(const NmeaOutputConfig& initial, QWidget* parent = nullptr);
  NmeaOutputConfig config() const;

 private:
  void interval_changed(int index);
  void sentence_toggled(size_t sentence, bool on);

  QComboBox* baud_ = nullptr;
  QComboBox* interval_ = nullptr;
  std::array<QCheckBox*, kNmeaSentenceKinds> enabled_{};
  std::array<QComboBox*, kNmeaSentenceKinds> rate_{};
};

}  // namespace merrow
