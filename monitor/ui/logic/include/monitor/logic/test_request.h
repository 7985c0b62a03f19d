// What the "TTFF Test Configuration" dialog holds, checked and turned into a
// test plan when the user presses "Start Test".
#pragma once

#include <cstdint>
#include <string>

#include <monitor/logic/test_settings.h>
#include <monitor/logic/ttff_test.h>

namespace merrow {

enum class DurationUnit { Hours = 0, Minutes = 1, Runs = 2 };  // "Hrs", "Min", "Run"
enum class ResetChoice { None, FixesBeforeReset, ResetFrequency };

struct TestRequest {
  ResetType type = ResetType::Cold;
  uint32_t duration = 0;
  DurationUnit unit = DurationUnit::Minutes;
  ResetChoice resetChoice = ResetChoice::None;
  uint32_t holdSeconds = 0;
  uint32_t periodMinutes = 0;
  std::string logPath = kDefaultTestLog;
  bool overwrite = false;
};

// Empty when the request is sound, with the plan filled in; else the message
// to show while the dialog stays open.
std::string make_test_plan(const TestRequest& request, TestPlan& plan);

// The stored settings a plan leaves behind, and the dialog's view of them.
TestSettings settings_for_plan(const TestPlan& plan);
TestRequest request_from_settings(const TestSettings& settings, const std::string& logPath);

}  // namespace merrow
