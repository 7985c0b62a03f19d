// The root folder of this machine's state (registry file and device map).
// ORLETTA_ROOT names it, so that every test runs isolated and a user can keep
// several setups; otherwise $XDG_DATA_HOME/orletta or ~/.local/share/orletta.
#pragma once

#include <cstdint>
#include <filesystem>

namespace plat {

inline constexpr char kRootVariable[] = "ORLETTA_ROOT";

std::filesystem::path MachineRoot();

// Milliseconds since an arbitrary start, wrapping at 2^32, never going back.
uint32_t GetTickCount();
void Sleep(uint32_t ms);

}  // namespace plat
