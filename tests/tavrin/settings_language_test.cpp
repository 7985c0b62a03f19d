// The receiver settings pages of the sheet in the user's language: tavrin
// started with ORLETTA_LANG=de finds tavrin_de.qm next to the program and the
// pages' labels, lists, dialog and messages come out German; started in
// English, they stay the program's own texts. The same for the Download page
// of the datalog pages.
#include "gui_fixture.h"

#include <tavrin_application.h>

#include <datalog/download.h>
#include <datalog/download_page.h>
#include <datalog/sheet_option.h>
#include <settings/settings_pages.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QMap>

namespace {

using Texts = QMap<QString, QString>;

// Sets ORLETTA_LANG for one scope and puts back what was there.
class LanguageEnvironment {
 public:
  explicit LanguageEnvironment(const char* language) : saved_(qgetenv("ORLETTA_LANG")) {
    qputenv("ORLETTA_LANG", language);
  }
  ~LanguageEnvironment() {
    if (saved_.isNull())
      qunsetenv("ORLETTA_LANG");
    else
      qputenv("ORLETTA_LANG", saved_);
  }

 private:
  QByteArray saved_;
};

template <typename W>
W* Find(QWidget* page, int id) {
  return qobject_cast<W*>(page->findChild<QWidget*>(QStringLiteral("id%1").arg(id)));
}

// The texts of all labels of a window in the order they were made, "|" between.
QString Labels(QWidget* window) {
  QStringList texts;
  for (QLabel* label : window->findChildren<QLabel*>()) texts << label->text();
  return texts.join(u'|');
}

QString Items(QComboBox* list) {
  QStringList items;
  for (int i = 0; list && i < list->count(); ++i) items << list->itemText(i);
  return items.join(u'|');
}

QString ButtonText(QWidget* page, int id) {
  auto* button = Find<QAbstractButton>(page, id);
  return button ? button->text() : QStringLiteral("<no button %1>").arg(id);
}

void Retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

// Starts tavrin in the language, connects to a simulated receiver on COM3 and
// goes through the settings pages, writing down what the user reads: tab
// texts, labels, list entries, the Change Password dialog and the messages
// of a protocol switch, a refused elevation and a letter in a password.
void ReadTheSettingsPages(const char* language, Texts* seen) {
  TempRoot root;
  ScriptedMessages messages;
  QVERIFY(StoreComPort(3));
  SimOnCom gps(3, QuickReceiver());
  QVERIFY(gps.started);
  LanguageEnvironment environment(language);
  connection::CConnectionManager manager;
  TavrinApplication app(manager);
  QVERIFY(app.InitInstance());
  CMainDlg* sheet = app.Sheet();
  QVERIFY(sheet);
  // The language file was found: no start message.
  QCOMPARE(QTexts(messages.shown), QStringList{});

  QTest::mouseClick(sheet->ConnectionPage()->findChild<QPushButton*>(QStringLiteral("connectButton")),
                    Qt::LeftButton);
  QVERIFY(SettleLink(manager));  // the connection's result comes back as a queued call
  QVERIFY(manager.Link().IsOpen());
  (*seen)[QStringLiteral("connected")] = QTexts(messages.shown).value(0);
  messages.Clear();
  sheet->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(sheet));

  QStringList tabs;
  for (int i = 0; i < sheet->Tabs()->count(); ++i) tabs << sheet->Tabs()->tabText(i);
  (*seen)[QStringLiteral("tabs")] = tabs.join(u'|');

  auto* navigation = sheet->findChild<CNavigationParameters*>();
  auto* power = sheet->findChild<CPowerManager*>();
  auto* configuration = sheet->findChild<CConfiguration*>();
  auto* datalog = sheet->findChild<CDataLoggerParameters*>();
  QVERIFY(navigation && power && configuration && datalog);
  (*seen)[QStringLiteral("page titles")] =
      QStringList{navigation->windowTitle(), power->windowTitle(), configuration->windowTitle(),
                  datalog->windowTitle()}
          .join(u'|');

  // Navigation
  sheet->Tabs()->setCurrentWidget(sheet->Pages()[1]);
  (*seen)[QStringLiteral("navigation labels")] = Labels(navigation);
  (*seen)[QStringLiteral("protocol")] = ButtonText(navigation, CNavParam::kIdNmeaMode) + u'|' +
                                        ButtonText(navigation, CNavParam::kIdSirfMode);
  (*seen)[QStringLiteral("degraded")] = ButtonText(navigation, CNavParam::kIdDegradedMode);
  (*seen)[QStringLiteral("navigation buttons")] = ButtonText(navigation, CNavParam::kIdDefault) +
                                                  u'|' + ButtonText(navigation, CNavParam::kIdOk);
  (*seen)[QStringLiteral("dop list")] = Items(Find<QComboBox>(navigation, CNavParam::kIdDopType));
  (*seen)[QStringLiteral("sbas list")] = Items(Find<QComboBox>(navigation, CNavParam::kIdSbas));

