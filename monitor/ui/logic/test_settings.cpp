/*
 * Loads and saves the TTFF test settings as six DWORD values under the monitor's options key in
 * the platform registry.
 */
#include <monitor/logic/test_settings.h>

#include <plat/registry.h>

namespace merrow {
namespace {

// A missing value leaves the field as it was, so load_test_settings keeps the TestSettings default
// for that field.
void read(const plat::RegKey& key, const char* name, uint32_t& value) {
  if (auto stored = key.QueryDword(name)) value = *stored;
}

}  // namespace

TestSettings load_test_settings() {
  TestSettings settings;
  const auto key = plat::RegKey::Create(kMonitorOptionsKey);
  // Without the key, every field keeps its default.
  if (!key) return settings;
  read(*key, "tType", settings.type);
  read(*key, "tDurType", settings.durationType);
  read(*key, "tDuration", settings.duration);
  read(*key, "tOverwrite", settings.overwrite);
  read(*key, "tDelay", settings.delay);
  read(*key, "tDelayType", settings.delayType);
  return settings;
}

bool save_test_settings(const TestSettings& settings) {
  auto key = plat::RegKey::Create(kMonitorOptionsKey);
  // Returns false only when Create yields no key. The results of the individual writes do not
  // affect the return value.
  if (!key) return false;
  key->SetDword("tType", settings.type);
  key->SetDword("tDurType", settings.durationType);
  key->SetDword("tDuration", settings.duration);
  key->SetDword("tOverwrite", settings.overwrite);
  key->SetDword("tDelay", settings.delay);
  key->SetDword("tDelayType", settings.delayType);
  return true;
}

}  // namespace merrow
