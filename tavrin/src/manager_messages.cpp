#include "manager_messages.h"

#include "message_box.h"

#include <connection/connection_manager.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QWidget>

namespace {

constexpr char kContext[] = "CConnectionManager";

// The manager's texts, listed here so that the translation tools see them.
[[maybe_unused]] const char* const kManagerTexts[] = {
    QT_TRANSLATE_NOOP("CConnectionManager", "Incorrect password !"),
    QT_TRANSLATE_NOOP("CConnectionManager", "Failed to read configuration data"),
    QT_TRANSLATE_NOOP("CConnectionManager", "Failed to save com port number"),
    QT_TRANSLATE_NOOP("CConnectionManager", "\"Failed to open COM%1\""),
};

}  // namespace

QString TranslateManagerText(const std::string& text) {
  // The manager formats the port into its text; take the number back out and
  // put it into the translated text.
  static const QRegularExpression failedToOpen(QStringLiteral("^\"Failed to open COM(\\d+)\"$"));
  const QString original = QString::fromStdString(text);
  const QRegularExpressionMatch match = failedToOpen.match(original);
  if (match.hasMatch())
    return QCoreApplication::translate(kContext, "\"Failed to open COM%1\"").arg(match.captured(1));
  const QByteArray key = QByteArray::fromStdString(text);
  return QCoreApplication::translate(kContext, key.constData());
}

void ManagerMessages::ShowMessage(const std::string& text) {
  // A message from the start comes before the sheet is on screen.
  QWidget* parent = parent_ && parent_->isVisible() ? parent_ : nullptr;
  Messages().Show(parent, TranslateManagerText(text));
}