  // A switch to SiRF is asked first; the queue is empty, so it is cancelled.
  Find<QAbstractButton>(navigation, CNavParam::kIdSirfMode)->click();
  Find<QAbstractButton>(navigation, CNavParam::kIdOk)->click();
  SettleLink(manager);  // OK's sending is a request to the link's owner
  (*seen)[QStringLiteral("protocol question")] = QTexts(messages.asked).value(0);
  Find<QAbstractButton>(navigation, CNavParam::kIdNmeaMode)->click();

  // The range message carries the bounds into the translated text.
  auto* elevation = Find<QLineEdit>(navigation, CNavParam::kIdElevation);
  Retype(elevation, QStringLiteral("95"));
  Find<QPushButton>(navigation, CNavParam::kIdDefault)->setFocus(Qt::TabFocusReason);
  (*seen)[QStringLiteral("range message")] = QTexts(messages.shown).value(0);
  QTRY_VERIFY(elevation->hasFocus());
  Retype(elevation, QStringLiteral("10"));  // leaves the page without a second message
  messages.Clear();

  // Mode
  sheet->Tabs()->setCurrentWidget(sheet->Pages()[2]);
  (*seen)[QStringLiteral("mode labels")] = Labels(power);
  QStringList modes;
  for (int id : CPowerManagerParam::kModeIds) modes << ButtonText(power, id);
  (*seen)[QStringLiteral("modes")] = modes.join(u'|');

  // Datalog, hidden from the sheet but built with it.
  (*seen)[QStringLiteral("datalog labels")] = Labels(datalog);
  (*seen)[QStringLiteral("datalog events")] =
      QStringList{ButtonText(datalog, CDataLoggerParam::kIdEnableDatalog),
                  ButtonText(datalog, CDataLoggerParam::kIdConstantDistance),
                  ButtonText(datalog, CDataLoggerParam::kIdConstantTime),
                  ButtonText(datalog, CDataLoggerParam::kIdSpeedingLimit)}
          .join(u'|');
  auto* full = datalog->findChild<QGroupBox*>();
  (*seen)[QStringLiteral("log space full")] =
      QStringList{full ? full->title() : QString(), ButtonText(datalog, CDataLoggerParam::kIdOverwrite),
                  ButtonText(datalog, CDataLoggerParam::kIdStop)}
          .join(u'|');

  // Configuration and its Change Password dialog.
  sheet->Tabs()->setCurrentWidget(sheet->Pages()[3]);
  auto* changePassword = Find<QPushButton>(configuration, CConfigurationParam::kIdChangePassword);
  QVERIFY(changePassword && changePassword->isEnabled());
  (*seen)[QStringLiteral("change password button")] = changePassword->text();
  bool sawDialog = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CChangePasswordDlg*>(QApplication::activeModalWidget());
    if (!dialog) return;
    sawDialog = true;
    (*seen)[QStringLiteral("dialog title")] = dialog->windowTitle();
    (*seen)[QStringLiteral("dialog labels")] = Labels(dialog);
    (*seen)[QStringLiteral("dialog buttons")] =
        QStringList{ButtonText(dialog, CSetPassword::kIdEnableProtection),
                    ButtonText(dialog, CSetPassword::kIdOk), ButtonText(dialog, CSetPassword::kIdCancel)}
            .join(u'|');
    Find<QAbstractButton>(dialog, CSetPassword::kIdEnableProtection)->click();
    QTest::keyClicks(Find<QLineEdit>(dialog, CSetPassword::kIdNewPassword), QStringLiteral("7x"));
    (*seen)[QStringLiteral("digit message")] = QTexts(messages.shown).value(0);
    dialog->reject();
  });
  changePassword->click();
  QVERIFY(sawDialog);
}

