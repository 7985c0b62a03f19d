#include <datalog/download_texts.h>

#include <page/texts.h>

namespace datalog {

std::string Tr(const char* text) { return page::Tr(kTextContext, text); }

std::string FillIn(std::string text, std::initializer_list<std::string> values) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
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

}  // namespace datalog
