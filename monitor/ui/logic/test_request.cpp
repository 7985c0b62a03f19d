/*
 * Converts between the dialog's TestRequest, the TestPlan a test runs and the TestSettings stored
 * between sessions. make_test_plan checks a request and fills the plan only when it passes,
 * returning an error text otherwise. settings_for_plan flattens a plan into plain integers for
 * storage, and request_from_settings rebuilds a request from those integers to fill the dialog
 * again.
 */
#include <monitor/logic/test_request.h>

#include <monitor/logic/texts.h>

namespace merrow {

// Returns an empty string on success. On either error the caller's plan is left as it was, because
// the result is built in a local and copied out only at the end.
std::string make_test_plan(const TestRequest& request, TestPlan& plan) {
  if (request.duration == 0) return kTextNoDuration;
  TestPlan result;
  result.type = request.type;
  result.duration = request.duration;
  switch (request.unit) {
    case DurationUnit::Runs: result.durationType = kDurationRuns; break;
    case DurationUnit::Hours:
      // Hours become minutes here, so a plan built by this function never carries hours: 2 hours
      // gives duration 120 with kDurationMinutes.
      result.duration = request.duration * 60;
      result.durationType = kDurationMinutes;
      break;
    case DurationUnit::Minutes: result.durationType = kDurationMinutes; break;
  }
  switch (request.resetChoice) {
    case ResetChoice::FixesBeforeReset:
      result.mode = kFixesBeforeReset;
      result.delay = request.holdSeconds;
      break;
    case ResetChoice::ResetFrequency:
      result.mode = kResetFrequency;
      result.delay = request.periodMinutes;
      break;
    case ResetChoice::None: return kTextNoResetChoice;
  }
  result.logPath = request.logPath.empty() ? std::string(kDefaultTestLog) : request.logPath;
  result.overwrite = request.overwrite;
  plan = result;
  return {};
}

TestSettings settings_for_plan(const TestPlan& plan) {
  TestSettings settings;
  settings.type = static_cast<uint32_t>(plan.type);
  settings.durationType = plan.durationType;
  settings.duration = plan.duration;
  settings.overwrite = plan.overwrite ? 1 : 0;
  settings.delay = plan.delay;
  settings.delayType = plan.mode;
  return settings;
}

TestRequest request_from_settings(const TestSettings& settings, const std::string& logPath) {
  TestRequest request;
  // Any stored type above 3 falls back to a cold start.
  request.type = settings.type <= 3 ? static_cast<ResetType>(settings.type) : ResetType::Cold;
  request.duration = settings.duration;
  switch (settings.durationType) {
    case kDurationRuns: request.unit = DurationUnit::Runs; break;
    case kDurationHours: request.unit = DurationUnit::Hours; break;
    default: request.unit = DurationUnit::Minutes; break;
  }
  // Both edit boxes start from the one stored delay; the choice says which counts.
  request.holdSeconds = settings.delay;
  request.periodMinutes = settings.delay;
  // Any other stored delayType leaves resetChoice at the value TestRequest gives it by default.
  if (settings.delayType == kFixesBeforeReset)
    request.resetChoice = ResetChoice::FixesBeforeReset;
  else if (settings.delayType == kResetFrequency)
    request.resetChoice = ResetChoice::ResetFrequency;
  request.logPath = logPath;
  request.overwrite = settings.overwrite != 0;
  return request;
}

}  // namespace merrow
