#include <settings/qt_page.h>

#include <settings/page_logic.h>
#include <settings/texts.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMessageBox>
#include <QWidget>

#include "qt_control.h"

namespace settings {
namespace {

IMessages* g_replacedMessages = nullptr;

QString Caption() { return QStringLiteral("Orletta"); }

class MessageBoxes : public IMessages {
 public:
  explicit MessageBoxes(QWidget* parent) : parent_(parent) {}
  void Show(const std::string& text) override {
    if (g_replacedMessages) return g_replacedMessages->Show(text);
    QMessageBox::information(parent_, Caption(), QString::fromStdString(text), QMessageBox::Ok);
  }
  bool Ask(const std::string& text) override {
    if (g_replacedMessages) return g_replacedMessages->Ask(text);
    return QMessageBox::question(parent_, Caption(), QString::fromStdString(text),
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
  }

 private:
  QWidget* parent_;
};

// The page logic's texts, lists and messages in the user's language.
void InstallTranslation() {
  static const bool installed = [] {
    SetTextTranslator([](const char* text) {
      return QCoreApplication::translate(kTextContext, text).toStdString();
    });
    return true;
  }();
  (void)installed;
}

}  // namespace

void SetPageMessages(IMessages* messages) { g_replacedMessages = messages; }

QtPage::QtPage(QWidget* window)
    : QObject(window), window_(window), boxes_(std::make_unique<MessageBoxes>(window)) {
  InstallTranslation();
}

QtPage::~QtPage() = default;

void QtPage::Add(int id, QWidget* widget) {
  widget->setObjectName(QStringLiteral("id%1").arg(id));
  controls_[id] = std::make_unique<QtControl>(widget);
  widgets_[id] = widget;
}

QWidget* QtPage::Widget(int id) const {
  auto found = widgets_.find(id);
  return found == widgets_.end() ? nullptr : found->second;
}

IControl* QtPage::Control(int id) {
  auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second.get();
}

IMessages& QtPage::Messages() { return *boxes_; }

void QtPage::WatchRangeFields(CPageLogic& logic) {
  watchedLogic_ = &logic;
  for (const RangeField& field : logic.RangeFields()) {
    if (QWidget* widget = Widget(field.id)) {
      rangeFieldIds_[widget] = field.id;
      widget->installEventFilter(this);
    }
  }
}

bool QtPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && watchedLogic_ && !checking_) {
    auto found = rangeFieldIds_.find(watched);
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Leaving the window (another program, a message box) is not leaving
    // the field.
    if (found != rangeFieldIds_.end() && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason) {
      checking_ = true;
      watchedLogic_->ValidateField(found->second);
      checking_ = false;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace settings
