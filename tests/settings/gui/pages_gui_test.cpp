// The Qt settings pages driven through their real widgets, offscreen,
// against the simulated receiver.
#include <page/message_boxes.h>
#include "../settings_fixture.h"

#include <link/cmd_msg.h>
#include <plat/trace.h>
#include <settings/settings_pages.h>
#include <settings/texts.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

// qFatal ends the whole run when the id has no widget or the widget is of another type, so callers
// never get null.
template <typename W, typename Page>
W* Find(Page& page, int id) {
  W* widget = qobject_cast<W*>(page.ControlWidget(id));
  if (!widget) qFatal("no widget with id %d", id);
  return widget;
}

void ShowActive(QWidget& page) {
  // Key and focus events need an active window; a failing QVERIFY returns only from this helper,
  // not from the test.
  page.show();
  page.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&page));
}

// A click on the indicator of a check box or radio button: their wide
// widgets only take clicks on the indicator and the label.
void Click(QAbstractButton* button) {
  // x=6 at half height lands on the indicator at the left edge.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void Retype(QLineEdit* edit, const QString& text) {
  // Real keystrokes pass through the field's validator, unlike setText.
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

}  // namespace

class SettingsPagesGui : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // One receiver serves every test, so state a test leaves on it, such as password protection,
    // carries over.
    rx_ = std::make_unique<ConnectedReceiver>();
    QVERIFY(rx_->connected);
    // Message boxes are routed to the recorder, which keeps what was shown or asked and gives the
    // answer to questions.
    page::ReplaceMessageBoxes(&messages_);
  }
  void cleanupTestCase() {
    // The boxes are restored before the receiver is destroyed.
    page::ReplaceMessageBoxes(nullptr);
    rx_.reset();
  }
  void init() {
    // Each test starts with no recorded frames or messages, and questions are answered yes.
    rx_->receiver->ClearRecords();
    messages_.Clear();
    messages_.answer = true;
  }

  // A page whose template lacks a control of its logic would never attach.
  void everyPageHasEveryControlOfItsTemplate() {
    // A generic lambda, so one check serves every page type.
    auto check = [](auto& page, const std::vector<int>& ids) {
      for (int id : ids) QVERIFY2(page.ControlWidget(id) != nullptr, qPrintable(QString::number(id)));
    };
    CNavigationParameters navigation(rx_->manager);
    check(navigation, CNavParam::ControlIds());
    CPowerManager power(rx_->manager);
    check(power, CPowerManagerParam::ControlIds());
    CDataLoggerParameters datalog(rx_->manager);
    check(datalog, CDataLoggerParam::ControlIds());
    CChangePasswordDlg password(rx_->manager);
    check(password, CSetPassword::ControlIds());
    CConfiguration configuration(rx_->manager);
    check(configuration, CConfigurationParam::ControlIds());
    QCOMPARE(navigation.windowTitle(), QString("Navigation"));
    QCOMPARE(power.windowTitle(), QString("Mode"));
    QCOMPARE(datalog.windowTitle(), QString("Datalog"));
    QCOMPARE(password.windowTitle(), QString("Change Password"));
    QCOMPARE(configuration.windowTitle(), QString("Configuration"));
  }

  void navigationSendsTheTypedElevation() {
    CNavigationParameters page(rx_->manager);
    QCOMPARE(page.LoadParams(), 1);
    page.Activate();
    ShowActive(page);
    auto* ok = Find<QPushButton>(page, CNavParam::kIdOk);
    QVERIFY(ok->isEnabled());
    Retype(Find<QLineEdit>(page, CNavParam::kIdElevation), "7.55");
    QTest::mouseClick(ok, Qt::LeftButton);
    auto frames = rx_->Frames(kCmdSetNavParam);
    QCOMPARE(frames.size(), size_t(1));
    // 7.55 arrives as 75 (0x4B) in two bytes, low byte first.
    QCOMPARE(frames[0][9], uint8_t(0x4B));
    QCOMPARE(frames[0][10], uint8_t(0x00));
    QCOMPARE(messages_.shown, std::vector<std::string>{settings::kTextSuccessful});
  }

  void navigationRefusesAnElevationAsTheFieldLosesFocus() {
    CNavigationParameters page(rx_->manager);
    page.Activate();
    ShowActive(page);
    auto* elevation = Find<QLineEdit>(page, CNavParam::kIdElevation);
    Retype(elevation, "95");
    // Moving the focus away is what runs the field's check.
    Find<QComboBox>(page, CNavParam::kIdSbas)->setFocus(Qt::TabFocusReason);
    QCOMPARE(messages_.shown, std::vector<std::string>{"Please enter a number between 0 and 90."});
    // The page puts the focus back on the refused field through the event loop, so QTRY waits for
    // it.
    QTRY_VERIFY(elevation->hasFocus());

    std::vector<std::string> traced;
    // The hook collects the trace line written when Set fails; it is cleared before traced goes
    // out of scope.
    plat::SetTraceHook([&](std::string_view text) { traced.emplace_back(text); });
    Find<QPushButton>(page, CNavParam::kIdOk)->click();
    plat::SetTraceHook({});
    QVERIFY(std::find(traced.begin(), traced.end(), "m_NavParam.Set Error") != traced.end());
    QVERIFY(rx_->Frames(kCmdSetNavParam).empty());
  }

  void navigationAsksBeforeSwitchingProtocol() {
    CNavigationParameters page(rx_->manager);
    QCOMPARE(page.LoadParams(), 1);
    page.Activate();
    ShowActive(page);
    Click(Find<QRadioButton>(page, CNavParam::kIdSirfMode));
    // Choosing SiRF disables the NMEA message lists.
    QVERIFY(!Find<QComboBox>(page, CNavParam::kIdGga)->isEnabled());
    messages_.answer = false;
    QTest::mouseClick(Find<QPushButton>(page, CNavParam::kIdOk), Qt::LeftButton);
    // The question was asked once, and the answer no sent nothing.
    QCOMPARE(messages_.asked, std::vector<std::string>{settings::kTextSwitchProtocol});
    QVERIFY(rx_->CommandIds().empty());
  }

  void navigationDopTypeShowsTheStoredMask() {
    CNavigationParameters page(rx_->manager);
    QCOMPARE(page.LoadParams(), 1);
    page.Activate();
    ShowActive(page);
    auto* type = Find<QComboBox>(page, CNavParam::kIdDopType);
    auto* value = Find<QComboBox>(page, CNavParam::kIdDopValue);
    type->setFocus();
    // The last entry is "Disabled", which disables the value list.
    QTest::keyClick(type, Qt::Key_End);  // "Disabled"
    QCOMPARE(type->currentText(), QString("Disabled"));
    QVERIFY(!value->isEnabled());
    QTest::keyClick(type, Qt::Key_Home);  // "PDOP"
    QVERIFY(value->isEnabled());
    // Going back to PDOP shows its stored mask of 40.
    QCOMPARE(value->currentText(), QString("40"));
  }

  void modeManualSettingGrowsTheOnTimeList() {
    CPowerManager page(rx_->manager);
    QCOMPARE(page.LoadParams(), 1);
    page.Activate();
    ShowActive(page);
    // This page hides the automatic switch option.
    QVERIFY(Find<QRadioButton>(page, CPowerManagerParam::kIdAutoSwitch)->isHidden());
    auto* rate = Find<QComboBox>(page, CPowerManagerParam::kIdUpdateRate);
    auto* onTime = Find<QComboBox>(page, CPowerManagerParam::kIdOnTime);
    QVERIFY(!rate->isEnabled());
    Click(Find<QRadioButton>(page, CPowerManagerParam::kIdManual));
    QVERIFY(rate->isEnabled());
    rate->setFocus();
    QTest::keyClick(rate, Qt::Key_Down);  // "2"
    // Rate 2 grows the on-time list from 5 to 8 entries, the last being 900.
    QCOMPARE(onTime->count(), 8);
    onTime->setFocus();
    QTest::keyClick(onTime, Qt::Key_End);  // "900"
    QTest::mouseClick(Find<QPushButton>(page, CPowerManagerParam::kIdOk), Qt::LeftButton);
    auto frames = rx_->Frames(kCmdSetPowerManager);
    QCOMPARE(frames.size(), size_t(1));
    // Byte 0 is the command ID, and byte 1 holds mode 3 for the manual setting.
    QCOMPARE(frames[0][1], uint8_t(3));
    QCOMPARE(frames[0][5] | frames[0][6] << 8, 900);
    QCOMPARE(frames[0][9] | frames[0][10] << 8, 2000);
    rate->setFocus();
    QTest::keyClick(rate, Qt::Key_Up);  // back to "1"
    QCOMPARE(onTime->count(), 5);
    // Rate 1 shrinks the list so 900 drops out, and the selection falls to 600, the last entry of
    // the shorter list.
    QCOMPARE(onTime->currentText(), QString("600"));
  }

  void datalogCheckBoxesEnableTheirFields() {
    CDataLoggerParameters page(rx_->manager);
    QCOMPARE(page.LoadParams(), 1);
    page.Activate();
    ShowActive(page);
    QVERIFY(Find<QCheckBox>(page, CDataLoggerParam::kIdIncludeAltitude)->isHidden());
    auto* enable = Find<QCheckBox>(page, CDataLoggerParam::kIdEnableDatalog);
    auto* distanceBox = Find<QCheckBox>(page, CDataLoggerParam::kIdConstantDistance);
    auto* distance = Find<QLineEdit>(page, CDataLoggerParam::kIdDistance);
    // The shared receiver may already be logging, so enable is first set to a known unchecked
    // state.
    if (enable->isChecked()) Click(enable);
    QVERIFY(!distanceBox->isEnabled());
    Click(enable);
    QVERIFY(distanceBox->isEnabled());
    if (!distanceBox->isChecked()) Click(distanceBox);
    QVERIFY(distance->isEnabled());
    Retype(distance, "150");
    QTest::mouseClick(Find<QPushButton>(page, CDataLoggerParam::kIdOk), Qt::LeftButton);
    auto held = rx_->receiver->ParameterBlock();
    QCOMPARE(held[68], uint8_t(1));
    // Only the low byte of the distance word is read, and 150 fits in it.
    QCOMPARE(held[68 + 16], uint8_t(150));
  }

  void passwordFieldsTakeDigitsOnlyAndFourAtMost() {
    CChangePasswordDlg dialog(rx_->manager);
    ShowActive(dialog);
    auto* protect = Find<QCheckBox>(dialog, CSetPassword::kIdEnableProtection);
    auto* fresh = Find<QLineEdit>(dialog, CSetPassword::kIdNewPassword);
    auto* confirm = Find<QLineEdit>(dialog, CSetPassword::kIdConfirmPassword);
    QVERIFY(!protect->isChecked());
    QVERIFY(!fresh->isEnabled());
    Click(protect);
    QVERIFY(fresh->isEnabled());
    QCOMPARE(fresh->echoMode(), QLineEdit::Password);
    QTest::keyClicks(fresh, "12a");
    // The letter is dropped and a message is shown.
    QCOMPARE(fresh->text(), QString("12"));
    QCOMPARE(messages_.shown, std::vector<std::string>{settings::kTextInputDigit});
    QTest::keyClicks(fresh, "345");
    // At most four digits are taken, so the 5 is dropped.
    QCOMPARE(fresh->text(), QString("1234"));
    QTest::keyClicks(confirm, "1234");
    QTest::mouseClick(Find<QPushButton>(dialog, CSetPassword::kIdOk), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(rx_->receiver->Password(), std::string("1234"));
    // Turning protection on makes the manager require a password.
    QCOMPARE(rx_->manager.PasswordRequired(), 1u);

    // Switch it off again for the pages that follow.
    CChangePasswordDlg again(rx_->manager);
    ShowActive(again);
    QVERIFY(Find<QCheckBox>(again, CSetPassword::kIdEnableProtection)->isChecked());
    Click(Find<QCheckBox>(again, CSetPassword::kIdEnableProtection));
    QTest::mouseClick(Find<QPushButton>(again, CSetPassword::kIdOk), Qt::LeftButton);
    // Protection is off again before the later tests run on the shared receiver.
    QCOMPARE(rx_->manager.PasswordRequired(), 0u);
  }

  void passwordDialogStaysOpenOnARefusedEntry() {
    CChangePasswordDlg dialog(rx_->manager);
    ShowActive(dialog);
    Click(Find<QCheckBox>(dialog, CSetPassword::kIdEnableProtection));
    QTest::keyClicks(Find<QLineEdit>(dialog, CSetPassword::kIdNewPassword), "123");
    QTest::mouseClick(Find<QPushButton>(dialog, CSetPassword::kIdOk), Qt::LeftButton);
    // A refused entry keeps the dialog open.
    QVERIFY(dialog.isVisible());
    QCOMPARE(messages_.shown, std::vector<std::string>{settings::kTextNewFourDigits});
    QTest::mouseClick(Find<QPushButton>(dialog, CSetPassword::kIdCancel), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(rx_->CommandIds().empty());
  }

  void configurationOpensTheDialogOnlyWhileConnected() {
    {
      connection::CConnectionManager offline;
      CConfiguration page(offline);
      // Without a connection the button is disabled and Ok is hidden.
      QVERIFY(!Find<QPushButton>(page, CConfigurationParam::kIdChangePassword)->isEnabled());
      QVERIFY(Find<QPushButton>(page, CConfigurationParam::kIdOk)->isHidden());
    }
    CConfiguration page(rx_->manager);
    page.Activate();
    ShowActive(page);
    auto* button = Find<QPushButton>(page, CConfigurationParam::kIdChangePassword);
    QVERIFY(button->isEnabled());
    bool sawDialog = false;
    // The click opens a modal dialog whose loop blocks click(), so a zero timer runs inside that
    // loop, finds the dialog and rejects it so the click returns.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CChangePasswordDlg*>(QApplication::activeModalWidget());
      sawDialog = dialog != nullptr;
      if (dialog) dialog->reject();
    });
    button->click();
    QVERIFY(sawDialog);
  }

 private:
  std::unique_ptr<ConnectedReceiver> rx_;
  RecordingMessages messages_;
};

int main(int argc, char** argv) {
  // The platform is picked when QApplication is built, so the variable is set before it.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SettingsPagesGui test;
  return QTest::qExec(&test, argc, argv);
}

#include "pages_gui_test.moc"
