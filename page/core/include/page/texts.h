// The user texts of every page in the user's language. Each text is
// marked for Qt's translation tools under its context; the Qt front end
// installs a translator, the command line prints the texts as they are.
#pragma once

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

#include <functional>
#include <initializer_list>
#include <string>

namespace page {

using TextTranslator = std::function<std::string(const char* context, const char* text)>;
void SetTextTranslator(TextTranslator translator);
// The text in the user's language; the text as it is until a translator is in.
std::string Tr(const char* context, const char* text);
// The text with %1, %2 ... replaced by the values, in the manner of Qt's
// arguments (a translation may order them differently).
std::string FillIn(std::string text, std::initializer_list<std::string> values);

}  // namespace page
