/*
 * Keeps each widget under its dialog id, both as a QtControl for the page logic and as itself for
 * the window code; messages go to one QtMessages parented to the window.
 */
#include <page/qt_page.h>

#include <page/message_boxes.h>
#include <page/qt_control.h>

#include <QWidget>

namespace page {

QtPage::QtPage(QWidget* window)
    : QObject(window), window_(window), boxes_(std::make_unique<QtMessages>(window)) {
  // Every page built makes Tr use Qt's translations; later calls change nothing.
  InstallQtTranslator();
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

}  // namespace page