// Starts tavrin in the language with the datalog pages switched on and
// writes down what the Download page shows before any connection: the tabs,
// its title and captions, the Mode list, the check box, the buttons and the
// title and text of its wait dialog.
void ReadTheDownloadPage(const char* language, Texts* seen) {
  using datalog::CDownload;
  TempRoot root;
  ScriptedMessages messages;
  QVERIFY(datalog::SetDatalogPagesShown(true));
  LanguageEnvironment environment(language);
  connection::CConnectionManager manager;
  TavrinApplication app(manager);
  QVERIFY(app.InitInstance());
  CMainDlg* sheet = app.Sheet();
  QVERIFY(sheet);
  QCOMPARE(QTexts(messages.shown), QStringList{});
  QVERIFY(sheet->DatalogPagesAdded());

  QStringList tabs;
  for (int i = 0; i < sheet->Tabs()->count(); ++i) tabs << sheet->Tabs()->tabText(i);
  (*seen)[QStringLiteral("tabs")] = tabs.join(u'|');

  datalog::CDownloadData* page = sheet->DownloadPage();
  QVERIFY(page);
  sheet->Tabs()->setCurrentIndex(sheet->Tabs()->indexOf(sheet->Pages()[6]));
  QCOMPARE(sheet->Tabs()->currentIndex(), 5);
  (*seen)[QStringLiteral("title")] = page->windowTitle();
  // The captions: the page's own labels, not the wait dialog's.
  QStringList captions;
  for (QLabel* label : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label->text().endsWith(u':')) captions << label->text();
  (*seen)[QStringLiteral("captions")] = captions.join(u'|');
  (*seen)[QStringLiteral("mode list")] = Items(qobject_cast<QComboBox*>(page->ControlWidget(CDownload::kIdMode)));
  auto* processAfter = qobject_cast<QCheckBox*>(page->ControlWidget(CDownload::kIdProcessAfter));
  QVERIFY(processAfter);
  (*seen)[QStringLiteral("process after")] = processAfter->text();
  auto buttonText = [page](int id) {
    auto* button = qobject_cast<QAbstractButton*>(page->ControlWidget(id));
    return button ? button->text() : QStringLiteral("<no button %1>").arg(id);
  };
  (*seen)[QStringLiteral("buttons")] = buttonText(CDownload::kIdStart) + u'|' + buttonText(CDownload::kIdStop);
  QVERIFY(page->WaitDialog());
  (*seen)[QStringLiteral("wait dialog")] = page->WaitDialog()->windowTitle() + u'|' + Labels(page->WaitDialog());
}

void CompareTexts(const Texts& seen, const Texts& expected) {
  QCOMPARE(seen.keys(), expected.keys());
  for (auto it = expected.cbegin(); it != expected.cend(); ++it)
    QVERIFY2(seen.value(it.key()) == it.value(),
             qPrintable(it.key() + QStringLiteral(": \"") + seen.value(it.key()) +
                        QStringLiteral("\", expected \"") + it.value() + u'"'));
}

const Texts kEnglish{
    {"connected", "Set up connection with device"},
    {"tabs", "Connection|Navigation|Mode|Configuration|About"},
    {"page titles", "Navigation|Mode|Configuration|Datalog"},
    {"navigation labels",
     "GGA|GLL|GSA|GSV|RMC|VTG|Elevation Mask(0~90 deg):|DOP Mask(1~50):|SBAS Mode:"},
    {"protocol", "NMEA Mode|SiRF Mode"},
    {"degraded", "Degraded Mode"},
    {"navigation buttons", "Default|OK"},
    {"dop list", "PDOP|HDOP|GDOP|Disabled"},
    {"sbas list", "Disabled|Enabled"},
    {"protocol question",
     "Change protocol might cause mismatch between navigation software and Tavrin.\n"
     "Do you want to switch protocol?"},
    {"range message", "Please enter a number between 0 and 90."},
    // The simulated receiver's model has no power modes: the line says so.
    {"mode labels", "This receiver model has no power modes.|Update Rate(sec):|OnTime(ms):"},
    {"modes",
     "Maximum Navigation Performance|Optimal Battery Use|Auto Switch|Manual Setting|Intelligent Switch"},
    {"datalog labels", "M|Day|Hr|Min|Sec"},
    {"datalog events", "Enable Datalog Function|Constant Distance|Constant Time|Speeding Limit(km/hr):"},
    {"log space full", "When Log Space Full|Overwrite|Stop"},
    {"change password button", "Change Password ..."},
    {"dialog title", "Change Password"},
    {"dialog labels", "Please input four digits(0~9):|New Password:|Confirm Password:"},
    {"dialog buttons", "Enable Password Protection|OK|Cancel"},
    {"digit message", "Please input digit(0~9)"},
};

