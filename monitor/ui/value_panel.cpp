/*
 * Lays out fix values as caption and value rows whose caption and shown field can differ between
 * NMEA and binary modes. The constructor makes one caption label per row and one value label per
 * distinct field, recording them in captions_ and values_. show_values switches captions, sets
 * each value's visibility for the mode and rewrites only texts that changed, remembering each in
 * written. blank empties labels and remembered texts alike, and add_extra_row appends rows that
 * neither of them touches.
 */
#include <monitor/ui/value_panel.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>

namespace merrow {
namespace {

// The same context as the class, so these lookups share translations with ValuePanel's own tr
// strings.
constexpr char kContext[] = "merrow::ValuePanel";

QString translated(const char* text) { return QCoreApplication::translate(kContext, text); }

// Each field's camelCase name becomes its label's object name; "value" is only reached for a value
// outside the enumerators listed.
const char* field_name(ValueField field) {
  switch (field) {
    case ValueField::Date: return "date";
    case ValueField::Time: return "time";
    case ValueField::TimeOfWeek: return "timeOfWeek";
    case ValueField::Week: return "week";
    case ValueField::Longitude: return "longitude";
    case ValueField::Latitude: return "latitude";
    case ValueField::Altitude: return "altitude";
    case ValueField::Speed: return "speed";
    case ValueField::Course: return "course";
    case ValueField::Hdop: return "hdop";
    case ValueField::Pdop: return "pdop";
    case ValueField::FixState: return "fixState";
  }
  return "value";
}

// For example, "date" with prefix "nav" becomes "navDate"; without a prefix it stays "date".
QString object_name(const char* name, const QString& prefix) {
  if (prefix.isEmpty()) return QString::fromLatin1(name);
  QString base = QString::fromLatin1(name);
  base[0] = base[0].toUpper();
  return prefix + base;
}

// Only longitude and latitude use the fixed-width font, so their digits line up between updates.
bool positional(ValueField field) { return field == ValueField::Longitude || field == ValueField::Latitude; }

// Captions take the placeholder colour, so they read paler than the values beside them.
QLabel* caption_label(QWidget* parent) {
  auto* label = new QLabel(parent);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
  label->setPalette(palette);
  return label;
}

}  // namespace

ValuePanel::ValuePanel(const std::vector<Row>& rows, const QString& namePrefix, QWidget* parent)
    : QWidget(parent), grid_(new QGridLayout(this)) {
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  grid_->setContentsMargins(4, 4, 4, 4);
  grid_->setHorizontalSpacing(14);
  grid_->setVerticalSpacing(7);
  grid_->setColumnStretch(2, 1);
  // Wide enough for any position, so that the window keeps its size.
  grid_->setColumnMinimumWidth(1, QFontMetrics(fixed).horizontalAdvance("000 deg 00' 00.00\" W") + 8);
  // rows_ is the next free grid row, shared with add_extra_row, so extra rows land below these.
  for (const Row& r : rows) {
    QLabel* caption = caption_label(this);
    caption->setText(translated(r.nmeaCaption));
    captions_.push_back({caption, r.nmeaCaption, r.binaryCaption});
    grid_->addWidget(caption, rows_, 0);
    grid_->addWidget(value_label(r.nmea, namePrefix), rows_, 1);
    // When the binary field differs, both labels share the same cell, and show_values decides per
    // mode which of them is visible.
    if (r.binary != r.nmea) grid_->addWidget(value_label(r.binary, namePrefix), rows_, 1);
    ++rows_;
  }
  // A full redraw with an empty model sets captions and visibility. blank then empties every
  // value, so the panel starts clear.
  show_values(FixModel{}, false, true);
  blank();
}

QLabel* ValuePanel::value_label(ValueField field, const QString& namePrefix) {
  auto* label = new QLabel(this);
  label->setObjectName(object_name(field_name(field), namePrefix));
  QFont font = positional(field) ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : label->font();
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Registering here is what makes show_values and blank manage the label.
  values_.push_back({field, label, {}});
  return label;
}

// The label is not registered in values_, so the caller writes it and blank leaves it alone.
QLabel* ValuePanel::add_extra_row(const char* caption, const char* objectName) {
  QLabel* captionLabel = caption_label(this);
  captionLabel->setText(translated(caption));
  auto* label = new QLabel(this);
  label->setObjectName(objectName);
  QFont font = label->font();
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
  grid_->addWidget(captionLabel, rows_, 0);
  grid_->addWidget(label, rows_, 1);
  ++rows_;
  return label;
}

// The control is reparented to the panel and aligned left, so it keeps its own width instead of
// filling the column.
void ValuePanel::add_extra_row(const char* caption, QWidget* control) {
  QLabel* captionLabel = caption_label(this);
  captionLabel->setText(translated(caption));
  control->setParent(this);
  grid_->addWidget(captionLabel, rows_, 0);
  grid_->addWidget(control, rows_, 1, Qt::AlignLeft);
  ++rows_;
}

void ValuePanel::show_values(const FixModel& model, bool binaryMode, bool fullRedraw) {
  for (const Caption& c : captions_) c.label->setText(translated(binaryMode ? c.binary : c.nmea));
  for (Value& v : values_) {
    v.label->setVisible(shown_in_mode(v.field, binaryMode));
    const std::string text = value_text(v.field, model, binaryMode);
    // Without fullRedraw, a text equal to the last one written is skipped, which spares a repaint.
    if (!fullRedraw && text == v.written) continue;
    // The fix state is a word ("No Fix"), every other value a number.
    v.label->setText(v.field == ValueField::FixState ? translated(text.c_str()) : QString::fromStdString(text));
    v.written = text;
  }
}

// Clearing written as well means any non-empty value from the next show_values counts as changed.
void ValuePanel::blank() {
  for (Value& v : values_) {
    v.label->clear();
    v.written.clear();
  }
}

}  // namespace merrow
