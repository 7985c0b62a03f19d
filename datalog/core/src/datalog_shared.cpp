/*
 * Holds the single process-wide DatalogShared and builds the translated completion and count-line
 * messages, filling numbers into the texts returned by Tr.
 */
#include <datalog/datalog_texts.h>
#include <datalog/processing_settings.h>

#include <string>

namespace datalog {
// Created on the first call; every later call returns the same object.
DatalogShared& TheDatalogShared() {
  static DatalogShared shared;
  return shared;
}

std::string CompleteText(int records) {
  std::string text = Tr(kTextComplete);
  // Only the first "%d" is replaced; without one, the text is returned as translated.
  const auto at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(records));
  return text;
}

std::string CompleteText(int records, int written, int skipped) {
  std::string text = CompleteText(records);
  // For example, with 10 records, 8 written and 1 skipped, both the written text and the
  // single-skip text are appended.
  if (written != records) text += FillIn(Tr(kTextCompleteWritten), {std::to_string(written)});
  if (skipped == 1)
    text += Tr(kTextCompleteSkippedOne);
  else if (skipped > 1)
    text += FillIn(Tr(kTextCompleteSkipped), {std::to_string(skipped)});
  return text;
}

std::string CountLineText(bool valid, int announced, int holds) {
  if (!valid) return FillIn(Tr(kTextCountLineUnreadable), {std::to_string(holds)});
  return FillIn(Tr(kTextCountLineWrong), {std::to_string(announced), std::to_string(holds)});
}

}  // namespace datalog
