// The language library: a Qt translation file tavrin_<lang>.qm that replaces
// every user text of the program when present. English is built in.
//
// The language is ORLETTA_LANG when set, else the first of LC_ALL,
// LC_MESSAGES, LANG that is set ("de_DE.UTF-8" gives "de"; "C" and "POSIX"
// give English). The file is looked for next to the program, then in
// <prefix>/share/tavrin/translations beside it, then in the installed data
// folder.
#pragma once

#include <QString>
#include <QStringList>

class QTranslator;

enum class LanguageLoad {
  BuiltIn,  // English: the program's own texts
  Loaded,   // the file was found and installed
  Missing,  // no file for the language: the program's own texts are used
};

// The two-letter (or longer) language code chosen by the environment.
QString ChosenLanguage();

// Folders searched for translation files, in order.
QStringList TranslationFolders();

// Loads tavrin_<language>.qm from the first folder that has it into
// translator and installs it in the application, together with the Qt
// library's own translation of its standard buttons when there is one.
LanguageLoad LoadLanguage(const QString& language, const QStringList& folders,
                          QTranslator* translator, QTranslator* libraryTranslator);
