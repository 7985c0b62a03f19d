/*
 * Reads and writes the data log choice as two DWORDs under the monitor options key; what is
 * missing keeps the struct's defaults.
 */
#include <monitor/logic/data_log_settings.h>

#include <plat/registry.h>

#include <monitor/logic/test_settings.h>

namespace merrow {
namespace {

constexpr char kPathValue[] = "DataLogPath";
constexpr char kOverwriteValue[] = "DataLogOverwrite";

}  // namespace

DataLogSettings load_data_log_settings() {
  DataLogSettings settings;
  const auto key = plat::RegKey::Open(kMonitorOptionsKey);
  if (!key) return settings;
  // Values 0 to 2 map onto the enum; anything larger leaves the path at None.
  if (const auto path = key->QueryDword(kPathValue); path && *path <= static_cast<uint32_t>(DataLogPath::File))
    settings.path = static_cast<DataLogPath>(*path);
  if (const auto overwrite = key->QueryDword(kOverwriteValue)) settings.overwrite = *overwrite != 0;
  return settings;
}

bool save_data_log_settings(const DataLogSettings& settings) {
  auto key = plat::RegKey::Create(kMonitorOptionsKey);
  // Create, not Open, so that saving works before the key exists.
  if (!key) return false;
  key->SetDword(kPathValue, static_cast<uint32_t>(settings.path));
  key->SetDword(kOverwriteValue, settings.overwrite ? 1u : 0u);
  return true;
}

}  // namespace merrow
