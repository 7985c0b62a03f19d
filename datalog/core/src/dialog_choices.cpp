/*
 * Reads and stores, under the connection registry key, the track format chosen for conversion and
 * the map play speed. Any read that finds no key or no usable value falls back to a default.
 */
#include <datalog/dialog_choices.h>

#include <datalog/map_feeder.h>

#include <connection/connection_manager.h>
#include <plat/registry.h>

#include <string>

namespace datalog {

const TrackFormat& StoredConvertFormat() {
  auto key = plat::RegKey::Open(connection::kRegistryKey);
  // A missing key, a missing value or an unknown format name all give NmeaFormat.
  if (!key) return NmeaFormat();
  const auto name = key->QueryString(kConvertFormatValue);
  const TrackFormat* format = name ? FindTrackFormat(*name) : nullptr;
  return format ? *format : NmeaFormat();
}

bool StoreConvertFormat(const TrackFormat& format) {
  auto key = plat::RegKey::Create(connection::kRegistryKey);
  return key && key->SetString(kConvertFormatValue, format.name);
}

int StoredPlaySpeedIndex() {
  auto key = plat::RegKey::Open(connection::kRegistryKey);
  if (!key) return 0;
  const auto factor = key->QueryDword(kMapPlaySpeedValue);
  // The stored value is a speed factor, not an index; a factor above the largest entry, or one
  // that SpeedIndex cannot find, gives index 0.
  if (!factor || *factor > uint32_t(kSpeedFactors[kSpeedCount - 1])) return 0;
  const int index = SpeedIndex(int(*factor));
  return index < 0 ? 0 : index;
}

bool StorePlaySpeedIndex(int index) {
  // The index is stored as its factor from kSpeedFactors.
  if (index < 0 || index >= kSpeedCount) return false;
  auto key = plat::RegKey::Create(connection::kRegistryKey);
  return key && key->SetDword(kMapPlaySpeedValue, uint32_t(kSpeedFactors[index]));
}

}  // namespace datalog
