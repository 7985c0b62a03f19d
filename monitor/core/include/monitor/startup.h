// Start-up of the monitor's port: the COM number the configuration program
// stored, opened at 57600 baud with up to three attempts.
#pragma once

#include <cstdint>
#include <functional>

#include <plat/machine.h>

#include <monitor/serial_link.h>

namespace merrow {

inline constexpr char kOptionsKey[] = "SOFTWARE\\Tavrin\\Options";
inline constexpr char kComPortValue[] = "ComPort";
inline constexpr int kStartupAttempts = 3;
inline constexpr uint32_t kStartupRetryMs = 3000;

// ComPort from the options key (its low 16 bits); 1 when the key or the
// value is missing.
int stored_com_port();

// Opens the stored port at 57600 baud, parity none; after a failure waits
// kStartupRetryMs through wait and tries again, kStartupAttempts in all.
bool open_stored_port(SerialLink& link, const std::function<void(uint32_t)>& wait = plat::Sleep);

}  // namespace merrow
