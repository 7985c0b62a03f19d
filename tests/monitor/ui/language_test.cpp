// merrow's language: the rule that picks it from the environment, and the
// window in German from the translation file the build makes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <plat/registry.h>

#include "../../platform/temp_root.h"
#include "../tcp_server.h"
#include "fake_prompt.h"
#include <monitor/logic/language_choice.h>
#include <monitor/startup.h>
#include <monitor/ui/language.h>
#include <monitor/ui/monitor_window.h>

#ifndef MERROW_QM_DIR
#error "MERROW_QM_DIR names the folder of the built merrow_de.qm"
#endif

namespace {

using namespace merrow;
using merrow_test::FakePrompt;

// Adapts the map to the lookup chosen_language calls. A name not in the map gives nullptr, as
// getenv does for an unset variable.
std::string choose(const std::map<std::string, std::string>& environment) {
  return chosen_language([&](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

TEST(MerrowLanguage, ChosenByTheEnvironmentAsTavrinDoes) {
  // Precedence shown here: ORLETTA_LANG, then LC_ALL, then LC_MESSAGES, then LANG, with "en" when
  // none is set. "DE_at@euro" gives "de" and "pt-BR" gives "pt", so the code is lowercased and cut
  // at the region.
  EXPECT_EQ(choose({}), "en");
  EXPECT_EQ(choose({{"LANG", "de_DE.UTF-8"}}), "de");
  EXPECT_EQ(choose({{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}), "fr");
  EXPECT_EQ(choose({{"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "C"}}), "en") << "LC_ALL=C means English";
  EXPECT_EQ(choose({{"LC_ALL", "POSIX"}, {"ORLETTA_LANG", "de"}}), "de") << "ORLETTA_LANG comes first";
  EXPECT_EQ(choose({{"ORLETTA_LANG", ""}, {"LANG", "DE_at@euro"}}), "de") << "an empty value is not set";
  EXPECT_EQ(language_of_locale("pt-BR"), "pt");

  // Codes that could leave the translation folder are rejected, and so are empty codes and a
  // 17-letter one.
  EXPECT_TRUE(is_safe_language_code("de"));
  EXPECT_FALSE(is_safe_language_code("../../x"));
  EXPECT_FALSE(is_safe_language_code(""));
  EXPECT_FALSE(is_safe_language_code(std::string(17, 'a')));
}

// Collects the texts of the "tools" button's menu; the button and its menu must exist.
QStringList menu_texts(MonitorWindow& w) {
  QStringList texts;
  for (QAction* action : w.findChild<QToolButton*>("tools")->menu()->actions()) texts << action->text();
  return texts;
}

TEST(MerrowLanguage, WindowSpeaksGermanWhileTheFileIsLoaded) {
  TempRoot root;
  FakePrompt prompt;
  MonitorWindow::Options options;
  // With the timer off, the window does nothing on its own and the test drives it.
  options.startTimer = false;
  {
    Language german;
    // The German file stays in use only while german lives. Leaving this scope must restore
    // English for windows built afterwards.
    ASSERT_EQ(german.load("de", {MERROW_QM_DIR}), LanguageLoad::Loaded);
    MonitorWindow w(prompt, options);
    EXPECT_EQ(w.findChild<QPushButton*>("action")->text(), "Ausführen");
    EXPECT_EQ(w.findChild<QComboBox*>("actions")->itemText(1), "Kaltstart");
    EXPECT_TRUE(menu_texts(w).contains("Datenaufzeichnung...")) << menu_texts(w).join(", ").toStdString();
    FixModel noFix;
    noFix.fixMode = 1;
    // fixMode 1 with no valid fix gives "No Fix" from the logic, which must also appear
    // translated.
    w.show_snapshot(noFix, false);
    EXPECT_EQ(w.findChild<QLabel*>("fixState")->text(), "Kein Fix") << "the logic's words are translated too";
  }
  // Without it, English again: nothing of the language stays behind.
  MonitorWindow english(prompt, options);
  EXPECT_EQ(english.findChild<QPushButton*>("action")->text(), "Action");
  EXPECT_TRUE(menu_texts(english).contains("Data Log..."));
}

// The texts the network source brought: the entry at the end of the port
// list, and the indicator's word that merrow keeps trying a far end that
// does not answer.
TEST(MerrowLanguage, NetworkSourceSpeaksGerman) {
  TempRoot root;
  FakePrompt prompt;
  // The port comes from unused_port, so no server is expected to answer there.
  const std::string url = "tcp://127.0.0.1:" + std::to_string(monitor_test::unused_port());
  // The URL is stored before the window is built, so the port list ends with the network entry.
  ASSERT_TRUE(plat::RegKey::Create(kMonitorOptionsKey)->SetString(kNetworkSourceValue, url));
  MonitorWindow::Options options;
  options.startTimer = false;
  Language german;
  ASSERT_EQ(german.load("de", {MERROW_QM_DIR}), LanguageLoad::Loaded);
  MonitorWindow w(prompt, options);
  auto* ports = w.findChild<QComboBox*>("port");
  EXPECT_EQ(ports->itemText(ports->count() - 1), "Netzwerk...");
  w.start();
  // Waits up to 10 s for the link to open; one tick then refreshes the indicator.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.link().is_open(); }, 10000));
  w.tick();
  auto* portState = w.findChild<QLabel*>("portState");
  const QString whole = QString::fromStdString(url) + " gestört";
  // The label may show the whole text, or the tooltip may start with it, so either form passes.
  // The tooltip must also name the 3 s retry interval.
  EXPECT_TRUE(portState->text() == whole || portState->toolTip().startsWith(whole)) << portState->text().toStdString();
  EXPECT_TRUE(portState->toolTip().contains("alle 3 s")) << portState->toolTip().toStdString();
}

TEST(MerrowLanguage, LanguageWithoutAFileStaysEnglish) {
  Language language;
  // "en" needs no file and gives BuiltIn. "fr" has no file and gives Missing. "../de" is refused
  // as a code even though a German file exists.
  EXPECT_EQ(language.load("en", {MERROW_QM_DIR}), LanguageLoad::BuiltIn);
  EXPECT_EQ(language.load("fr", {MERROW_QM_DIR}), LanguageLoad::Missing);
  EXPECT_EQ(language.load("../de", {MERROW_QM_DIR}), LanguageLoad::Missing);
  // After these loads, translate returns the source text unchanged.
  EXPECT_EQ(QCoreApplication::translate("merrow::MonitorWindow", "Action"), "Action");
}

}  // namespace
