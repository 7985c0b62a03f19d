// Start-up of the monitor's source: the COM number the configuration program
// stored, opened at 57600 baud with up to three attempts, or the network
// source the monitor itself stored when the user last chose one.
#pragma once

#include <cstdint>
#include <functional>

#include <plat/machine.h>

#include <monitor/serial_link.h>
#include <monitor/source.h>

namespace merrow {

// The configuration program's key, which it writes and the monitor reads.
inline constexpr char kOptionsKey[] = "SOFTWARE\\Tavrin\\Options";
inline constexpr char kComPortValue[] = "ComPort";
// The monitor's own key: its settings, and the network source (a string,
// "tcp://..." or "gpsd://...") while the user watches one.
inline constexpr char kMonitorOptionsKey[] = "SOFTWARE\\Pelham-Server\\Options";
inline constexpr char kNetworkSourceValue[] = "NetworkSource";
inline constexpr int kStartupAttempts = 3;
inline constexpr uint32_t kStartupRetryMs = 3000;

// ComPort from the options key (its low 16 bits); 1 when the key or the
// value is missing.
int stored_com_port();

// The stored network source when there is a well-formed one, else the port
// of stored_com_port().
SourceAddress stored_source();
// Keeps a network source for the next start; any other source forgets the
// stored one, so that the start goes back to ComPort. False when the
// registry cannot be written.
bool store_source(const SourceAddress& source);

// Opens the stored source at 57600 baud, parity none. A port that fails is
// tried again after kStartupRetryMs through wait, kStartupAttempts in all; a
// network source is the reader's to connect, and tried for as long as it
// runs.
bool open_stored_port(SerialLink& link, const std::function<void(uint32_t)>& wait = plat::Sleep);

}  // namespace merrow
