/*
 * Opens Qt open and save dialogs filtered by the logic's patterns, unless a replacement set
 * through Replace answers instead. A cancelled dialog returns false and leaves the path as it was.
 */
#include "qt_file_dialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace datalog {
namespace {

// Shared by every QtFileDialogs; while it is set, no real dialog is shown.
IFileDialogs* g_replaced = nullptr;

// "*.txt (*.txt);;*.* (*)": one filter a pattern, as the patterns are listed.
QString Filter(const std::vector<std::string>& patterns) {
  QStringList filters;
  for (const auto& p : patterns) {
    const QString pattern = QString::fromStdString(p);
    // "*.*" filters with "*", so files without a dot in their names are listed too.
    filters << QStringLiteral("%1 (%2)").arg(pattern, pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace

void QtFileDialogs::Replace(IFileDialogs* dialogs) { g_replaced = dialogs; }

bool QtFileDialogs::ChooseOpen(const std::vector<std::string>& patterns, std::string* path) {
  if (g_replaced) return g_replaced->ChooseOpen(patterns, path);
  const QString chosen = QFileDialog::getOpenFileName(parent_, QString(), QString(), Filter(patterns));
  if (chosen.isEmpty()) return false;
  *path = chosen.toStdString();
  return true;
}

bool QtFileDialogs::ChooseSave(const std::vector<std::string>& patterns, std::string* path) {
  if (g_replaced) return g_replaced->ChooseSave(patterns, path);
  // The logic adds the extension itself; the dialog must not add one too.
  const QString chosen = QFileDialog::getSaveFileName(parent_, QString(), QString(), Filter(patterns), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
  if (chosen.isEmpty()) return false;
  *path = chosen.toStdString();
  return true;
}

}  // namespace datalog
