// The eight navigation settings of the "Receiver Configuration" dialog, kept
// beside the test settings under SOFTWARE\Pelham-Server\Options. Every value
// is a DWORD; the float settings are stored as their integer part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace merrow {

enum class ReceiverField {
  OperatingMode,  // ucOprtngDim
  DgpsMode,       // ucDgpsCfg
  Dynamics,       // ucDynamics
  MaxOscOffset,   // fltMaxOscOffset, ppm
  ElevationMask,  // fltElevMask, degrees
  SignalMask,     // fltAmuMask, tenths of an AMU
  DopMask,        // fltDopMask
  PdopSwitch,     // fltPdopSwitch
};
inline constexpr int kReceiverFieldCount = 8;

struct ReceiverSettings {
  uint8_t operatingMode = 3;
  uint8_t dgpsMode = 0;
  uint8_t dynamics = 5;
  float maxOscOffset = 2;
  float elevationMask = 5;
  float signalMask = 20;
  float dopMask = 12;
  float pdopSwitch = 6;

  bool operator==(const ReceiverSettings&) const = default;
};

// The values the dialog's "Default" button sets; they differ from the load
// defaults above in the oscillator offset (8 instead of 2).
ReceiverSettings receiver_default_button_settings();

const char* receiver_field_label(ReceiverField field);     // "Receiver Mode" ...
const char* receiver_field_unit(ReceiverField field);      // "ppm", "°", "AMU" or ""
const char* receiver_field_value_name(ReceiverField field);  // "ucOprtngDim" ...
const std::vector<std::string>& receiver_field_choices(ReceiverField field);

// The setting a choice stands for, and back; a stored value outside the
// list selects the nearest choice.
double receiver_value_for_index(ReceiverField field, int index);
int receiver_index_for_value(ReceiverField field, double value);

double receiver_setting(const ReceiverSettings& settings, ReceiverField field);
void set_receiver_setting(ReceiverSettings& settings, ReceiverField field, double value);

// Missing values (or a missing key) keep the load defaults.
ReceiverSettings load_receiver_settings();
// Writes the eight values in the order the receiver tools expect them. False,
// with nothing written, when the key cannot be opened or created.
bool save_receiver_settings(const ReceiverSettings& settings);

}  // namespace merrow
