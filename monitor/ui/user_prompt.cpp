/*
 * Implements UserPrompt with modal QMessageBox calls: information for inform, critical for stop,
 * and a Yes/No warning for ask_warning that defaults to No and returns true only on Yes.
 */
#include <monitor/ui/user_prompt.h>

#include <QMessageBox>

namespace merrow {

void MessageBoxPrompt::inform(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox::information(parent, caption, text);
}

void MessageBoxPrompt::stop(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox::critical(parent, caption, text);
}

bool MessageBoxPrompt::ask_warning(QWidget* parent, const QString& caption, const QString& text) {
  return QMessageBox::warning(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

}  // namespace merrow
