// The program's message boxes: caption "Orletta", the icon of the message's
// nature (information, warning, critical; a question mark for questions),
// and a text that wraps only where a line is too long for the screen. Called
// on the window's thread only.
#pragma once

#include <page/page_controls.h>

#include <QString>

class QMessageBox;
class QWidget;

namespace page {

class QtMessages : public IMessages {
 public:
  // parent: the window the boxes belong to; a hidden one (the program is
  // still starting) gives boxes of their own.
  explicit QtMessages(QWidget* parent) : parent_(parent) {}
  void Show(const std::string& text, MessageKind kind = MessageKind::kInformation) override;
  bool Ask(const std::string& text) override;

 private:
  QWidget* parent_;
};

// Every QtMessages of the program hands its boxes to this one instead
// (tests answer them so); nullptr restores the real boxes. The caller keeps
// ownership.
void ReplaceMessageBoxes(IMessages* replacement);

// The box a message or question (question = true) would open, not yet shown.
QMessageBox* NewMessageBox(QWidget* parent, const QString& text, MessageKind kind, bool question);

// Every page text through Qt's translations: the one translation hook.
void InstallQtTranslator();

}  // namespace page
