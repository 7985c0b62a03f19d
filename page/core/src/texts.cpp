#include <page/texts.h>

namespace page {
namespace {

TextTranslator& Translator() {
  static TextTranslator translator;
  return translator;
}

}  // namespace

void SetTextTranslator(TextTranslator translator) { Translator() = std::move(translator); }

std::string Tr(const char* context, const char* text) {
  if (Translator()) return Translator()(context, text);
  return text;
}

}  // namespace page
