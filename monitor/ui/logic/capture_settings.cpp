/*
 * Loads and saves the capture choice as two DWORDs under the monitor options key, falling back to
 * the struct's defaults for anything absent.
 */
#include <monitor/logic/capture_settings.h>

#include <plat/registry.h>

#include <monitor/logic/test_settings.h>

namespace merrow {
namespace {

constexpr char kTargetValue[] = "DataLogPath";
constexpr char kOverwriteValue[] = "DataLogOverwrite";

}  // namespace

CaptureSettings load_capture_settings() {
  CaptureSettings settings;
  const auto key = plat::RegKey::Open(kMonitorOptionsKey);
  if (!key) return settings;
  // A stored number above File, such as 3, is ignored and the target stays None.
  if (const auto target = key->QueryDword(kTargetValue); target && *target <= static_cast<uint32_t>(CaptureTarget::File))
    settings.target = static_cast<CaptureTarget>(*target);
  // Any nonzero DWORD reads as true.
  if (const auto overwrite = key->QueryDword(kOverwriteValue)) settings.overwrite = *overwrite != 0;
  return settings;
}

bool save_capture_settings(const CaptureSettings& settings) {
  auto key = plat::RegKey::Create(kMonitorOptionsKey);
  if (!key) return false;
  key->SetDword(kTargetValue, static_cast<uint32_t>(settings.target));
  key->SetDword(kOverwriteValue, settings.overwrite ? 1u : 0u);
  return true;
}

}  // namespace merrow