const Texts kGerman{
    {"connected", "Die Verbindung mit dem Gerät steht"},
    {"tabs", "Verbindung|Navigation|Modus|Konfiguration|Info"},
    {"page titles", "Navigation|Modus|Konfiguration|Datenlog"},
    {"navigation labels",
     "GGA|GLL|GSA|GSV|RMC|VTG|Elevationsmaske (0–90°):|DOP-Maske (1–50):|SBAS-Modus:"},
    {"protocol", "NMEA-Modus|SiRF-Modus"},
    {"degraded", "Eingeschränkter Modus"},
    {"navigation buttons", "Standard|OK"},
    {"dop list", "PDOP|HDOP|GDOP|Deaktiviert"},
    {"sbas list", "Deaktiviert|Aktiviert"},
    {"protocol question",
     "Ein Protokollwechsel kann dazu führen, dass Navigationssoftware und Tavrin nicht mehr "
     "zueinander passen.\nMöchten Sie das Protokoll wechseln?"},
    {"range message", "Bitte eine Zahl zwischen 0 und 90 eingeben."},
    {"mode labels", "Dieses Empfängermodell hat keine Energiemodi.|Aktualisierungsintervall (s):|Einschaltzeit (ms):"},
    {"modes",
     "Maximale Navigationsleistung|Optimale Akkunutzung|Automatisch umschalten|"
     "Manuelle Einstellung|Intelligent umschalten"},
    {"datalog labels", "m|Tag|Std|Min|Sek"},
    {"datalog events", "Datenlog-Funktion aktivieren|Fester Abstand|Fester Zeitabstand|Tempolimit (km/h):"},
    {"log space full", "Bei vollem Logspeicher|Überschreiben|Anhalten"},
    {"change password button", "Passwort ändern ..."},
    {"dialog title", "Passwort ändern"},
    {"dialog labels", "Bitte vier Ziffern (0–9) eingeben:|Neues Passwort:|Passwort bestätigen:"},
    {"dialog buttons", "Passwortschutz aktivieren|OK|Abbrechen"},
    {"digit message", "Bitte nur Ziffern (0–9) eingeben"},
};

const Texts kEnglishDownload{
    {"tabs", "Connection|Navigation|Mode|Configuration|Datalog|Download|Processing|About"},
    {"title", "Download"},
    {"captions", "Mode:|File Name:|Progress:|Recorded Number:|Remaining Space:"},
    {"mode list", "Download & delete|Download only|Delete only|Query datalog info|Download new data"},
    {"process after", "Process Data After Download"},
    {"buttons", "Start|Stop"},
    {"wait dialog", "Write datalogs to file|Waiting ..."},
};

const Texts kGermanDownload{
    {"tabs", "Verbindung|Navigation|Modus|Konfiguration|Datenlog|Herunterladen|Verarbeitung|Info"},
    {"title", "Herunterladen"},
    {"captions", "Modus:|Dateiname:|Fortschritt:|Anzahl Datensätze:|Freier Speicher:"},
    {"mode list", "Herunterladen und löschen|Nur herunterladen|Nur löschen|Datenlog-Info abfragen|Neue Daten herunterladen"},
    {"process after", "Daten nach dem Herunterladen verarbeiten"},
    {"buttons", "Start|Stopp"},
    {"wait dialog", "Datenlogs in Datei schreiben|Bitte warten ..."},
};

}  // namespace

class SettingsLanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void settingsPagesSpeakGerman() {
    Texts seen;
    ReadTheSettingsPages("de", &seen);
    if (QTest::currentTestFailed()) return;
    CompareTexts(seen, kGerman);
  }

  // English right after a German run: nothing of the German file is left
  // behind, neither in the windows nor in the page logic's texts.
  void englishLeavesTheSettingsPagesAsTheyAre() {
    Texts german;
    ReadTheSettingsPages("de", &german);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(german.value("sbas list"), kGerman.value("sbas list"));
    Texts seen;
    ReadTheSettingsPages("en", &seen);
    if (QTest::currentTestFailed()) return;
    CompareTexts(seen, kEnglish);
  }

  // The Download page in German, and in English again right after: its
  // window texts and the list items and check box its logic fills in.
  void downloadPageSpeaksGermanAndEnglishStaysEnglish() {
    Texts german;
    ReadTheDownloadPage("de", &german);
    if (QTest::currentTestFailed()) return;
    CompareTexts(german, kGermanDownload);
    Texts english;
    ReadTheDownloadPage("en", &english);
    if (QTest::currentTestFailed()) return;
    CompareTexts(english, kEnglishDownload);
  }
};

QTEST_MAIN(SettingsLanguageTest)
#include "settings_language_test.moc"
