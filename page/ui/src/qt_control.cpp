#include <page/qt_control.h>


#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace page {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

std::string QtControl::Text() const {
  if (auto* edit = qobject_cast<QLineEdit*>(widget_)) return ToUtf8(edit->text());
  if (auto* label = qobject_cast<QLabel*>(widget_)) return ToUtf8(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(widget_)) return ToUtf8(button->text());
  if (auto* list = qobject_cast<QComboBox*>(widget_)) return ToUtf8(list->currentText());
  return {};
}

void QtControl::SetText(const std::string& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget_)) {
    edit->setText(FromUtf8(text));
  } else if (auto* label = qobject_cast<QLabel*>(widget_)) {
    label->setText(FromUtf8(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget_)) {
    button->setText(FromUtf8(text));
  }
}

int QtControl::Checked() const {
  auto* button = qobject_cast<QAbstractButton*>(widget_);
  return button && button->isCheckable() && button->isChecked() ? 1 : 0;
}

void QtControl::SetChecked(int checked) {
  auto* button = qobject_cast<QAbstractButton*>(widget_);
  if (!button || !button->isCheckable()) return;
  if (!checked && button->isChecked() && button->autoExclusive()) {
    // A radio button of a group cannot be cleared on its own; the pages
    // need "none checked" as a state.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
    return;
  }
  button->setChecked(checked != 0);
}

int QtControl::Selection() const {
  auto* list = qobject_cast<QComboBox*>(widget_);
  return list ? list->currentIndex() : -1;
}

void QtControl::SetSelection(int index) {
  if (auto* list = qobject_cast<QComboBox*>(widget_))
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

int QtControl::Count() const {
  auto* list = qobject_cast<QComboBox*>(widget_);
  return list ? list->count() : 0;
}

std::string QtControl::Item(int index) const {
  auto* list = qobject_cast<QComboBox*>(widget_);
  if (!list || index < 0 || index >= list->count()) return {};
  return ToUtf8(list->itemText(index));
}

void QtControl::AddItem(const std::string& text) {
  if (auto* list = qobject_cast<QComboBox*>(widget_)) list->addItem(FromUtf8(text));
}

void QtControl::DeleteItem(int index) {
  auto* list = qobject_cast<QComboBox*>(widget_);
  if (!list || index < 0 || index >= list->count()) return;
  const bool wasSelected = list->currentIndex() == index;
  list->removeItem(index);
  // Qt would move the selection to a neighbour; a deleted selection leaves none.
  if (wasSelected) list->setCurrentIndex(-1);
}

// What the page logic set on this control: the window greys a whole page
// while a request to the link runs, which is not the logic's business.
bool QtControl::Enabled() const {
  return !widget_->testAttribute(Qt::WA_ForceDisabled);
}

void QtControl::Enable(bool enabled) {
  widget_->setEnabled(enabled);
}

bool QtControl::Visible() const {
  return !widget_->isHidden();
}

void QtControl::Show(bool visible) {
  widget_->setVisible(visible);
}

void QtControl::Focus() {
  widget_->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(widget_)) edit->selectAll();
}

}  // namespace page
