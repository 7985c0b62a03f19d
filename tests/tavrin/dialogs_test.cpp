// The two modal dialogs of a connection attempt on their own: how the
// Connecting wait ends, and what the password field keeps.
#include "gui_fixture.h"

#include <connecting_dialog.h>
#include <password_dialog.h>

#include <page/message_boxes.h>

#include <QMessageBox>


namespace {

// Looks at the next real message box as soon as it is open, then presses
// its default button.
class NextBox {
 public:
  explicit NextBox(std::function<void(QMessageBox*)> look) : look_(std::move(look)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      timer_.stop();
      look_(box);
      box->defaultButton()->click();
    });
    timer_.start();
  }

 private:
  std::function<void(QMessageBox*)> look_;
  QTimer timer_;
};

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Errors carry the critical icon, refusals of the user's input the
  // warning, successes the information icon, questions the question mark.
  void messageBoxesCarryTheIconOfTheirNature() {
    QWidget window;
    window.show();
    page::QtMessages boxes(&window);
    using Kind = page::MessageKind;
    const std::pair<Kind, QMessageBox::Icon> cases[] = {
        {Kind::kError, QMessageBox::Critical},
        {Kind::kWarning, QMessageBox::Warning},
        {Kind::kInformation, QMessageBox::Information}};
    for (const auto& [kind, icon] : cases) {
      QMessageBox::Icon seen = QMessageBox::NoIcon;
      QString caption;
      NextBox next([&](QMessageBox* box) {
        seen = box->icon();
        caption = box->windowTitle();
      });
      boxes.Show("Connection is broken", kind);
      QCOMPARE(seen, icon);
      QCOMPARE(caption, QString("Orletta"));
    }
    // Plain Show(text) is information.
    QMessageBox::Icon seen = QMessageBox::NoIcon;
    NextBox plain([&](QMessageBox* box) { seen = box->icon(); });
    boxes.Show("Successful");
    QCOMPARE(seen, QMessageBox::Information);

    // A question: the question mark, OK and Cancel, Cancel the default.
    QMessageBox::StandardButtons buttons;
    NextBox question([&](QMessageBox* box) {
      seen = box->icon();
      buttons = box->standardButtons();
    });
    QVERIFY(!boxes.Ask("Are you sure?"));
    QCOMPARE(seen, QMessageBox::Question);
    QCOMPARE(buttons, QMessageBox::Ok | QMessageBox::Cancel);
  }

  // The factory-reset question keeps its three lines: the box is as wide as
  // the longest, so no word of it ends up alone on a line.
  void longQuestionWrapsOnlyAtItsOwnLineBreaks() {
    QWidget window;
    window.show();
    page::QtMessages boxes(&window);
    const QString longest =
        "Reset all parameters, delete all datalogs and disconnect Bluetooth connection";
    int labelWidth = 0;
    int needed = 0;
    int lineCount = 0;
    NextBox next([&](QMessageBox* box) {
      auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      QVERIFY(label);
      labelWidth = label->width();
      needed = label->fontMetrics().horizontalAdvance(longest);
      lineCount = label->height() / label->fontMetrics().lineSpacing();
    });
    boxes.Ask("Factory Reset will do the following actions : \n" + longest.toStdString() +
              "\nAre you sure?");
    QVERIFY2(labelWidth >= needed, qPrintable(QString("%1 < %2").arg(labelWidth).arg(needed)));
    QCOMPARE(lineCount, 3);
  }

  void theWaitShowsWithoutALoopOfItsOwnAndTheResultClosesIt() {
    QWidget window;
    window.show();
    ConnectingDialog dialog(&window);
    int cancels = 0;
    dialog.Begin([&] { ++cancels; });
    // Begin returned at once, the wait in view: nothing turns inside it.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.isModal());
    dialog.End();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(cancels, 0);
    dialog.End();  // a second End is harmless
  }

  void cancelAsksTheAttemptToEndAndTheWaitStaysForItsResult() {
    ConnectingDialog dialog;
    int cancels = 0;
    dialog.Begin([&] { ++cancels; });
    ClickChild(&dialog, "cancelButton");
    QCOMPARE(cancels, 1);
    // Until the aborted attempt's result is back, nothing new may start.
    QVERIFY(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(cancels, 2);
    QVERIFY(dialog.isVisible());
    dialog.End();
    QVERIFY(!dialog.isVisible());
    // A later round's Cancel reaches that round's attempt only.
    int later = 0;
    dialog.Begin([&] { ++later; });
    ClickChild(&dialog, "cancelButton");
    QCOMPARE(cancels, 2);
    QCOMPARE(later, 1);
    dialog.End();
  }

  void passwordFieldKeepsFourDigitsOnly() {
    PasswordDialog dialog(nullptr);
    auto* edit = dialog.findChild<QLineEdit*>("passwordEdit");
    QTest::keyClicks(edit, "1x2");
    QCOMPARE(edit->text(), QString("12"));
    QTest::keyClicks(edit, "3456");
    QCOMPARE(edit->text(), QString("1234"));
    edit->clear();
    edit->insert("9-8 7.6 5");  // a paste
    QCOMPARE(edit->text(), QString("9876"));
    QCOMPARE(dialog.Password(), QString("9876"));
  }

  void passwordPromptAnswersWithTheDigitsOrCancel() {
    QWidget parent;
    PasswordPrompt prompt(&parent);
    std::optional<std::pair<bool, std::string>> answer;
    auto record = [&](bool ok, const std::string& digits) { answer = std::make_pair(ok, digits); };
    WhenModalOpens ok("passwordDialog", [](QDialog* open) {
      QTest::keyClicks(open->findChild<QLineEdit*>("passwordEdit"), "007");
      ClickChild(open, "okButton");
    });
    prompt.Ask({}, record);
    QVERIFY(!answer);  // Ask returns at once; the answer comes later
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 15000);
    QCOMPARE(answer->first, true);
    QCOMPARE(answer->second, std::string("007"));  // three digits go on; the receiver refuses them

    answer.reset();
    int keepAlives = 0;
    WhenModalOpens cancel("passwordDialog", [](QDialog* open) { ClickChild(open, "cancelButton"); });
    prompt.Ask([&] { ++keepAlives; }, record);
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 15000);
    QCOMPARE(answer->first, false);
    QVERIFY(prompt.Open() == nullptr);
  }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
