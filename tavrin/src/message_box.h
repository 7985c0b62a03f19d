// Every message box of the program goes through this interface, so that
// tests can answer them instead of a person.
#pragma once

#include <QString>

class QWidget;

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // A message with an OK button.
  virtual void Show(QWidget* parent, const QString& text) = 0;
  // A question with OK and Cancel; true for OK.
  virtual bool Ask(QWidget* parent, const QString& text) = 0;
};

// The boxes in use; real QMessageBox dialogs unless a test installed others.
MessageBoxes& Messages();
// Installs boxes (nullptr restores the real ones). The caller keeps ownership.
void SetMessages(MessageBoxes* boxes);
