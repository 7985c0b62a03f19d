// The two modal dialogs of a connection attempt on their own: how the
// Connecting wait ends, and what the password field keeps.
#include "gui_fixture.h"

#include <connecting_dialog.h>
#include <password_dialog.h>

#include <thread>

using connection::WaitResult;

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void workerCloseBeforeTheWaitRunsEndsItAtOnce() {
    ConnectingDialog dialog;
    dialog.Begin();
    std::thread worker([&] { dialog.RequestClose(); });
    worker.join();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(dialog.Run(), WaitResult::kClosedByWorker);
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(!dialog.isVisible());
  }

  void lateCloseOfAnEarlierWaitDoesNotEndTheNext() {
    ConnectingDialog dialog;
    dialog.Begin();
    dialog.RequestClose();  // still queued when the next wait begins
    dialog.Begin();
    bool stillOpen = false;
    WhenModalOpens check("connectingDialog", [&](QDialog* open) {
      QTest::qWait(200);  // the stale request is delivered meanwhile
      stillOpen = open->isVisible();
      ClickChild(open, "cancelButton");
    });
    QCOMPARE(dialog.Run(), WaitResult::kCancelled);
    QVERIFY(check.opened());
    QVERIFY(stillOpen);
  }

  void cancelFirstWinsOverALaterWorkerClose() {
    ConnectingDialog dialog;
    dialog.Begin();
    WhenModalOpens cancel("connectingDialog", [&](QDialog* open) {
      ClickChild(open, "cancelButton");
      dialog.RequestClose();  // the worker ends just after the click
    });
    QCOMPARE(dialog.Run(), WaitResult::kCancelled);
    QTest::qWait(50);
    QVERIFY(!dialog.isVisible());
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

  void passwordPromptReturnsTheDigitsOrCancel() {
    QWidget parent;
    PasswordPrompt prompt(&parent);
    std::string digits = "unchanged";
    WhenModalOpens ok("passwordDialog", [](QDialog* open) {
      QTest::keyClicks(open->findChild<QLineEdit*>("passwordEdit"), "007");
      ClickChild(open, "okButton");
    });
    QVERIFY(prompt.Ask({}, &digits));
    QCOMPARE(digits, std::string("007"));  // three digits go on; the receiver refuses them

    WhenModalOpens cancel("passwordDialog", [](QDialog* open) { ClickChild(open, "cancelButton"); });
    digits = "unchanged";
    QVERIFY(!prompt.Ask({}, &digits));
    QCOMPARE(digits, std::string("unchanged"));
  }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
