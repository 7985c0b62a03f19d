/*
 * Keeps one process-wide translator for Tr, which returns the text unchanged while none is set,
 * and fills %1..%9 placeholders.
 */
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

std::string FillIn(std::string text, std::initializer_list<std::string> values) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only one digit is read: "%10" gives the first value followed by 0, and a '%' without a
    // matching value stays as written.
    const size_t n = i + 1 < text.size() ? size_t(text[i + 1] - '0') : 0;
    if (text[i] == '%' && n >= 1 && n <= values.size() && n <= 9) {
      out += values.begin()[n - 1];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace page
