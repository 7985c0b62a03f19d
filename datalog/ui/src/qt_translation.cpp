/*
 * Routes the logic's Tr() through QCoreApplication::translate under kTextContext; the static
 * installs the translator once, on the first call.
 */
#include "qt_translation.h"

#include <datalog/download_texts.h>

#include <QCoreApplication>

namespace datalog {

void InstallQtTranslation() {
  static const bool installed = [] {
    SetTextTranslator(
        [](const char* text) { return QCoreApplication::translate(kTextContext, text).toStdString(); });
    return true;
  }();
  (void)installed;
}

}  // namespace datalog
