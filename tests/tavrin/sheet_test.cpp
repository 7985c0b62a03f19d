// The main sheet without a receiver: start-up messages, pages, About texts,
// the language library and the application start.
#include "gui_fixture.h"

#include <about_page.h>
#include <language.h>
#include <page/message_boxes.h>
#include <page/texts.h>
#include <sheet_page.h>
#include <tavrin_application.h>

#include <QTranslator>

// Every slot builds its own TempRoot and ScriptedMessages before any sheet or application, so the
// messages double is already in place when start-up could show a box.
class SheetTest : public QObject {
  Q_OBJECT

 private slots:
  void firstStartWithoutRegistryIsSilentAndSelectsCom1() {
    TempRoot root;
    ScriptedMessages messages;
    SheetUnderTest ui;
    // A new machine opens the window without a box before it.
    QCOMPARE(QTexts(messages.shown), QStringList{});
    QCOMPARE(ui.Control<QComboBox>("portList")->currentText(), QString("COM1"));
    // Item i reads COM(i+1), so 255 entries run from COM1 to COM255 and index 254 is COM255; the
    // fixture's SelectPort relies on the same port-minus-one mapping.
    QCOMPARE(ui.Control<QComboBox>("portList")->count(), 255);
    QCOMPARE(ui.Control<QComboBox>("portList")->itemText(254), QString("COM255"));
    QVERIFY(ui.ShowsNotConnected());
    // Activation replaced the template's "N/A" with the battery state.
    QCOMPARE(ui.Text("batteryText"), QString("High"));
    // With no receiver connected, the protocol label already reads NMEA Mode.
    QCOMPARE(ui.Text("protocolText"), QString("NMEA Mode"));
    // The baud list stays hidden at 57600.
    QVERIFY(!ui.Control<QComboBox>("baudList")->isVisible());
    QCOMPARE(ui.Control<QComboBox>("baudList")->currentText(), QString("57600"));
    // The key exists now; the next start reads it without a message.
    QVERIFY(plat::RegKey::Open(connection::kRegistryKey).has_value());
  }

  void storedComPortSelectsItsEntry() {
    TempRoot root;
    ScriptedMessages messages;
    // The port is stored before SheetUnderTest exists, so the OnInitDialog call in its constructor
    // reads 5 and selects COM5.
    QVERIFY(StoreComPort(5));
    SheetUnderTest ui;
    QVERIFY(messages.shown.empty());
    QCOMPARE(ui.Control<QComboBox>("portList")->currentText(), QString("COM5"));
  }

  // Neither 0 nor 4000000000 names an entry of COM1 to COM255, and each leaves the default COM1
  // current; the large value still fits the uint32_t that StoreComPort takes.
  void storedComPortOutOfRangeLeavesTheList() {
    TempRoot root;
    ScriptedMessages messages;
    QVERIFY(StoreComPort(0));
    SheetUnderTest zero;
    QCOMPARE(zero.Control<QComboBox>("portList")->currentText(), QString("COM1"));
    QVERIFY(StoreComPort(4000000000u));
    SheetUnderTest huge;
    QCOMPARE(huge.Control<QComboBox>("portList")->currentText(), QString("COM1"));
  }

  void sheetHasFiveTabsAndEightPages() {
    TempRoot root;
    ScriptedMessages messages;
    SheetUnderTest ui;
    QCOMPARE(ui.sheet.windowTitle(), QString("Orletta"));
    QTabWidget* tabs = ui.sheet.Tabs();
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
    QCOMPARE(titles, (QStringList{"Connection", "Navigation", "Mode", "Configuration", "About"}));
    QCOMPARE(tabs->currentIndex(), 0);

    const QList<SheetPage*> pages = ui.sheet.Pages();
    QCOMPARE(pages.size(), 8);
    // Indices 5 to 7 are the pages built with the sheet but kept out of the five tabs: indexOf
    // gives -1 for each and none is visible.
    for (int i = 5; i < 8; ++i) {
      QVERIFY(pages[i]);
      QCOMPARE(tabs->indexOf(pages[i]), -1);
      QVERIFY(!pages[i]->isVisible());
    }
    // A dialog-like window: no minimise or maximise box.
    const Qt::WindowFlags flags = ui.sheet.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  }

  void aboutPageShowsBuildDateNoticeAndVersion() {
    TempRoot root;
    ScriptedMessages messages;
    SheetUnderTest ui;
    // Index 4 is About, the last of the five tabs.
    ui.sheet.Tabs()->setCurrentIndex(4);
    CAbout* about = ui.sheet.AboutPage();
    const QString version = about->findChild<QLabel*>("versionText")->text();
    QCOMPARE(version, QString("Orletta : 1.5.5.115"));
    // The label is compared with this test's own __DATE__, so the expected text is the compile
    // date of the test.
    QCOMPARE(about->findChild<QLabel*>("buildDateText")->text(),
             QString("Build Date: ") + QString::fromLatin1(__DATE__));
    QVERIFY(!about->findChild<QLabel*>("noticeText")->text().isEmpty());
    const QPixmap icon = about->findChild<QLabel*>("aboutIcon")->pixmap();
    QCOMPARE(icon.size(), QSize(64, 64));
    QVERIFY(!icon.toImage().allGray());  // the picture, not an empty square
  }

