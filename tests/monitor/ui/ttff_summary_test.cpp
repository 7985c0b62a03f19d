// The end of a TTFF test as the user sees it: the "TTFF Test" window with
// the figures, the histogram and the full paths of the log and the CSV, and
// the monitor window that opens it when a test ends.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "../../platform/temp_root.h"
#include "fake_prompt.h"
#include <monitor/ui/monitor_window.h>
#include <monitor/ui/ttff_histogram_view.h>
#include <monitor/ui/ttff_summary_dialog.h>

namespace {

using namespace merrow;
using merrow_test::FakePrompt;

QString text_of(const QWidget& w, const char* name) {
  const auto* label = w.findChild<QLabel*>(name);
  return label ? label->text() : QString("<no %1>").arg(name);
}

bool shows_text(const QWidget& w, const QString& text) {
  for (const QLabel* label : w.findChildren<QLabel*>())
    if (label->text() == text) return true;
  return false;
}

TtffResult ten_runs_two_failed() {
  TtffResult result;
  result.type = ResetType::Warm;
  result.ttffs = {42, 31, 57, 38, 40, 33, 45, 36, 39, 120};
  result.summary = summarize_ttffs(result.ttffs, 2);
  result.logPath = "/home/user/tests/gpsApiTest.txt";
  result.csvPath = "/home/user/tests/gpsApiTest.csv";
  result.logWritten = result.csvWritten = true;
  return result;
}

TEST(TtffSummaryDialog, FiguresHistogramAndFiles) {
  TtffSummaryDialog dialog(ten_runs_two_failed());
  EXPECT_EQ(dialog.windowTitle(), "TTFF Test");
  EXPECT_EQ(text_of(dialog, "ended"), "The TTFF test has ended.");
  EXPECT_EQ(text_of(dialog, "reset"), "Warm Start");
  EXPECT_EQ(text_of(dialog, "runs"), "12");
  EXPECT_EQ(text_of(dialog, "failures"), "2");
  EXPECT_EQ(text_of(dialog, "minimum"), "31 s");
  EXPECT_EQ(text_of(dialog, "median"), "39 s");
  EXPECT_EQ(text_of(dialog, "percentile95"), "120 s");
  EXPECT_EQ(text_of(dialog, "maximum"), "120 s");
  EXPECT_EQ(text_of(dialog, "logPath"), "Log: /home/user/tests/gpsApiTest.txt");
  EXPECT_EQ(text_of(dialog, "csvPath"), "Runs as CSV: /home/user/tests/gpsApiTest.csv");

  const auto* histogram = dialog.findChild<TtffHistogramView*>("histogram");
  ASSERT_NE(histogram, nullptr);
  EXPECT_EQ(histogram->failures(), 2);
  ASSERT_EQ(histogram->bins().size(), 10u);
  EXPECT_EQ(histogram->bins().front(), (HistogramBin{30, 40, 5}));
  // It paints without a display, at its own size.
  const QImage picture = dialog.grab().toImage();
  EXPECT_FALSE(picture.isNull());
}

// A log that could not be written is named as such, never as a place to look.
TEST(TtffSummaryDialog, UnwrittenFilesAndNoFix) {
  TtffResult result;
  result.summary = summarize_ttffs({}, 3);
  result.logPath = "/nonexistent/gpsApiTest.txt";
  result.csvPath = "/nonexistent/gpsApiTest.csv";
  TtffSummaryDialog dialog(result);
  EXPECT_EQ(text_of(dialog, "runs"), "3");
  EXPECT_EQ(text_of(dialog, "failures"), "3");
  EXPECT_EQ(dialog.findChild<QLabel*>("median"), nullptr) << "no figure for times there are none of";
  EXPECT_EQ(dialog.findChild<TtffHistogramView*>(), nullptr);
  EXPECT_TRUE(shows_text(dialog, "No run got a fix."));
  EXPECT_EQ(text_of(dialog, "logPath"), "The log /nonexistent/gpsApiTest.txt could not be written.");
  EXPECT_EQ(text_of(dialog, "csvPath"), "The CSV file /nonexistent/gpsApiTest.csv could not be written.");
}

QAction* tools_action(MonitorWindow& w, const QString& text) {
  for (QAction* action : w.findChild<QToolButton*>("tools")->menu()->actions())
    if (action->text() == text) return action;
  return nullptr;
}

// Stopping a test from the Tools menu ends it as running out does: the
// window tells so, with the log's full path, and goes on.
TEST(TtffSummaryWindow, EndOfATestIsShownWithItsLog) {
  TempRoot root;
  FakePrompt prompt;
  MonitorWindow::Options options;
  options.startTimer = false;
  MonitorWindow w(prompt, options);
  w.show();
  TestPlan plan;
  plan.mode = kResetFrequency;
  plan.delay = 1;
  plan.durationType = kDurationRuns;
  plan.duration = 3;
  plan.logPath = (root.path() / "gpsApiTest.txt").string();
  w.start_test(plan);
  EXPECT_EQ(w.test_summary(), nullptr);
  QAction* stop = tools_action(w, "Stop TTFF Test");
  ASSERT_NE(stop, nullptr);
  stop->trigger();

  TtffSummaryDialog* summary = w.test_summary();
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(summary->isVisible());
  EXPECT_FALSE(summary->isModal()) << "the window goes on showing the receiver";
  EXPECT_EQ(text_of(*summary, "ended"), "The TTFF test has ended.");
  EXPECT_EQ(text_of(*summary, "runs"), "0");
  EXPECT_EQ(text_of(*summary, "logPath"), "Log: " + QString::fromStdString(plan.logPath));
  EXPECT_EQ(text_of(*summary, "csvPath"), "Runs as CSV: " + QString::fromStdString((root.path() / "gpsApiTest.csv").string()));
  EXPECT_EQ(w.findChild<QPushButton*>("action")->text(), "Action");

  // The next test's end replaces the summary rather than piling up windows.
  QPointer<TtffSummaryDialog> first = summary;
  w.start_test(plan);
  stop->trigger();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  ASSERT_NE(w.test_summary(), nullptr);
  EXPECT_EQ(w.findChildren<TtffSummaryDialog*>().size(), 1);
}

}  // namespace
