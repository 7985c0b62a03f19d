// Shows the connection manager's messages in the program's message boxes,
// in the chosen language.
#pragma once

#include <connection/connection_ui.h>

#include <QString>

class QWidget;

// The manager's own text in the program's language; a text it does not know
// is shown as it came.
QString TranslateManagerText(const std::string& text);

class ManagerMessages : public connection::IMessageSink {
 public:
  explicit ManagerMessages(QWidget* parent) : parent_(parent) {}
  void ShowMessage(const std::string& text) override;

 private:
  QWidget* parent_;
};
