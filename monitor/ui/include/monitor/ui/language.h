// merrow's language library: the Qt translation file merrow_<lang>.qm,
// which replaces the window's texts when present. English is built in; a
// language without a file leaves the window in English.
//
// The file is looked for beside the program, then in
// <prefix>/share/merrow/translations beside it, then in the installed data
// folder.
#pragma once

#include <string>

#include <QStringList>
#include <QTranslator>

namespace merrow {

enum class LanguageLoad {
  BuiltIn,  // English: the program's own texts
  Loaded,   // the file was found and installed
  Missing,  // no file for the language: English
};

QStringList translation_folders();

// Holds the installed translators for as long as it lives.
class Language {
 public:
  Language() = default;
  ~Language();
  Language(const Language&) = delete;
  Language& operator=(const Language&) = delete;

  // Installs merrow_<language>.qm from the first folder that has it, and the
  // Qt library's own translation of its standard buttons when there is one.
  LanguageLoad load(const std::string& language, const QStringList& folders = translation_folders());

 private:
  QTranslator program_;
  QTranslator library_;
  bool programInstalled_ = false;
  bool libraryInstalled_ = false;
};

}  // namespace merrow
