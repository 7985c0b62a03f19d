// The TTFF test settings, kept under SOFTWARE\Pelham-Server\Options as
// DWORDs: loaded at start-up, saved at exit.
#pragma once

#include <cstdint>

#include <monitor/startup.h>  // kMonitorOptionsKey

namespace merrow {

enum DurationType : uint32_t { kDurationRuns = 0, kDurationMinutes = 1, kDurationHours = 2 };
enum ResetMode : uint32_t { kFixesBeforeReset = 0, kResetFrequency = 1 };

struct TestSettings {
  uint32_t type = 0;          // tType: ResetType 0..3
  uint32_t durationType = kDurationMinutes;  // tDurType
  uint32_t duration = 120;    // tDuration: runs or minutes
  uint32_t overwrite = 0;     // tOverwrite: 1 overwrite the log, 0 append
  uint32_t delay = 5;         // tDelay: hold seconds, or reset period in minutes
  uint32_t delayType = kResetFrequency;  // tDelayType

  bool operator==(const TestSettings&) const = default;
};

// Missing values (or a missing key) keep their defaults.
TestSettings load_test_settings();
// False when the key cannot be opened or created.
bool save_test_settings(const TestSettings& settings);

}  // namespace merrow
