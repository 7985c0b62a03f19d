/*
 * Routes every message box through one replaceable MessageBoxes pointer. The pointer starts at a
 * file-local object that opens real QMessageBox dialogs under a fixed caption. SetMessages swaps
 * the pointer, and null puts the real boxes back.
 */
#include "message_box.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

class RealMessageBoxes : public MessageBoxes {
 public:
  void Show(QWidget* parent, const QString& text) override {
    QMessageBox::information(parent, Caption(), text, QMessageBox::Ok);
  }
  bool Ask(QWidget* parent, const QString& text) override {
    // Cancel is the default button, and any answer other than OK gives false.
    return QMessageBox::question(parent, Caption(), text,
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
  }

 private:
  static QString Caption() { return QStringLiteral("Orletta"); }
};

RealMessageBoxes g_realBoxes;
MessageBoxes* g_boxes = &g_realBoxes;

}  // namespace

MessageBoxes& Messages() { return *g_boxes; }

void SetMessages(MessageBoxes* boxes) { g_boxes = boxes ? boxes : &g_realBoxes; }
