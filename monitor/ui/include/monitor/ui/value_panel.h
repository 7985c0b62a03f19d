// A panel of captioned values bound to a list of fields: the full and the
// compact view are two panels with different lists. Each value is written
// only when its text changed since the last write, or on a full redraw.
#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include <monitor/fix_model.h>
#include <monitor/logic/value_fields.h>

class QGridLayout;
class QLabel;

namespace merrow {

class ValuePanel : public QWidget {
  Q_OBJECT

 public:
  // One row: the field and caption of NMEA output, and those of binary
  // output (the same field for most rows). Captions are untranslated
  // source texts; the panel translates them.
  struct Row {
    ValueField nmea;
    const char* nmeaCaption;
    ValueField binary;
    const char* binaryCaption;
  };
  static Row row(ValueField field, const char* caption) { return {field, caption, field, caption}; }

  // Value labels are named after their field ("latitude"), with the prefix
  // when there is one ("compactLatitude").
  ValuePanel(const std::vector<Row>& rows, const QString& namePrefix, QWidget* parent = nullptr);

  void show_values(const FixModel& model, bool binaryMode, bool fullRedraw);
  // Every value empty: no data.
  void blank();
  // A row for a text the model does not hold (the TTFF counter).
  QLabel* add_extra_row(const char* caption, const char* objectName);
  // A row for a control (the line rate of the compact view).
  void add_extra_row(const char* caption, QWidget* control);

 private:
  struct Value {
    ValueField field;
    QLabel* label;
    std::string written;
  };
  struct Caption {
    QLabel* label;
    const char* nmea;
    const char* binary;
  };

  QLabel* value_label(ValueField field, const QString& namePrefix);

  QGridLayout* grid_;
  int rows_ = 0;
  std::vector<Value> values_;
  std::vector<Caption> captions_;
};

}  // namespace merrow
