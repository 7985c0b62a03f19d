// The connection manager's messages, listed here so that the translation
// tools find them; the manager translates them through page::Tr.
#include <QtGlobal>

namespace {

[[maybe_unused]] const char* const kManagerTexts[] = {
    QT_TRANSLATE_NOOP("CConnectionManager", "Incorrect password !"),
    QT_TRANSLATE_NOOP("CConnectionManager", "Failed to read configuration data"),
    QT_TRANSLATE_NOOP("CConnectionManager", "Failed to save com port number"),
    QT_TRANSLATE_NOOP("CConnectionManager", "\"Failed to open COM%1\""),
};

}  // namespace
