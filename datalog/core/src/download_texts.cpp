#include <datalog/download_texts.h>

namespace datalog {
namespace {

std::function<std::string(const char*)>& Translator() {
  static std::function<std::string(const char*)> translator;
  return translator;
}

}  // namespace

std::string Tr(const char* text) { return Translator() ? Translator()(text) : std::string(text); }

void SetTextTranslator(std::function<std::string(const char*)> translator) {
  Translator() = std::move(translator);
}

}  // namespace datalog
