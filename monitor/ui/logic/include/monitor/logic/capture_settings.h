// The "Data Log" choice, kept beside the other monitor settings under
// SOFTWARE\Pelham-Server\Options as the DWORDs CaptureTarget and
// CaptureOverwrite.
#pragma once

#include <cstdint>

namespace merrow {

enum class CaptureTarget : uint32_t { None = 0, Com1 = 1, File = 2 };

inline constexpr char kCaptureFile[] = "Log.nmea";  // in the working directory, beside the TTFF log
inline constexpr int kCaptureForwardPort = 1;       // COM1

struct CaptureSettings {
  CaptureTarget target = CaptureTarget::None;
  bool overwrite = false;  // cut Log.nmea when the log starts, else append

  bool operator==(const CaptureSettings&) const = default;
};

// Missing values keep the defaults; a path value out of range reads as None.
CaptureSettings load_capture_settings();
// False when the key cannot be opened or created.
bool save_capture_settings(const CaptureSettings& settings);

}  // namespace merrow
