// The "Data Log" choice, kept beside the other monitor settings under
// SOFTWARE\Pelham-Server\Options as the DWORDs DataLogPath and
// DataLogOverwrite.
#pragma once

#include <cstdint>

namespace merrow {

enum class DataLogPath : uint32_t { None = 0, Com1 = 1, File = 2 };

inline constexpr char kDataLogFile[] = "Log.nmea";  // in the working directory, beside the TTFF log
inline constexpr int kDataLogForwardPort = 1;       // COM1

struct DataLogSettings {
  DataLogPath path = DataLogPath::None;
  bool overwrite = false;  // cut Log.nmea when the log starts, else append

  bool operator==(const DataLogSettings&) const = default;
};

// Missing values keep the defaults; a path value out of range reads as None.
DataLogSettings load_data_log_settings();
// False when the key cannot be opened or created.
bool save_data_log_settings(const DataLogSettings& settings);

}  // namespace merrow
