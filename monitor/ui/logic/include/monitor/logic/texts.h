// The user texts that the monitor's logic hands to the window whole. They
// are marked for Qt's translation tools under the context of the window
// part that shows them, which translates them there; the logic itself stays
// free of Qt.
#pragma once

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace merrow {

// The fix-state field (shown by the value panels).
inline constexpr char kValuePanelContext[] = "merrow::ValuePanel";
inline constexpr const char* kTextNoFix = QT_TRANSLATE_NOOP("merrow::ValuePanel", "No Fix");
inline constexpr const char* kTextFix = QT_TRANSLATE_NOOP("merrow::ValuePanel", "Fix");

// The messages of "Start Test" (shown by the TTFF Test Configuration dialog).
inline constexpr char kTtffDialogContext[] = "merrow::TtffConfigDialog";
inline constexpr const char* kTextNoDuration =
    QT_TRANSLATE_NOOP("merrow::TtffConfigDialog", "Please, specify a valid test duration!");
inline constexpr const char* kTextNoResetChoice =
    QT_TRANSLATE_NOOP("merrow::TtffConfigDialog", "Please, select the reset frequency type.");

}  // namespace merrow
