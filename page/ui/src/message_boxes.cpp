#include <page/message_boxes.h>

#include <page/texts.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <atomic>

namespace page {
namespace {

std::atomic<IMessages*> g_replacement{nullptr};

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::kWarning:
      return QMessageBox::Warning;
    case MessageKind::kError:
      return QMessageBox::Critical;
    case MessageKind::kInformation:
      break;
  }
  return QMessageBox::Information;
}

// The box belongs to the page's window, which stays enabled while the page
// itself is greyed during a link job.
QWidget* ShownParent(QWidget* parent) {
  QWidget* window = parent ? parent->window() : nullptr;
  return window && window->isVisible() ? window : nullptr;
}

QObject* Owner(QWidget* parent) {
  return parent ? static_cast<QObject*>(parent) : QCoreApplication::instance();
}

}  // namespace

QMessageBox* NewMessageBox(QWidget* parent, const QString& text, MessageKind kind, bool question) {
  auto* box = new QMessageBox(question ? QMessageBox::Question : IconOf(kind), QStringLiteral("Orletta"),
                              text, question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                              parent);
  box->setDefaultButton(question ? QMessageBox::Cancel : QMessageBox::Ok);
  // The box's own width would break the question's lines word by word; it
  // gets the width of its longest line, up to most of the screen, and only a
  // longer line wraps.
  const QFontMetrics metrics(box->font());
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  int limit = 640;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    limit = std::max(limit, screen->availableGeometry().width() * 2 / 3);
  box->setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { min-width: %1px; }")
                         .arg(std::min(widest + metrics.averageCharWidth(), limit)));
  return box;
}

void QtMessages::Show(const std::string& text, MessageKind kind) {
  if (IMessages* replacement = g_replacement.load()) return replacement->Show(text, kind);
  QMessageBox* box = NewMessageBox(ShownParent(parent_), QString::fromStdString(text), kind, false);
  box->exec();
  delete box;
}

bool QtMessages::Ask(const std::string& text) {
  if (IMessages* replacement = g_replacement.load()) return replacement->Ask(text);
  QMessageBox* box = NewMessageBox(ShownParent(parent_), QString::fromStdString(text),
                                   MessageKind::kInformation, true);
  const bool ok = box->exec() == QMessageBox::Ok;
  delete box;
  return ok;
}

void ReplaceMessageBoxes(IMessages* replacement) { g_replacement = replacement; }

void InstallQtTranslator() {
  static const bool installed = [] {
    SetTextTranslator([](const char* context, const char* text) {
      return QCoreApplication::translate(context, text).toStdString();
    });
    return true;
  }();
  (void)installed;
}

}  // namespace page
