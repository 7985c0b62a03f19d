#include <datalog/datalog_texts.h>
#include <datalog/processing_settings.h>

#include <string>

namespace datalog {
namespace {

TextTranslator& Translator() {
  static TextTranslator translator;
  return translator;
}

}  // namespace

DatalogShared& TheDatalogShared() {
  static DatalogShared shared;
  return shared;
}

std::string Tr(const char* text) { return Translator() ? Translator()(text) : std::string(text); }

void SetTextTranslator(TextTranslator translator) { Translator() = std::move(translator); }

std::string CompleteText(int records) {
  std::string text = Tr(kTextComplete);
  const auto at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(records));
  return text;
}

}  // namespace datalog