  void languageIsChosenFromTheEnvironment() {
    const QByteArray saved[] = {qgetenv("ORLETTA_LANG"), qgetenv("LC_ALL"),
                                qgetenv("LC_MESSAGES"), qgetenv("LANG")};
    const char* names[] = {"ORLETTA_LANG", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names) qunsetenv(name);

    // The order of precedence is ORLETTA_LANG, then LC_ALL, then LC_MESSAGES, then LANG, with "en"
    // when none is set. The territory and codeset are cut off, so "de_DE.UTF-8" gives "de" and
    // "fr_FR@euro" gives "fr". LC_ALL=C overrides both lower variables and gives "en".
    QCOMPARE(ChosenLanguage(), QString("en"));
    qputenv("LANG", "de_DE.UTF-8");
    QCOMPARE(ChosenLanguage(), QString("de"));
    qputenv("LC_MESSAGES", "fr_FR@euro");
    QCOMPARE(ChosenLanguage(), QString("fr"));
    qputenv("LC_ALL", "C");
    QCOMPARE(ChosenLanguage(), QString("en"));
    qputenv("ORLETTA_LANG", "de");
    QCOMPARE(ChosenLanguage(), QString("de"));

    // qgetenv returns a null array for an unset variable, so isNull tells apart a variable that
    // was unset from one that was set but empty.
    for (int i = 0; i < 4; ++i) {
      if (saved[i].isNull())
        qunsetenv(names[i]);
      else
        qputenv(names[i], saved[i]);
    }
  }

  void languageFileIsLoadedOrReportedMissing() {
    // A folder that does not exist comes first in the list; "de" still loads from TAVRIN_QM_DIR,
    // which comes second.
    const QStringList folders{QStringLiteral("/nonexistent"), QStringLiteral(TAVRIN_QM_DIR)};
    QTranslator english, missing, german, library;
    // "en" counts as BuiltIn without any file, while "xx" is found in neither folder and is
    // reported Missing.
    QCOMPARE(LoadLanguage("en", folders, &english, nullptr), LanguageLoad::BuiltIn);
    QCOMPARE(LoadLanguage("xx", folders, &missing, nullptr), LanguageLoad::Missing);
    // A code that would walk out of the folder is refused, not looked up.
    QCOMPARE(LoadLanguage("../de", folders, &missing, nullptr), LanguageLoad::Missing);

    // Once loaded, the German file translates at once, and removing both translators below brings
    // Connect back to English.
    QCOMPARE(LoadLanguage("de", folders, &german, &library), LanguageLoad::Loaded);
    QCOMPARE(QCoreApplication::translate("CManualConnect", "Connect"), QString("Verbinden"));
    // The manager translates its texts; the port goes into the translated one.
    page::InstallQtTranslator();
    QCOMPARE(QString::fromStdString(connection::FailedToOpenText(3)),
             QString("\"COM3 konnte nicht geöffnet werden\""));
    QCOMPARE(QString::fromStdString(page::Tr(connection::kTextContextManager,
                                                   connection::kTextIncorrectPassword)),
             QString("Falsches Passwort!"));
    // A text that has no entry in the file comes back unchanged.
    QCOMPARE(QString::fromStdString(page::Tr(connection::kTextContextManager, "Some new text")),
             QString("Some new text"));
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::removeTranslator(&library);
    QCOMPARE(QCoreApplication::translate("CManualConnect", "Connect"), QString("Connect"));
  }

  // An unknown language gives exactly one message, and the sheet is still made visible.
  void missingLanguageIsReportedOnceAndTheSheetStillOpens() {
    TempRoot root;
    ScriptedMessages messages;
    QVERIFY(StoreComPort(1));
    const QByteArray saved = qgetenv("ORLETTA_LANG");
    qputenv("ORLETTA_LANG", "xx");
    {
      connection::CConnectionManager manager;
      TavrinApplication app(manager);
      QVERIFY(app.InitInstance());
      QVERIFY(app.Sheet() && app.Sheet()->isVisible());
      QCOMPARE(QTexts(messages.shown), QStringList{"Failed to find language resource file"});
    }
    // Clearing the recorded messages first makes the empty check below apply to the English start
    // alone.
    messages.Clear();
    qputenv("ORLETTA_LANG", "en");
    {
      connection::CConnectionManager manager;
      TavrinApplication app(manager);
      QVERIFY(app.InitInstance());
      QVERIFY(messages.shown.empty());
    }
    // The variable is put back as it was, as in languageIsChosenFromTheEnvironment.
    if (saved.isNull())
      qunsetenv("ORLETTA_LANG");
    else
      qputenv("ORLETTA_LANG", saved);
  }
};

// QTEST_MAIN makes the QApplication that the widgets and timers in these tests need.
QTEST_MAIN(SheetTest)
#include "sheet_test.moc"
