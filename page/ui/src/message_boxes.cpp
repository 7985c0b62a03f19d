#include <page/message_boxes.h>

#include <page/texts.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <deque>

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

// One box at a time. A message raised while a box of the program is open
// (the poll that finds the link broken under the count of the download it
// cut short) waits for that box and opens after it, in the order raised;
// it never stacks on it. Questions open at once: their caller waits for
// the answer. Both are touched on the window's thread only.
struct PendingMessage {
  QPointer<QWidget> parent;
  QString text;
  MessageKind kind;
};
int g_openBoxes = 0;
std::deque<PendingMessage> g_pending;

void ShowNextPending();

// Runs a box to its end, counted as open meanwhile; once the last open box
// has closed, the next waiting message follows from the event loop, so the
// caller of this one goes on first.
int RunBox(QMessageBox* box) {
  ++g_openBoxes;
  const int answer = box->exec();
  delete box;
  --g_openBoxes;
  if (g_openBoxes == 0 && !g_pending.empty())
    QMetaObject::invokeMethod(QCoreApplication::instance(), &ShowNextPending, Qt::QueuedConnection);
  return answer;
}

void ShowNextPending() {
  if (g_openBoxes > 0 || g_pending.empty()) return;  // the box open now calls again
  PendingMessage next = std::move(g_pending.front());
  g_pending.pop_front();
  RunBox(NewMessageBox(ShownParent(next.parent), next.text, next.kind, false));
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
  if (g_openBoxes > 0 || !g_pending.empty()) {
    g_pending.push_back({parent_, QString::fromStdString(text), kind});
    ShowNextPending();  // nothing open: the earlier ones first, then this
    return;
  }
  RunBox(NewMessageBox(ShownParent(parent_), QString::fromStdString(text), kind, false));
}

bool QtMessages::Ask(const std::string& text) {
  if (IMessages* replacement = g_replacement.load()) return replacement->Ask(text);
  return RunBox(NewMessageBox(ShownParent(parent_), QString::fromStdString(text), MessageKind::kInformation,
                              true)) == QMessageBox::Ok;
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
