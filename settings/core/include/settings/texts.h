// The user texts of the settings pages. They are marked for Qt's translation
// tools under the context "Settings"; the Qt pages translate them when they
// show them, the command line prints them as they are.
#pragma once

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace settings {

inline constexpr char kTextContext[] = "Settings";

inline constexpr const char* kTextSuccessful = QT_TRANSLATE_NOOP("Settings", "Successful");

// Navigation
inline constexpr const char* kTextPdop = QT_TRANSLATE_NOOP("Settings", "PDOP");
inline constexpr const char* kTextHdop = QT_TRANSLATE_NOOP("Settings", "HDOP");
inline constexpr const char* kTextGdop = QT_TRANSLATE_NOOP("Settings", "GDOP");
inline constexpr const char* kTextDisabled = QT_TRANSLATE_NOOP("Settings", "Disabled");
inline constexpr const char* kTextEnabled = QT_TRANSLATE_NOOP("Settings", "Enabled");
inline constexpr const char* kTextSwitchProtocol = QT_TRANSLATE_NOOP(
    "Settings",
    "Change protocol might cause mismatch between navigation software and Tavrin.\n"
    "Do you want to switch protocol?");
inline constexpr const char* kTextNavSetFailed =
    QT_TRANSLATE_NOOP("Settings", "Failed to set navigation parameters");

// Mode
inline constexpr const char* kTextPowerSetFailed =
    QT_TRANSLATE_NOOP("Settings", "Failed to set power manager setting");

// Datalog
inline constexpr const char* kTextChooseLogEvent =
    QT_TRANSLATE_NOOP("Settings", "Please choose at least one log event");
inline constexpr const char* kTextDatalogSetFailed =
    QT_TRANSLATE_NOOP("Settings", "Failed to set datalog parameters");

// Change Password
inline constexpr const char* kTextInputDigit = QT_TRANSLATE_NOOP("Settings", "Please input digit(0~9)");
inline constexpr const char* kTextNewFourDigits =
    QT_TRANSLATE_NOOP("Settings", "New password must be four digits");
inline constexpr const char* kTextConfirmFourDigits =
    QT_TRANSLATE_NOOP("Settings", "Confirm password must be four digits");
inline constexpr const char* kTextPasswordsDiffer =
    QT_TRANSLATE_NOOP("Settings", "New password must be the same as confirm password");
inline constexpr const char* kTextPasswordFailed = QT_TRANSLATE_NOOP("Settings", "Failed to change password");

// Range checks of numeric fields; %1 and %2 are the bounds.
inline constexpr const char* kTextEnterNumber = QT_TRANSLATE_NOOP("Settings", "Please enter a number.");
inline constexpr const char* kTextEnterInteger = QT_TRANSLATE_NOOP("Settings", "Please enter an integer.");
inline constexpr const char* kTextNumberBetween =
    QT_TRANSLATE_NOOP("Settings", "Please enter a number between %1 and %2.");
inline constexpr const char* kTextIntegerBetween =
    QT_TRANSLATE_NOOP("Settings", "Please enter an integer between %1 and %2.");

}  // namespace settings

#include <string>

namespace settings {

// The text in the user's language (the page framework's translator under
// kTextContext); the text as it is until a translator is installed.
std::string Tr(const char* text);

}  // namespace settings
