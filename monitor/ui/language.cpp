/*
 * Finds and installs the program's translation for a language code, with Qt's own translation of
 * the standard buttons beside it. translation_folders gives the search order, load takes the first
 * folder holding a loadable file and installs it, and the destructor takes out only the
 * translators that were installed.
 */
#include <monitor/ui/language.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

#include <monitor/logic/language_choice.h>

#ifndef MERROW_TRANSLATIONS_DIR
// Empty when the build sets no folder; translation_folders then leaves it out.
#define MERROW_TRANSLATIONS_DIR ""
#endif

namespace merrow {

QStringList translation_folders() {
  const QString programDir = QCoreApplication::applicationDirPath();
  // The program's folder comes first, so a file beside the program wins over an installed one.
  QStringList folders{programDir, QDir::cleanPath(programDir + "/../share/merrow/translations")};
  const QString installed = QStringLiteral(MERROW_TRANSLATIONS_DIR);
  if (!installed.isEmpty() && !folders.contains(installed)) folders << installed;
  return folders;
}

Language::~Language() {
  if (programInstalled_) QCoreApplication::removeTranslator(&program_);
  if (libraryInstalled_) QCoreApplication::removeTranslator(&library_);
}

LanguageLoad Language::load(const std::string& language, const QStringList& folders) {
  if (language == kEnglish) return LanguageLoad::BuiltIn;
  if (!is_safe_language_code(language)) return LanguageLoad::Missing;
  // The exact file only: QTranslator's own fallbacks would try "merrow",
  // which beside the program is the program itself.
  const QString file = QString("merrow_%1.qm").arg(QString::fromStdString(language));
  bool loaded = false;
  for (const QString& folder : folders) {
    const QFileInfo candidate(QDir(folder).filePath(file));
    if (candidate.isFile() && program_.load(candidate.absoluteFilePath())) {
      loaded = true;
      break;
    }
  }
  if (!loaded) return LanguageLoad::Missing;
  programInstalled_ = QCoreApplication::installTranslator(&program_);
  // The OK and Cancel of the standard button rows come from the library.
  if (library_.load("qtbase_" + QString::fromStdString(language), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    libraryInstalled_ = QCoreApplication::installTranslator(&library_);
  return LanguageLoad::Loaded;
}

}  // namespace merrow
