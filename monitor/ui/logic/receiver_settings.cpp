/*
 * Describes the eight receiver settings the dialog edits: each field's label, unit, registry value
 * name, choice texts and the setting value each choice stands for. It maps between a choice index
 * and a value in both directions. Settings are loaded from and saved to the monitor's options key
 * as DWORDs; byte fields saturate on loading, and float fields are truncated to whole numbers on
 * saving. info() indexes the table by the ReceiverField's numeric value, so the table's row order
 * must follow the enum. kAllFields and kWriteOrder list the fields for loading and saving.
 */
#include <monitor/logic/receiver_settings.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include <plat/registry.h>

#include <monitor/logic/test_settings.h>

namespace merrow {
namespace {

// choices and values run side by side: entry i of values is what choice i stores.
struct FieldInfo {
  const char* label;
  const char* unit;
  const char* valueName;
  std::vector<std::string> choices;
  std::vector<double> values;  // the setting of each choice
};

// Evenly spaced values: steps(10, 5, 9) gives 10, 15, ..., 50.
std::vector<double> steps(double first, double step, int count) {
  std::vector<double> values;
  for (int i = 0; i < count; ++i) values.push_back(first + step * i);
  return values;
}

const std::array<FieldInfo, kReceiverFieldCount>& fields() {
  // Built once, on the first call, as a function-local static. Signal Level Mask shows
  // "1.0".."5.0" but stores ten times that, 10..50.
  static const std::array<FieldInfo, kReceiverFieldCount> table{{
      {"Receiver Mode", "", "ucOprtngDim",
       {"Manual 2D", "Manual 3D", "1 SV", "Auto(2D/3D)", "DGPS Mode", "2D Clock Hold Mode",
        "Over-Determinated clock Mode"},
       steps(0, 1, 7)},
      {"DGPS Mode", "", "ucDgpsCfg", {"DGPS OFF", "DGPS Only", "Auto Mode"}, steps(0, 1, 3)},
      {"Dynamic Code", "", "ucDynamics",
       {"Undefined", "Land", "Sea", "Air", "Stationary", "Automobile", "Total"},
       steps(0, 1, 7)},
      {"Max Osc Offset", "ppm", "fltMaxOscOffset", {"2", "3", "4", "5", "6", "7", "8"}, steps(2, 1, 7)},
      {"Elevation Mask", "\u00B0", "fltElevMask", {"2", "3", "4", "5", "6", "7", "8"}, steps(2, 1, 7)},
      {"Signal Level Mask", "AMU", "fltAmuMask",
       {"1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0"},
       steps(10, 5, 9)},
      {"DOP Mask", "", "fltDopMask", {"12", "20", "30", "40"}, {12, 20, 30, 40}},
      {"PDOP Switch", "", "fltPdopSwitch", {"3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0"},
       steps(3, 1, 7)},
  }};
  return table;
}

const FieldInfo& info(ReceiverField field) { return fields()[static_cast<size_t>(field)]; }

constexpr std::array<ReceiverField, kReceiverFieldCount> kAllFields{
    ReceiverField::OperatingMode, ReceiverField::DgpsMode,   ReceiverField::Dynamics,
    ReceiverField::MaxOscOffset,  ReceiverField::ElevationMask, ReceiverField::SignalMask,
    ReceiverField::DopMask,       ReceiverField::PdopSwitch};

// The order in which the dialog's OK writes the values.
constexpr std::array<ReceiverField, kReceiverFieldCount> kWriteOrder{
    ReceiverField::OperatingMode, ReceiverField::DgpsMode,      ReceiverField::MaxOscOffset,
    ReceiverField::Dynamics,      ReceiverField::ElevationMask, ReceiverField::SignalMask,
    ReceiverField::DopMask,       ReceiverField::PdopSwitch};

uint8_t to_byte(double value) {
  // Zero, negative and NaN values give 0, since NaN fails the comparison. Values of 255 or more
  // saturate at 255, and the rest are truncated, so 2.9 gives 2.
  if (!(value > 0)) return 0;
  return value >= 255 ? 255 : static_cast<uint8_t>(value);
}

}  // namespace

// The plain defaults, except that Max Osc Offset is set to 8.
ReceiverSettings receiver_default_button_settings() {
  ReceiverSettings settings;
  settings.maxOscOffset = 8;
  return settings;
}

const char* receiver_field_label(ReceiverField field) { return info(field).label; }
const char* receiver_field_unit(ReceiverField field) { return info(field).unit; }
const char* receiver_field_value_name(ReceiverField field) { return info(field).valueName; }
const std::vector<std::string>& receiver_field_choices(ReceiverField field) { return info(field).choices; }

double receiver_value_for_index(ReceiverField field, int index) {
  const auto& values = info(field).values;
  // Out-of-range indexes are clamped to the first or last choice: index 9 of the seven-choice
  // Receiver Mode gives 6.
  if (index < 0) index = 0;
  if (index >= static_cast<int>(values.size())) index = static_cast<int>(values.size()) - 1;
  return values[static_cast<size_t>(index)];
}

int receiver_index_for_value(ReceiverField field, double value) {
  const auto& values = info(field).values;
  int best = 0;
  // The nearest value wins, and the strict comparison keeps the earlier index on a tie: an
  // elevation mask of 5.4 gives index 3 (value 5).
  for (int i = 1; i < static_cast<int>(values.size()); ++i) {
    if (std::fabs(values[static_cast<size_t>(i)] - value) <
        std::fabs(values[static_cast<size_t>(best)] - value))
      best = i;
  }
  return best;
}

double receiver_setting(const ReceiverSettings& s, ReceiverField field) {
  switch (field) {
    case ReceiverField::OperatingMode: return s.operatingMode;
    case ReceiverField::DgpsMode: return s.dgpsMode;
    case ReceiverField::Dynamics: return s.dynamics;
    case ReceiverField::MaxOscOffset: return s.maxOscOffset;
    case ReceiverField::ElevationMask: return s.elevationMask;
    case ReceiverField::SignalMask: return s.signalMask;
    case ReceiverField::DopMask: return s.dopMask;
    case ReceiverField::PdopSwitch: return s.pdopSwitch;
  }
  // Reached only for a value outside the enum.
  return 0;
}

void set_receiver_setting(ReceiverSettings& s, ReceiverField field, double value) {
  switch (field) {
    case ReceiverField::OperatingMode: s.operatingMode = to_byte(value); break;
    case ReceiverField::DgpsMode: s.dgpsMode = to_byte(value); break;
    case ReceiverField::Dynamics: s.dynamics = to_byte(value); break;
    case ReceiverField::MaxOscOffset: s.maxOscOffset = static_cast<float>(value); break;
    case ReceiverField::ElevationMask: s.elevationMask = static_cast<float>(value); break;
    case ReceiverField::SignalMask: s.signalMask = static_cast<float>(value); break;
    case ReceiverField::DopMask: s.dopMask = static_cast<float>(value); break;
    case ReceiverField::PdopSwitch: s.pdopSwitch = static_cast<float>(value); break;
  }
}

// When the key cannot be had, every field keeps its default; a missing value keeps its own field's
// default.
ReceiverSettings load_receiver_settings() {
  ReceiverSettings settings;
  const auto key = plat::RegKey::Create(kMonitorOptionsKey);
  if (!key) return settings;
  for (ReceiverField field : kAllFields) {
    if (auto stored = key->QueryDword(receiver_field_value_name(field)))
      set_receiver_setting(settings, field, static_cast<double>(*stored));
  }
  return settings;
}

bool save_receiver_settings(const ReceiverSettings& settings) {
  auto key = plat::RegKey::Create(kMonitorOptionsKey);
  if (!key) return false;
  for (ReceiverField field : kWriteOrder) {
    const double value = receiver_setting(settings, field);
    // Float settings are truncated on saving, so a PDOP switch of 3.5 is stored as 3; zero,
    // negative and NaN values store 0.
    key->SetDword(receiver_field_value_name(field), value > 0 ? static_cast<uint32_t>(value) : 0);
  }
  // The result says only whether the key could be had; the SetDword results are not looked at.
  return true;
}

}  // namespace merrow
