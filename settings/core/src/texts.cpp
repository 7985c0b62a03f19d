#include <settings/texts.h>

namespace settings {
namespace {

TextTranslator& Translator() {
  static TextTranslator translator;
  return translator;
}

}  // namespace

std::string Tr(const char* text) {
  if (Translator()) return Translator()(text);
  return text;
}

void SetTextTranslator(TextTranslator translator) { Translator() = std::move(translator); }

}  // namespace settings
