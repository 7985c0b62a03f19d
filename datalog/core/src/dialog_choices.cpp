#include <datalog/dialog_choices.h>

#include <datalog/map_feeder.h>

#include <connection/connection_manager.h>
#include <plat/registry.h>

#include <string>

namespace datalog {

OutputFormat StoredConvertFormat() {
  auto key = plat::RegKey::Open(connection::kRegistryKey);
  if (!key) return OutputFormat::kNmea;
  const auto name = key->QueryString(kConvertFormatValue);
  if (!name || name->empty()) return OutputFormat::kNmea;
  // The file-name rule knows every format by its extension.
  return FormatFromFileName("x." + *name);
}

bool StoreConvertFormat(OutputFormat format) {
  auto key = plat::RegKey::Create(connection::kRegistryKey);
  return key && key->SetString(kConvertFormatValue, FormatExtension(format) + 1);
}

int StoredPlaySpeedIndex() {
  auto key = plat::RegKey::Open(connection::kRegistryKey);
  if (!key) return 0;
  const auto factor = key->QueryDword(kMapPlaySpeedValue);
  if (!factor || *factor > uint32_t(kSpeedFactors[kSpeedCount - 1])) return 0;
  const int index = SpeedIndex(int(*factor));
  return index < 0 ? 0 : index;
}

bool StorePlaySpeedIndex(int index) {
  if (index < 0 || index >= kSpeedCount) return false;
  auto key = plat::RegKey::Create(connection::kRegistryKey);
  return key && key->SetDword(kMapPlaySpeedValue, uint32_t(kSpeedFactors[index]));
}

}  // namespace datalog
