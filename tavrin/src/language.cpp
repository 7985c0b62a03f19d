/*
 * Picks a language code from the environment, lists the folders to search, and loads
 * tavrin_<code>.qm from the first folder that has it. English needs no file. The Qt library's
 * translation of standard buttons is tried only after the program's own file has loaded, and it
 * does not change the result.
 */
#include "language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#ifndef TAVRIN_TRANSLATIONS_DIR
// With the default left empty, TranslationFolders adds no installed folder.
#define TAVRIN_TRANSLATIONS_DIR ""
#endif

namespace {

// Each separator cuts in turn: "de_DE.UTF-8@euro" loses ".UTF-8@euro" at '.', has no '@' left, and
// becomes "de" at '_'.
QString LanguageOfLocaleName(QString name) {
  // "de_DE.UTF-8@euro" -> "de"
  for (QChar stop : {QChar(u'.'), QChar(u'@'), QChar(u'_'), QChar(u'-')}) {
    const qsizetype at = name.indexOf(stop);
    if (at >= 0) name.truncate(at);
  }
  name = name.toLower();
  if (name.isEmpty() || name == QLatin1String("c") || name == QLatin1String("posix"))
    return QStringLiteral("en");
  return name;
}

bool IsSafeLanguageCode(const QString& code) {
  // The code becomes part of a file name: letters only, of sane length.
  if (code.isEmpty() || code.size() > 16) return false;
  // Only lowercase a to z pass, so a code with a slash, dot or digit never reaches the file name.
  for (QChar c : code)
    if (c < QChar(u'a') || c > QChar(u'z')) return false;
  return true;
}

}  // namespace

QString ChosenLanguage() {
  // The first non-empty variable decides, even when it names "C", and the later variables are then
  // not read.
  for (const char* variable : {"ORLETTA_LANG", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) return LanguageOfLocaleName(value);
  }
  return QStringLiteral("en");
}

QStringList TranslationFolders() {
  const QString programDir = QCoreApplication::applicationDirPath();
  // For a program in /opt/x/bin the second folder is /opt/x/share/tavrin/translations.
  QStringList folders{programDir,
                      QDir::cleanPath(programDir + QStringLiteral("/../share/tavrin/translations"))};
  const QString installed = QStringLiteral(TAVRIN_TRANSLATIONS_DIR);
  // An installed folder that is already listed is not searched twice.
  if (!installed.isEmpty() && !folders.contains(installed)) folders << installed;
  return folders;
}

LanguageLoad LoadLanguage(const QString& language, const QStringList& folders,
                          QTranslator* translator, QTranslator* libraryTranslator) {
  if (language == QLatin1String("en")) return LanguageLoad::BuiltIn;
  if (!IsSafeLanguageCode(language)) return LanguageLoad::Missing;

  // The exact file only: QTranslator's own fallbacks would try "tavrin",
  // which next to the program is the program itself.
  const QString file = QStringLiteral("tavrin_") + language + QStringLiteral(".qm");
  bool loaded = false;
  for (const QString& folder : folders) {
    const QFileInfo candidate(QDir(folder).filePath(file));
    // The isFile check skips a directory of that name, and the search stops at the first file that
    // loads.
    if (candidate.isFile() && translator->load(candidate.absoluteFilePath())) {
      loaded = true;
      break;
    }
  }
  if (!loaded) return LanguageLoad::Missing;
  // The translator is installed only when a file actually loaded.
  QCoreApplication::installTranslator(translator);

  // Standard buttons of message boxes (OK, Cancel) come from the library.
  if (libraryTranslator &&
      libraryTranslator->load(QStringLiteral("qtbase_") + language,
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(libraryTranslator);
  return LanguageLoad::Loaded;
}
